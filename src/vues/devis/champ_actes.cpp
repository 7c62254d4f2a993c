/*
 * A clickable field that shows a quote's procedures as chips laid out in a flow. definirActes
 * sorts the list and, when it has changed, reconstruire rebuilds every chip. It also restores the
 * focus, clamps the current index and updates the prompt and the accessible description. The
 * field's height follows its chips: heightForWidth asks the flow layout for the width left after
 * the icon column, and resizeEvent places the chips and the prompt in that same area. The current
 * chip (m_courante) is outlined only while the field has focus, and it is reset to none when the
 * focus leaves.
 */
#include "vues/devis/champ_actes.h"

#include "l10n/app_localizations.h"
#include "modeles/actes.h"
#include "vues/communs/disposition_flux.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kMarge = 8;
constexpr int kIcone = 20;
// Left edge of the content: the margin, a 4 px inset, the 20 px icon and a 10 px gap, so 8 + 4 +
// 20 + 10 = 42.
constexpr int kGauche = kMarge + 4 + kIcone + 10;
// Height of the prompt line, used when there are no chips.
constexpr int kLigne = 24;
// Minimum height of the field, and also the band in which the icon is centred.
constexpr int kHauteurMin = 40;

// A label cut with an ellipsis when its chip is narrower than the text.
class TexteElide : public QLabel
{
public:
    using QLabel::QLabel;
    // At least three ellipsis widths wide, so a chip squeezed by the flow layout still shows some
    // of its cut text.
    QSize minimumSizeHint() const override { return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setPen(palette().color(QPalette::WindowText));
        // Draws the text itself, cut to the contents width with a trailing ellipsis, in place of
        // QLabel's own drawing.
        peintre.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

// One procedure: its label and a cross that takes it out.
QWidget *creerPuce(const QString &libelle, QWidget *parent, QToolButton **croix)
{
    auto *puce = new QWidget(parent);
    puce->setObjectName(QStringLiteral("puceActe"));
    puce->setAttribute(Qt::WA_StyledBackground);
    // The "courante" dynamic property switches the chip to the outlined style; marquerCourante
    // sets it and repolishes the chip.
    puce->setStyleSheet(Theme::feuille(u"#puceActe { background: $secondaryContainer; border-radius: 8px; }"
                                       u"#puceActe QLabel { color: $onSecondaryContainer; }"
                                       u"#puceActe[courante=\"true\"] { background: $secondaryContainer; "
                                       u"border: 2px solid $primary; }"));
    auto *rangee = new QHBoxLayout(puce);
    rangee->setContentsMargins(10, 2, 2, 2);
    rangee->setSpacing(2);
    auto *texte = new TexteElide(libelle, puce);
    texte->setToolTip(libelle);
    texte->setFont(Theme::police(Theme::Texte::etiquette));
    rangee->addWidget(texte);
    auto *bouton = new QToolButton(puce);
    bouton->setIcon(iconeMaterial("close", Couleurs::couleur(Couleurs::onSecondaryContainer)));
    bouton->setIconSize(QSize(16, 16));
    bouton->setCursor(Qt::ArrowCursor);
    // Not a Tab stop: Tab goes on to the next field; Delete or Backspace on the field removes a chip.
    bouton->setFocusPolicy(Qt::NoFocus);
    bouton->setStyleSheet(QStringLiteral("QToolButton { padding: 2px; border-radius: 12px; }"));
    rangee->addWidget(bouton);
    *croix = bouton;
    return puce;
}

} // namespace

ChampActes::ChampActes(QWidget *parent) : QAbstractButton(parent)
{
    // StrongFocus lets Tab reach the field, which the arrow and Delete key handling needs.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    QSizePolicy politique(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width lets parent layouts give the field the height its rows of chips need at the
    // width they allot.
    politique.setHeightForWidth(true);
    setSizePolicy(politique);

    m_vide = new QLabel(this);
    QPalette p = m_vide->palette();
    p.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::outline));
    m_vide->setPalette(p);
    // Clicks go through the prompt to the button underneath.
    m_vide->setAttribute(Qt::WA_TransparentForMouseEvents);
    // No layout on the button itself: its height follows the chips' rows through heightForWidth.
    m_puces = new QWidget(this);
    m_flux = new DispositionFlux(m_puces, 6, 6);
    // retraduire sets the texts and rebuilds once more, so the crosses get their localized
    // tooltips.
    reconstruire();
    retraduire();
}

