/*
 * Draws follow-up list rows from model roles and routes clicks on them. DelegueSuivi::zoneBouton
 * derives the text button's rectangle from the row's rectangle and label; paint draws the button
 * there, and ListeSuivi tests release positions against that same rectangle to choose between
 * boutonActive and ligneActivee, so what is hit matches what is drawn. Every row has the same
 * fixed height.
 */
#include "vues/suivis/liste_suivi.h"

#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Side of the leading icon's box; the 24-pixel glyph sits inside it with (40 − 24) / 2 = 8 pixels
// on each side.
constexpr int kAvatar = 40;
constexpr int kIcone = 24;
constexpr int kZoneIconeFin = 36;

// Used both to measure the label in zoneBouton and to draw it in paint, so the hit area fits the
// drawn text.
QFont policeBouton()
{
    QFont f = Theme::police(Theme::Texte::etiquette);
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

// An empty label gives a null rectangle. Example: row right edge 399 and a label 60 pixels wide
// give width 84 and right edge 399 − 16 − 36 − 4 = 343, so x = 260, with a 36-pixel height centred
// on the row.
QRect DelegueSuivi::zoneBouton(const QRect &ligne, const QModelIndex &index)
{
    const QString texte = index.data(liste_suivi::RoleBouton).toString();
    if (texte.isEmpty())
        return {};
    const int largeur = QFontMetrics(policeBouton()).horizontalAdvance(texte) + 24;
    const int droite = ligne.right() - kMarge - kZoneIconeFin - 4;
    return {droite - largeur + 1, ligne.center().y() - 18 + 1, largeur, 36};
}

void DelegueSuivi::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(r, Couleurs::couleur(Couleurs::onSurface, Couleurs::survol));
    // Only a selection that also has focus gets the pressed tint; selection without focus draws no
    // background.
    if (option.state & QStyle::State_HasFocus && option.state & QStyle::State_Selected)
        p->fillRect(r, Couleurs::couleur(Couleurs::onSurface, Couleurs::pression));

    // Leading icon.
    const QRect caseIcone(r.left() + kMarge, r.center().y() - kAvatar / 2 + 1, kAvatar, kAvatar);
    // Insets the 40-pixel box by 8 on each side to a 24-pixel glyph box.
    const QRect glyphe = caseIcone.adjusted((kAvatar - kIcone) / 2, (kAvatar - kIcone) / 2, -(kAvatar - kIcone) / 2,
                                           -(kAvatar - kIcone) / 2);
    const QString icone = index.data(liste_suivi::RoleIcone).toString();
    // An avatar draws a filled circle behind the icon in its matching colour; otherwise the icon
    // uses RoleCouleurIcone when the model gives one.
    if (index.data(liste_suivi::RoleAvatar).toBool()) {
        p->setPen(Qt::NoPen);
        p->setBrush(Couleurs::couleur(Couleurs::primaryContainer));
        p->drawEllipse(caseIcone);
        iconeMaterial(icone, Couleurs::couleur(Couleurs::onPrimaryContainer)).paint(p, glyphe);
    } else {
        const QVariant couleur = index.data(liste_suivi::RoleCouleurIcone);
        iconeMaterial(icone, couleur.isValid() ? couleur.value<QColor>() : Couleurs::couleur(Couleurs::onSurfaceVariant))
            .paint(p, glyphe);
    }

    // Trailing icon, then the text button before it.
    const QRect fin(r.right() - kMarge - kZoneIconeFin + 1, r.center().y() - kZoneIconeFin / 2 + 1, kZoneIconeFin,
                    kZoneIconeFin);
    // The trailing glyph is inset by 6 within its 36-pixel zone, so it is drawn at 24 pixels.
    iconeMaterial(index.data(liste_suivi::RoleIconeFin).toString(), Couleurs::couleur(Couleurs::onSurfaceVariant))
        .paint(p, fin.adjusted(6, 6, -6, -6));
    // The text stops 8 pixels before the trailing zone, or 8 before the button when there is one.
    int droite = fin.left() - 8;
    const QRect bouton = zoneBouton(r, index);
    if (!bouton.isEmpty()) {
        p->setFont(policeBouton());
        p->setPen(Couleurs::couleur(Couleurs::primary));
        p->drawText(bouton, Qt::AlignCenter, index.data(liste_suivi::RoleBouton).toString());
        droite = bouton.left() - 8;
    }

    const int gauche = caseIcone.right() + 1 + kMarge;
    const QRect texte(gauche, r.top(), droite - gauche, r.height());
    // For a 64-pixel row the title spans rows 10 to 31, bottom-aligned, and the subtitle rows 33
    // to 56, top-aligned; both are elided to the width left.
    const QRect haut(texte.left(), texte.top() + 10, texte.width(), texte.height() / 2 - 10);
    const QRect bas(texte.left(), texte.top() + texte.height() / 2 + 1, texte.width(), texte.height() / 2 - 8);
    p->setFont(Theme::police(Theme::Texte::corpsGrand));
    p->setPen(Couleurs::couleur(Couleurs::onSurface));
    p->drawText(haut, Qt::AlignBottom | Qt::AlignLeft,
                p->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, haut.width()));
    p->setFont(Theme::police(Theme::Texte::corps));
    p->setPen(Couleurs::couleur(Couleurs::onSurfaceVariant));
    p->drawText(bas, Qt::AlignTop | Qt::AlignLeft,
                p->fontMetrics().elidedText(index.data(liste_suivi::RoleSousTitre).toString(), Qt::ElideRight, bas.width()));

    // Every row but the last gets a divider, drawn without antialiasing so it stays one crisp
    // pixel.
    if (index.row() + 1 < index.model()->rowCount()) {
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(Couleurs::couleur(Couleurs::outlineVariant));
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    p->restore();
}

QSize DelegueSuivi::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Content never changes the size: 240 wide and kHauteur high for each row.
    return {240, kHauteur};
}

ListeSuivi::ListeSuivi(QWidget *parent) : QListView(parent)
{
    setItemDelegate(new DelegueSuivi(this));
    // Every line has the same height: 50 000 of them lay out at once.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    // Mouse tracking and WA_Hover on the viewport let the delegate see State_MouseOver as the
    // pointer moves.
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->setAttribute(Qt::WA_Hover);
    // The viewport does not fill its own background, so what lies behind the list shows through.
    viewport()->setAutoFillBackground(false);
}

QRect ListeSuivi::zoneBouton(int rangee) const
{
    const QModelIndex index = model()->index(rangee, 0);
    // visualRect is in viewport coordinates, the same as the positions tested in
    // mouseReleaseEvent.
    return DelegueSuivi::zoneBouton(visualRect(index), index);
}

void ListeSuivi::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first, so selection and current row are already updated when the
    // signals fire.
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    // A release on the button area emits only boutonActive; anywhere else on the row only
    // ligneActivee.
    if (zoneBouton(index.row()).contains(pos))
        emit boutonActive(index.row());
    else
        emit ligneActivee(index.row());
}

void ListeSuivi::keyPressEvent(QKeyEvent *event)
{
    // Return or Enter with a current row emits ligneActivee and is consumed; the keyboard never
    // reaches the text button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit ligneActivee(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}
