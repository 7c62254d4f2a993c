/*
 * Paints a sidebar item as a pill-shaped button with a tinted icon and up to two lines of text,
 * and defines the small group header label. Its height comes from heightForWidth, which measures
 * the text in the selected font, so the layout gives each item one height whatever its state.
 * m_focusClavier records whether focus came from the keyboard, so the focus ring shows only then,
 * and the arrow keys move focus between items of the same list.
 */
#include "vues/fenetre/element_barre.h"

#include "vues/communs/texte_coupe.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The text gets the width less 14 + 20 + 12 + 10 = 56 pixels: a 206-wide item leaves 150.
constexpr int kHauteurMin = 38;
constexpr int kMargeGauche = 14;
constexpr int kIcone = 20;
constexpr int kEcartIcone = 12;
constexpr int kMargeDroite = 10;
constexpr int kMargeVerticale = 6;

QFont policeNormale() { return Theme::police(Theme::Texte::corps); }

QFont policeSelection()
{
    QFont f = Theme::police(Theme::Texte::corps);
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

ElementBarre::ElementBarre(Section section, const QIcon &icone, std::optional<QColor> couleurIcone, QWidget *parent)
    : QAbstractButton(parent), m_section(section), m_icone(icone), m_couleurIcone(couleurIcone)
{
    // Checkable so that setChecked drives the selected look; hover tracking lets underMouse
    // repaint the tint.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy politique(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Makes layouts ask heightForWidth, so a label wrapping onto two lines gets a taller item.
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
}

int ElementBarre::largeurTexte(int largeur) const
{
    // Never below 1, even for a very narrow item.
    return qMax(1, largeur - kMargeGauche - kIcone - kEcartIcone - kMargeDroite);
}

int ElementBarre::heightForWidth(int largeur) const
{
    // Measured in the selected weight, so that selecting an item never moves the others.
    const QFontMetrics m(policeSelection());
    // With a line spacing of 20, one line gives max(38, 32) = 38 and two give max(38, 52) = 52.
    const int lignes = int(lignesCoupees(text(), policeSelection(), largeurTexte(largeur), 2).size());
    return qMax(kHauteurMin, lignes * m.lineSpacing() + 2 * kMargeVerticale);
}

QSize ElementBarre::sizeHint() const
{
    // Used while the widget has no width yet, before its first layout.
    const int largeur = width() > 0 ? width() : 206;
    return {largeur, heightForWidth(largeur)};
}

void ElementBarre::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const bool choisi = isChecked();
    const QRectF cadre = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal rayon = qMin<qreal>(20, cadre.height() / 2);
    QPainterPath forme;
    forme.addRoundedRect(cadre, rayon, rayon);
    // Only unselected items get the hover tint; the selected one sits on ListeBarre's highlight.
    if (underMouse() && !choisi)
        peintre.fillPath(forme, Couleurs::couleur(Couleurs::onSurface, 0.08));
    if (isDown())
        peintre.fillPath(forme, Couleurs::couleur(Couleurs::onSurface, 0.06));
    // The ring shows only for focus that came from the keyboard, not after a click.
    if (m_focusClavier && hasFocus()) {
        peintre.setPen(QPen(Couleurs::couleur(Couleurs::primary), 2));
        peintre.drawPath(forme);
    }

    const QRect zoneIcone(kMargeGauche, (height() - kIcone) / 2, kIcone, kIcone);
    // A fixed colour, when given, wins over the selection colours.
    const QColor couleurIcone = m_couleurIcone.value_or(
        Couleurs::couleur(choisi ? Couleurs::onPrimaryContainer : Couleurs::onSurfaceVariant));
    // The icon engine paints a fixed colour through a tinted copy.
    QPixmap image = m_icone.pixmap(QSize(kIcone, kIcone), devicePixelRatioF());
    {
        QPainter teinte(&image);
        // SourceIn keeps the icon's alpha and replaces its colour.
        teinte.setCompositionMode(QPainter::CompositionMode_SourceIn);
        teinte.fillRect(image.rect(), couleurIcone);
    }
    peintre.drawPixmap(zoneIcone, image);

    const QFont police = choisi ? policeSelection() : policeNormale();
    peintre.setFont(police);
    peintre.setPen(Couleurs::couleur(choisi ? Couleurs::onPrimaryContainer : Couleurs::onSurfaceVariant));
    const int x = kMargeGauche + kIcone + kEcartIcone;
    const QStringList lignes = lignesCoupees(text(), police, largeurTexte(width()), 2);
    const QFontMetrics m(police);
    // Centres the block of lines vertically in the item.
    int y = (height() - int(lignes.size()) * m.lineSpacing()) / 2;
    for (const QString &ligne : lignes) {
        peintre.drawText(QRect(x, y, largeurTexte(width()), m.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, ligne);
        y += m.lineSpacing();
    }
}

void ElementBarre::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return and Enter click as well; the base class keeps the other keys.
        click();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Arrows walk the items of the list, headers skipped.
        QWidget *w = this;
        do {
            w = event->key() == Qt::Key_Down ? w->nextInFocusChain() : w->previousInFocusChain();
        } while (w != this && !qobject_cast<ElementBarre *>(w));
        // Only items with the same parent, so focus never leaves the list, for instance onto the
        // backup alert.
        if (w != this && w->parentWidget() == parentWidget())
            w->setFocus(event->key() == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void ElementBarre::focusInEvent(QFocusEvent *event)
{
    // Mouse and other reasons leave the ring off.
    m_focusClavier = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                     event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
    update();
}

void ElementBarre::focusOutEvent(QFocusEvent *event)
{
    m_focusClavier = false;
    QAbstractButton::focusOutEvent(event);
    update();
}

void ElementBarre::mousePressEvent(QMouseEvent *event)
{
    // A click after keyboard focus clears the ring.
    m_focusClavier = false;
    QAbstractButton::mousePressEvent(event);
}

// A demi-bold 8.6-point label on a tinted rounded background; the Maximum policy keeps it as wide
// as its text, the row's stretch taking the rest.
EnteteBarre::EnteteBarre(const QString &texte, QWidget *parent) : QLabel(texte, parent)
{
    QFont f = Theme::police(Theme::Texte::etiquettePetite);
    f.setWeight(QFont::DemiBold);
    f.setPointSizeF(8.6);
    setFont(f);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setStyleSheet(Theme::feuille(u"background: $secondary:0.13; color: $onSecondaryContainer; border-radius: 8px; "
                                 u"padding: 3px 10px;"));
}