void ChampActes::definirActes(const QStringList &actes)
{
    QStringList tries = actes;
    // The stable sort keeps the given order among procedures that comparerActes ranks equal.
    // Because the sorted list is compared with m_actes, the same procedures given in another order
    // change nothing.
    std::stable_sort(tries.begin(), tries.end(),
                     [](const QString &a, const QString &b) { return comparerActes(a, b) < 0; });
    if (tries == m_actes)
        return;
    m_actes = tries;
    reconstruire();
}

// For each flow item that holds a widget, the chip's QToolButton, which is its cross.
QList<QToolButton *> ChampActes::boutonsRetirer() const
{
    QList<QToolButton *> boutons;
    for (int i = 0; i < m_flux->count(); ++i) {
        if (QWidget *puce = m_flux->itemAt(i)->widget())
            boutons.append(puce->findChild<QToolButton *>());
    }
    return boutons;
}

void ChampActes::reconstruire()
{
    // Checked before the chips are deleted: if the focus was inside them, it is given back to the
    // field afterwards.
    const bool avaitFocus = m_puces->isAncestorOf(QApplication::focusWidget());
    while (QLayoutItem *element = m_flux->takeAt(0)) {
        if (QWidget *puce = element->widget()) {
            // Hidden at once but deleted later, because the cross whose click led here may still
            // be running its handler.
            puce->hide();
            puce->deleteLater();
        }
        delete element;
    }
    const AppLocalizations &l = AppLocalizations::of();
    for (const QString &libelle : std::as_const(m_actes)) {
        QToolButton *croix = nullptr;
        QWidget *puce = creerPuce(libelle, m_puces, &croix);
        m_flux->addWidget(puce);
        // Shown now, not at the next turn of the event loop, so that the height counts it.
        puce->show();
        croix->setToolTip(l.retirerActe(libelle));
        croix->setAccessibleName(l.retirerActe(libelle));
        // The handler captures the label, not an index, so it removes the first equal entry
        // whatever position the chip now has.
        connect(croix, &QToolButton::clicked, this, [this, libelle] {
            QStringList reste = m_actes;
            reste.removeOne(libelle);
            // Moves the focus to the field before the chip that holds it is deleted.
            if (m_puces->isAncestorOf(QApplication::focusWidget()))
                setFocus(Qt::OtherFocusReason);
            definirActes(reste);
            emit acteRetire(libelle);
        });
    }
    // Keeps the current index inside the new list. Example: three chips, current 2, one removed:
    // min(2, 1) = 1. With no procedures it becomes -1.
    m_courante = qMin(m_courante, int(m_actes.size()) - 1);
    marquerCourante();
    m_vide->setVisible(m_actes.isEmpty());
    m_puces->setVisible(!m_actes.isEmpty());
    // Laid out now, so heightForWidth and updateGeometry see the new chips.
    m_flux->activate();
    setAccessibleDescription(m_actes.isEmpty() ? l.aucunActe() : m_actes.join(QStringLiteral(", ")));
    if (avaitFocus)
        setFocus(Qt::OtherFocusReason);
    // Tells the parent layout that the height for a given width may have changed.
    updateGeometry();
}

void ChampActes::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    m_vide->setText(l.aucunActe());
    setText(l.enteteActes());
    setAccessibleName(l.enteteActes());
    reconstruire();
}

QSize ChampActes::sizeHint() const
{
    // Preferred width of 320, with the height the chips need at that width.
    return {320, heightForWidth(320)};
}

QSize ChampActes::minimumSizeHint() const
{
    return {160, kHauteurMin};
}

QRect ChampActes::zoneContenu(int largeur) const
{
    // The content width never goes below zero: a field narrower than 42 + 8 gets a width of 0.
    return QRect(kGauche, kMarge, qMax(0, largeur - kGauche - kMarge), 0);
}

