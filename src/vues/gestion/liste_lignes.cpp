/*
 * Draws and drives the rows of the management lists. ListeLignes creates one DelegueLignes with as
 * many button slots as icon names. The delegate paints each row from the model's display, subtitle
 * and badge roles. Its zoneBouton geometry is reused by the view to hit-test clicks and tooltips,
 * so painting and clicking agree on where each button stands. A left click or Enter becomes
 * ligneActivee, or boutonActive when the click falls on a button.
 */
#include "vues/gestion/liste_lignes.h"

#include "vues/communs/pastille_statut.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

void DelegueLignes::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    const QRect r = option.rect;
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(r, Couleurs::couleur(Couleurs::onSurface, Couleurs::survol));
    // The pressed shade is drawn only for the focused selected row, over the hover shade.
    if (option.state & QStyle::State_HasFocus && option.state & QStyle::State_Selected)
        p->fillRect(r, Couleurs::couleur(Couleurs::onSurface, Couleurs::pression));

    // Without buttons, the text runs to the right margin; with buttons, it stops 8 px before the
    // first one.
    int droite = r.right() - kMarge + 1;
    if (m_nombreBoutons > 0)
        droite = zoneBouton(r, 0).left() - 8;
    // Bounded by both counts, so a shorter icon list leaves the extra slots blank instead of
    // reading past its end.
    for (int i = 0; i < m_nombreBoutons && i < icones.size(); ++i) {
        const QRect zone = zoneBouton(r, i);
        iconeMaterial(icones.at(i), Couleurs::couleur(Couleurs::onSurfaceVariant))
            .paint(p, zone.adjusted(7, 7, -7, -7));
    }
    const QString pastille = index.data(liste_lignes::RolePastilleTexte).toString();
    if (!pastille.isEmpty()) {
        const QSize taille = PastilleStatut::taillePour(pastille);
        // The badge is centred vertically, one pixel lower, with its right edge at droite; the
        // text then ends 12 px before it.
        const QRect zone(droite - taille.width(), r.center().y() - taille.height() / 2 + 1, taille.width(), taille.height());
        PastilleStatut::peindre(*p, zone, pastille, index.data(liste_lignes::RolePastilleCouleur).value<QColor>());
        droite = zone.left() - 12;
    }

    const QRect texte(r.left() + kMarge, r.top(), droite - r.left() - kMarge, r.height());
    const QString titre = index.data(Qt::DisplayRole).toString();
    const QString sousTitre = index.data(liste_lignes::RoleSousTitre).toString();
    QFont police = Theme::police(Theme::Texte::corpsGrand);
    p->setFont(police);
    p->setPen(Couleurs::couleur(Couleurs::onSurface));
    if (sousTitre.isEmpty()) {
        p->drawText(texte, Qt::AlignVCenter | Qt::AlignLeft, p->fontMetrics().elidedText(titre, Qt::ElideRight, texte.width()));
    } else {
        // For a 68 px row, the title fills the band from 10 to 34 px, bottom-aligned, and the
        // subtitle the band from 34 to 60 px, top-aligned, so the two lines meet at the middle.
        const QRect haut(texte.left(), texte.top() + 10, texte.width(), texte.height() / 2 - 10);
        const QRect bas(texte.left(), texte.top() + texte.height() / 2, texte.width(), texte.height() / 2 - 8);
        p->drawText(haut, Qt::AlignBottom | Qt::AlignLeft, p->fontMetrics().elidedText(titre, Qt::ElideRight, haut.width()));
        p->setFont(Theme::police(Theme::Texte::corps));
        p->setPen(Couleurs::couleur(Couleurs::onSurfaceVariant));
        p->drawText(bas, Qt::AlignTop | Qt::AlignLeft, p->fontMetrics().elidedText(sousTitre, Qt::ElideRight, bas.width()));
    }
    // The divider under every line but the last.
    if (index.row() + 1 < index.model()->rowCount()) {
        p->setPen(Couleurs::couleur(Couleurs::outlineVariant));
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    p->restore();
}

QSize DelegueLignes::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Rows with a subtitle are 68 px high and the others 52; the width of 200 is only a hint.
    return {200, index.data(liste_lignes::RoleSousTitre).toString().isEmpty() ? 52 : 68};
}

QRect DelegueLignes::zoneBouton(const QRect &ligne, int i) const
{
    // Buttons are packed against the right margin, button i standing (count − i) slots from it.
    // With two buttons on a row whose right edge is 399, button 0 starts at 312 and button 1 at
    // 348, and the text or badge stops at 304.
    const int x = ligne.right() - kMarge + 1 - (m_nombreBoutons - i) * kTailleBouton;
    return {x, ligne.center().y() - kTailleBouton / 2 + 1, kTailleBouton, kTailleBouton};
}

ListeLignes::ListeLignes(const QStringList &icones, QWidget *parent) : QListView(parent)
{
    m_delegue = new DelegueLignes(int(icones.size()), this);
    m_delegue->icones = icones;
    setItemDelegate(m_delegue);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
}

QRect ListeLignes::zoneBouton(int rangee, int bouton) const
{
    // Asks the delegate with the row's current visual rectangle, so the result follows scrolling.
    return m_delegue->zoneBouton(visualRect(model()->index(rangee, 0)), bouton);
}

int ListeLignes::boutonSous(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return -1;
    // The icon list has as many names as the delegate's button count, because the constructor
    // built one from the other.
    for (int i = 0; i < m_delegue->icones.size(); ++i) {
        if (zoneBouton(index.row(), i).contains(pos))
            return i;
    }
    return -1;
}

void ListeLignes::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first, so selection and the current index are updated before either
    // signal goes out.
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    const int bouton = boutonSous(pos);
    if (bouton >= 0)
        emit boutonActive(index.row(), bouton);
    else
        emit ligneActivee(index.row());
}

void ListeLignes::keyPressEvent(QKeyEvent *event)
{
    // Consumed here, so the base view never sees Enter on a current row; without a current row,
    // the key passes on.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit ligneActivee(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

bool ListeLignes::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *aide = static_cast<QHelpEvent *>(event);
        const int bouton = boutonSous(aide->pos());
        if (bouton >= 0 && bouton < m_infobulles.size())
            QToolTip::showText(aide->globalPos(), m_infobulles.at(bouton), viewport());
        else
            QToolTip::hideText();
        // Every tooltip event is taken here, outside the buttons too, so the base view never shows
        // a tooltip of its own for the rows.
        return true;
    }
    return QListView::viewportEvent(event);
}
