/*
 * A `QListView` and its delegate draw the three kinds of patient-list row, turn clicks and keys
 * into activate, delete and menu signals, and let a quote be dragged onto another patient's
 * heading. A mouse press records the row and point under the pointer. Moving past the drag
 * distance on a quote row in patient view starts a drag. A release on the pressed row emits a
 * signal chosen by where in the row it landed. During a drag, the delegate's `tiree` dims the
 * source row and `survol` highlights the heading under the pointer. `cibleDepot` decides whether
 * that heading accepts the quote, using the MIME payload "quote id, space, patient id". A valid
 * drop is reported through a queued `deplacementDemande`.
 */
#include "vues/patients/tableau_patients.h"

#include "l10n/app_localizations.h"
#include "modeles/actes.h"
#include "services/format.h"
#include "vues/patients/modele_patients.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace {

constexpr int kTailleIcone = 20;

// Returns a `kTailleIcone` square centred in the given zone, used for the menu and delete icons.
QRect zoneIcone(const QRect &zone)
{
    return QRect(0, 0, kTailleIcone, kTailleIcone).translated(zone.center() - QPoint(kTailleIcone / 2, kTailleIcone / 2));
}

// The card that follows the pointer while a quote is dragged.
QPixmap carteGlisser(const EntreePatients &e, qreal dpr)
{
    QFont gras = Theme::police(Theme::Texte::corps);
    gras.setWeight(QFont::DemiBold);
    const QFont petit = Theme::police(Theme::Texte::corpsPetit);
    const QString montant = formaterCentimes(e.devis()->montantDevis);
    const QString actes = QFontMetrics(petit).elidedText(libellesActes(e.devis()->actes), Qt::ElideRight, 220);
    // Card width is 16 padding, 24 icon, 10 gap, the wider of the two texts, then 16 padding. For
    // example, an 80 px amount and 150 px procedures give 216.
    const int largeur = 16 + 24 + 10 + qMax(QFontMetrics(gras).horizontalAdvance(montant),
                                             actes.isEmpty() ? 0 : QFontMetrics(petit).horizontalAdvance(actes)) + 16;
    // The card is taller when a second line of procedures is present.
    const int hauteur = actes.isEmpty() ? 44 : 58;
    const int ombre = 6;
    // Example: with dpr 2 and a 216×58 card, the logical size is 228×70 including the shadow
    // margin on each side, stored as 456×140 device pixels.
    QPixmap image(QSize(largeur + 2 * ombre, hauteur + 2 * ombre) * dpr);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Six translucent rounded rectangles, each larger and shifted 2 px down, overlap so that the
    // shadow darkens toward the card's edge.
    for (int i = ombre; i > 0; --i) {
        QPainterPath halo;
        halo.addRoundedRect(QRectF(ombre - i, ombre - i + 2, largeur + 2 * i, hauteur + 2 * i), 8 + i, 8 + i);
        p.fillPath(halo, Couleurs::couleur(Couleurs::scrim, 0.025));
    }
    QPainterPath forme;
    const QRectF carte(ombre, ombre, largeur, hauteur);
    forme.addRoundedRect(carte, 8, 8);
    p.fillPath(forme, Couleurs::couleur(Couleurs::secondaryContainer));
    iconeMaterial("description", Couleurs::couleur(Couleurs::onSecondaryContainer))
        .paint(&p, QRect(int(carte.left()) + 14, int(carte.center().y()) - 12, 24, 24));
    p.setPen(Couleurs::couleur(Couleurs::onSecondaryContainer));
    p.setFont(gras);
    // Text begins after the padding, the icon and the gap used in the width computation.
    const int x = int(carte.left()) + 16 + 24 + 10;
    if (actes.isEmpty()) {
        p.drawText(QRect(x, int(carte.top()), largeur, hauteur), Qt::AlignVCenter | Qt::AlignLeft, montant);
    } else {
        p.drawText(QRect(x, int(carte.top()) + 8, largeur, 22), Qt::AlignVCenter | Qt::AlignLeft, montant);
        p.setFont(petit);
        p.drawText(QRect(x, int(carte.top()) + 30, largeur, 20), Qt::AlignVCenter | Qt::AlignLeft, actes);
    }
    return image;
}

} // namespace

QSize DeleguePatients::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The height is the same for every row, which matches `setUniformItemSizes` in the view.
    return {200, kHauteurLigne};
}