int ChampActes::heightForWidth(int largeur) const
{
    // Example: with no chips the height is max(40, 24 + 16) = 40. With chips it is their flow
    // height plus 16, and never under 40.
    const int contenu = m_actes.isEmpty() ? kLigne : m_flux->heightForWidth(zoneContenu(largeur).width());
    return qMax(kHauteurMin, contenu + 2 * kMarge);
}

void ChampActes::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    QRect zone = zoneContenu(width());
    // The content area takes the full height minus the top and bottom margins.
    zone.setHeight(height() - 2 * kMarge);
    m_puces->setGeometry(zone);
    m_vide->setGeometry(zone);
}

void ChampActes::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const bool focus = hasFocus();
    // Insetting by half the pen width keeps the 1 or 2 px outline inside the widget.
    const qreal demi = focus ? 1.0 : 0.5;
    QPainterPath cadre;
    cadre.addRoundedRect(QRectF(rect()).adjusted(demi, demi, -demi, -demi), 4, 4);
    peintre.fillPath(cadre, Couleurs::couleur(underMouse() ? Couleurs::surfaceContainerLow
                                                           : Couleurs::surfaceContainerLowest));
    peintre.setPen(QPen(Couleurs::couleur(focus ? Couleurs::primary : Couleurs::outline), focus ? 2 : 1));
    peintre.drawPath(cadre);
    // The icon is centred in the top 40 px band, so it stays level with the first row as the field
    // grows: (40 - 20) / 2 = 10 px from the top.
    const QRect zoneIcone(kMarge + 4, (qMin(height(), kHauteurMin) - kIcone) / 2, kIcone, kIcone);
    iconeMaterial("checklist").paint(&peintre, zoneIcone);
}

void ChampActes::definirCourante(int index)
{
    // -1 means no chip; otherwise the index is clamped to [-1, size - 1].
    m_courante = m_actes.isEmpty() ? -1 : qBound(-1, index, int(m_actes.size()) - 1);
    marquerCourante();
}

void ChampActes::marquerCourante()
{
    for (int i = 0; i < m_flux->count(); ++i) {
        if (QWidget *puce = m_flux->itemAt(i)->widget()) {
            // A chip is outlined only while the field itself has focus.
            const bool courante = hasFocus() && i == m_courante;
            // Repolished only when the property really changes, so the other chips are not
            // restyled.
            if (puce->property("courante").toBool() != courante) {
                puce->setProperty("courante", courante);
                Theme::repolir(puce);
            }
        }
    }
}

void ChampActes::retirerCourante()
{
    // With no current chip the last one is removed; with no chips at all nothing happens.
    const int index = m_courante >= 0 ? m_courante : int(m_actes.size()) - 1;
    if (index < 0)
        return;
    const QString libelle = m_actes.at(index);
    QStringList reste = m_actes;
    reste.removeAt(index);
    // The next chip becomes current, or the one before when the last went.
    m_courante = m_courante >= 0 ? qMin(index, int(reste.size()) - 1) : -1;
    definirActes(reste);
    emit acteRetire(libelle);
}

void ChampActes::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // F4 opens the picker, just as a click does.
    case Qt::Key_F4:
        click();
        return;
    case Qt::Key_Left:
        if (!m_actes.isEmpty()) {
            // Left with no chip picked selects the last one; on the first chip it stays there.
            definirCourante(m_courante < 0 ? int(m_actes.size()) - 1 : qMax(0, m_courante - 1));
            return;
        }
        break;
    case Qt::Key_Right:
        if (m_courante >= 0) {
            // Right past the last chip goes back to none. With no chip picked, the key goes on to
            // the base class.
            definirCourante(m_courante + 1 < m_actes.size() ? m_courante + 1 : -1);
            return;
        }
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        retirerCourante();
        return;
    default:
        break;
    }
    // Other keys, Space among them, go to QAbstractButton, which turns Space into a click.
    QAbstractButton::keyPressEvent(event);
}

void ChampActes::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retraduire();
    QAbstractButton::changeEvent(event);
}

void ChampActes::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    marquerCourante();
    update();
}

void ChampActes::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    // Leaving the field forgets the picked chip, so Delete after coming back removes the last one
    // again.
    m_courante = -1;
    marquerCourante();
    update();
}