void DeleguePatients::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *modele = qobject_cast<const ModelePatients *>(index.model());
    if (!modele)
        return;
    const EntreePatients &e = modele->ligne(index.row());
    const QRect r = option.rect;
    const bool vueJour = modele->vueJour();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The row being dragged is drawn faded until the drag ends.
    if (QPersistentModelIndex(index) == tiree)
        p->setOpacity(0.35);

    const bool choisie = option.state & QStyle::State_Selected;
    const bool sousPointeur = option.state & QStyle::State_MouseOver;
    QFont normal = Theme::police(Theme::Texte::corps);

    if (e.genre == EntreePatients::Genre::entete) {
        // A heading under a valid drop target is drawn in the primary container colours.
        const bool cible = QPersistentModelIndex(index) == survol;
        p->fillRect(r, Couleurs::couleur(cible ? Couleurs::primaryContainer : Couleurs::surfaceContainerHighest));
        if (choisie || sousPointeur)
            p->fillRect(r, Couleurs::couleur(Couleurs::onSurface, choisie ? 0.10 : 0.05));
        QFont gras = normal;
        gras.setBold(true);
        // The right side is kept clear for the delete icon drawn in the menu zone.
        const QRect texte = r.adjusted(ModelePatients::kMargeGauche, 0, -ModelePatients::kMargeDroite - 56, 0);
        const QString nom = index.data(Qt::DisplayRole).toString();
        p->setFont(gras);
        p->setPen(Couleurs::couleur(cible ? Couleurs::onPrimaryContainer : Couleurs::onSurface));
        // After the name, smaller: the date of birth, which tells namesakes apart, and the count.
        const AppLocalizations &l = AppLocalizations::of();
        QStringList apres;
        if (!e.vueJour && e.patient() && e.patient()->dateNaissance)
            apres << l.neLe(formaterDate(e.patient()->dateNaissance));
        if (e.nombreDevis > 0)
            apres << l.nbDevis(e.nombreDevis);
        const QString details = apres.join(QStringLiteral("  ·  "));
        const QFont petite = Theme::police(Theme::Texte::corpsPetit);
        const int largeurDetails = details.isEmpty() ? 0 : QFontMetrics(petite).horizontalAdvance(details) + 12;
        // The name keeps at least half the width. For example, with 600 px available, 250 px of
        // details leave 350 px for the name, but 400 px of details still leave it 300.
        const int largeurNom = qMax(texte.width() / 2, texte.width() - largeurDetails);
        const QString nomCoupe = p->fontMetrics().elidedText(nom, Qt::ElideRight, largeurNom);
        p->drawText(texte, Qt::AlignVCenter | Qt::AlignLeft, nomCoupe);
        if (!details.isEmpty()) {
            // Details start 12 px after the elided name's actual width, not at a fixed column.
            const int x = texte.left() + p->fontMetrics().horizontalAdvance(nomCoupe) + 12;
            p->setFont(petite);
            p->setPen(Couleurs::couleur(cible ? Couleurs::onPrimaryContainer : Couleurs::onSurfaceVariant));
            const QRect zone(x, r.top(), qMax(0, texte.right() - x), r.height());
            p->drawText(zone, Qt::AlignVCenter | Qt::AlignLeft, p->fontMetrics().elidedText(details, Qt::ElideRight, zone.width()));
        }
        // Only patient-view headings show the delete icon, matching the clicks `mouseReleaseEvent`
        // turns into a deletion.
        if (!e.vueJour)
            iconeMaterial("delete_outline", Couleurs::couleur(Couleurs::onSurfaceVariant))
                .paint(p, zoneIcone(ModelePatients::zoneMenu(r)));
    } else if (e.genre == EntreePatients::Genre::vide) {
        QFont italique = Theme::police(Theme::Texte::corpsPetit);
        italique.setItalic(true);
        p->setFont(italique);
        p->setPen(Couleurs::couleur(Couleurs::outline));
        p->drawText(r.adjusted(ModelePatients::kMargeGauche, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    index.data(Qt::DisplayRole).toString());
    } else {
        if (choisie || sousPointeur)
            p->fillRect(r, Couleurs::couleur(Couleurs::onSurface, choisie ? 0.08 : 0.04));
        // Each column's text is fetched through the model, so formatting stays in
        // `ModelePatients`; zero-width zones on narrow rows are skipped.
        for (int c = 0; c < ModelePatients::nombre; ++c) {
            const QRect zone = ModelePatients::zoneColonne(c, r, vueJour);
            if (zone.width() <= 0)
                continue;
            QFont police = normal;
            if (c == ModelePatients::montant)
                police.setWeight(QFont::DemiBold);
            p->setFont(police);
            const QVariant couleur = modele->index(index.row(), c).data(Qt::ForegroundRole);
            p->setPen(couleur.isValid() ? couleur.value<QColor>() : Couleurs::couleur(Couleurs::onSurface));
            // Amounts and times are right-aligned so their digits line up from row to row.
            const Qt::Alignment alignement = (c == ModelePatients::montant || c == ModelePatients::temps)
                                                 ? Qt::AlignRight : Qt::AlignLeft;
            const QString texte = modele->index(index.row(), c).data(Qt::DisplayRole).toString();
            p->drawText(zone, Qt::AlignVCenter | alignement, p->fontMetrics().elidedText(texte, Qt::ElideRight, zone.width()));
        }
        iconeMaterial("more_vert", Couleurs::couleur(Couleurs::onSurfaceVariant)).paint(p, zoneIcone(ModelePatients::zoneMenu(r)));
        p->setPen(Couleurs::couleur(Couleurs::outlineVariant, 0.6));
        p->drawLine(r.left() + ModelePatients::kMargeGauche, r.bottom(), r.right() - ModelePatients::kMargeDroite, r.bottom());
    }
    // The focus ring appears only when focus was reached by keyboard, not after a mouse click.
    if (option.state & QStyle::State_HasFocus && option.state & QStyle::State_KeyboardFocusChange) {
        p->setPen(QPen(Couleurs::couleur(Couleurs::primary), 2));
        p->drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    }
    p->restore();
}

TableauPatients::TableauPatients(QWidget *parent) : QListView(parent)
{
    m_delegue = new DeleguePatients(this);
    setItemDelegate(m_delegue);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // Hover tracking on the viewport is what sets `State_MouseOver` for the delegate's hover
    // shading.
    viewport()->setAttribute(Qt::WA_Hover);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // No drop indicator is drawn, because the delegate highlights the target heading itself.
    setDropIndicatorShown(false);
}

void TableauPatients::definirModele(ModelePatients *modele)
{
    // Keeps the typed model for direct `ligne()` access.
    m_modele = modele;
    setModel(modele);
}

void TableauPatients::mousePressEvent(QMouseEvent *event)
{
    // The pressed row and point serve both the drag threshold and telling a click from a drag on
    // release.
    m_appui = indexAt(event->position().toPoint());
    m_pointDepart = event->position().toPoint();
    QListView::mousePressEvent(event);
}

void TableauPatients::mouseMoveEvent(QMouseEvent *event)
{
    // Without a left-button press on a row, the base class handles the move as usual.
    if (!(event->buttons() & Qt::LeftButton) || !m_appui.isValid() || !m_modele) {
        QListView::mouseMoveEvent(event);
        return;
    }
    // Below the platform's drag distance nothing happens, and the base class does not see the move
    // either.
    if ((event->position().toPoint() - m_pointDepart).manhattanLength() < QApplication::startDragDistance())
        return;
    const EntreePatients &e = m_modele->ligne(m_appui.row());
    // Only quote rows of the patient view move to another patient.
    if (e.genre == EntreePatients::Genre::devis && !e.vueJour) {
        const QModelIndex index = m_appui;
        // The press is cleared before dragging, so the release that follows is not taken as a
        // click.
        m_appui = QPersistentModelIndex();
        commencerGlisser(index);
    }
}

void TableauPatients::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // It only counts as a click when the left button is released on the same row it was pressed
    // on.
    const bool clic = event->button() == Qt::LeftButton && index.isValid() && QPersistentModelIndex(index) == m_appui;
    m_appui = QPersistentModelIndex();
    // The base class runs first so that the selection is updated before any signal is emitted.
    QListView::mouseReleaseEvent(event);
    if (!clic || !m_modele)
        return;
    const QRect rangee = visualRect(index);
    const EntreePatients &e = m_modele->ligne(index.row());
    // On a quote row, the menu zone opens the row menu below it. On a patient-view heading, the
    // same zone asks for deletion. Anywhere else the row is activated.
    const bool surMenu = ModelePatients::zoneMenu(rangee).contains(event->position().toPoint());
    if (e.genre == EntreePatients::Genre::devis && surMenu)
        emit menuDemande(index.row(), viewport()->mapToGlobal(ModelePatients::zoneMenu(rangee).bottomLeft()));
    else if (e.genre == EntreePatients::Genre::entete && !e.vueJour && surMenu)
        emit suppressionDemandee(index.row());
    else
        emit ligneActivee(index.row());
}

void TableauPatients::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex courant = currentIndex();
    // Enter activates the current row, and Delete requests deletion of it whatever its kind. The
    // Menu key or Shift+F10 opens the menu where a click would, and other keys go to the base
    // class.
    if (courant.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit ligneActivee(courant.row());
        return;
    }
    if (courant.isValid() && event->key() == Qt::Key_Delete) {
        emit suppressionDemandee(courant.row());
        return;
    }
    if (courant.isValid() && (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() & Qt::ShiftModifier))) {
        emit menuDemande(courant.row(), viewport()->mapToGlobal(ModelePatients::zoneMenu(visualRect(courant)).bottomLeft()));
        return;
    }
    QListView::keyPressEvent(event);
}

void TableauPatients::commencerGlisser(const QModelIndex &index)
{
    const EntreePatients &e = m_modele->ligne(index.row());
    auto *donnees = new QMimeData;
    // The payload is the quote id and its current patient id as decimal text joined by a space;
    // `cibleDepot` reads the second id.
    donnees->setData(QLatin1String(kTypeMime), QByteArray::number(e.devis()->id) + ' ' + QByteArray::number(e.devis()->patientId));
    auto *glisser = new QDrag(this);
    glisser->setMimeData(donnees);
    const QPixmap carte = carteGlisser(e, devicePixelRatioF());
    glisser->setPixmap(carte);
    // The pointer holds the card 24 px from its left edge and halfway down, measured in logical
    // pixels.
    glisser->setHotSpot(QPoint(24, int(carte.height() / carte.devicePixelRatio() / 2)));
    m_delegue->tiree = index;
    viewport()->update(visualRect(index));
    // `exec` blocks until the drag ends, after which the dimmed row and the highlight are cleared
    // and the view repainted.
    glisser->exec(Qt::MoveAction);
    m_delegue->tiree = QPersistentModelIndex();
    definirSurvol({});
    viewport()->update();
}

QModelIndex TableauPatients::cibleDepot(const QPoint &pos, const QMimeData *donnees) const
{
    // Anything other than a two-part payload of this MIME type is refused.
    if (!m_modele || !donnees || !donnees->hasFormat(QLatin1String(kTypeMime)))
        return {};
    const QList<QByteArray> parties = donnees->data(QLatin1String(kTypeMime)).split(' ');
    if (parties.size() != 2)
        return {};
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {};
    const EntreePatients &e = m_modele->ligne(index.row());
    // A patient heading of another patient than the quote's own.
    if (e.genre != EntreePatients::Genre::entete || e.vueJour || !e.patient() || e.patient()->id == parties.at(1).toLongLong())
        return {};
    return index;
}

void TableauPatients::definirSurvol(const QModelIndex &index)
{
    // Only the old and new target rows are repainted, and nothing happens when the target is
    // unchanged.
    if (QPersistentModelIndex(index) == m_delegue->survol)
        return;
    if (m_delegue->survol.isValid())
        viewport()->update(visualRect(m_delegue->survol));
    m_delegue->survol = index;
    if (index.isValid())
        viewport()->update(visualRect(index));
}

void TableauPatients::dragEnterEvent(QDragEnterEvent *event)
{
    // On entry only the MIME type is checked; each move then checks the row under the pointer.
    if (event->mimeData()->hasFormat(QLatin1String(kTypeMime)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TableauPatients::dragMoveEvent(QDragMoveEvent *event)
{
    // The target is rechecked on every move, so the highlight follows the pointer and invalid rows
    // refuse the drop.
    const QModelIndex cible = cibleDepot(event->position().toPoint(), event->mimeData());
    definirSurvol(cible);
    if (cible.isValid())
        event->acceptProposedAction();
    else
        event->ignore();
    // Near the edges, the list scrolls to reach headings out of sight.
    const int y = event->position().toPoint().y();
    // Within 30 px of an edge each move scrolls 20 px, so scrolling continues only while the
    // pointer keeps moving.
    if (y < 30)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 20);
    else if (y > viewport()->height() - 30)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 20);
}

void TableauPatients::dragLeaveEvent(QDragLeaveEvent *event)
{
    definirSurvol({});
    QListView::dragLeaveEvent(event);
}

void TableauPatients::dropEvent(QDropEvent *event)
{
    // The target is checked again at drop time rather than trusting the last move's highlight.
    const QModelIndex cible = cibleDepot(event->position().toPoint(), event->mimeData());
    definirSurvol({});
    if (!cible.isValid()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The quote id is the payload's first part, and the receiving patient comes from the target
    // heading's row.
    const qint64 devisId = event->mimeData()->data(QLatin1String(kTypeMime)).split(' ').at(0).toLongLong();
    const qint64 patientCible = m_modele->ligne(cible.row()).patient()->id;
    // The dialog that follows is modal: let the drag finish first.
    QMetaObject::invokeMethod(this, [this, devisId, patientCible] { emit deplacementDemande(devisId, patientCible); },
                              Qt::QueuedConnection);
}
