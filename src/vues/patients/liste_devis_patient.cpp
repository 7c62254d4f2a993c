/*
 * Turns each quote into one list line and handles the input on it. The model serves the formatted
 * amount as display text, the status and the "date · procedures" detail through custom roles, and
 * the appointment date as the raw value. The delegate paints each line at a fixed height from
 * those roles. Its static zoneMenu is shared with the view, so clicks, tooltips and
 * keyboard-opened menus all agree on where the menu button sits. The view keeps its height equal
 * to its lines and records in a "focusClavier" property, read by the delegate, whether focus came
 * from the keyboard. It turns clicks and keys into open, delete and menu signals that carry the
 * quote's id.
 */
#include "vues/patients/liste_devis_patient.h"

#include "l10n/app_localizations.h"
#include "modeles/actes.h"
#include "modeles/statut.h"
#include "services/format.h"
#include "vues/communs/pastille_statut.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>

namespace {

// Left inset of both text lines inside a quote line, in pixels.
constexpr int kMargeGauche = 16;
// Side of the square menu button area at the right end of each line, in pixels.
constexpr int kCoteMenu = 40;

// The first line's amount font: the large body font, made demi-bold.
QFont policeMontant()
{
    QFont f = Theme::police(Theme::Texte::corpsGrand);
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

// --- Model

QString ModeleDevisPatient::detail(const Devis &devis)
{
    // Each part is added only when not empty, so the separator never dangles: a date with no
    // procedures gives the date alone, and neither gives an empty string.
    QStringList parties;
    if (const QString date = formaterDate(devis.dateRdv); !date.isEmpty())
        parties.append(date);
    if (const QString actes = libellesActes(devis.actes); !actes.isEmpty())
        parties.append(actes);
    return parties.join(QStringLiteral(" · "));
}

// The column argument is ignored because the model declares a single column.
QVariant ModeleDevisPatient::donnee(const Devis &devis, int, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return formaterCentimes(devis.montantDevis);
    case RoleStatut:
        return int(statut(devis));
    case RoleDetail:
        return detail(devis);
    case Qt::ToolTipRole: {
        // The whole second line, which a long list of procedures cuts.
        const QString d = detail(devis);
        return d.isEmpty() ? QVariant() : QVariant(d);
    }
    // Screen readers get the whole line in one string: amount, status label, then the detail when
    // there is one, joined by commas.
    case Qt::AccessibleTextRole: {
        QStringList parties = {formaterCentimes(devis.montantDevis), infoStatut(statut(devis)).libelle};
        if (const QString d = detail(devis); !d.isEmpty())
            parties.append(d);
        return parties.join(QStringLiteral(", "));
    }
    default:
        return {};
    }
}

// No appointment date gives an empty QVariant rather than an invalid date.
QVariant ModeleDevisPatient::valeurBrute(const Devis &devis, int) const
{
    return devis.dateRdv ? QVariant(*devis.dateRdv) : QVariant();
}

// --- Delegate

QRect DelegueDevisPatient::zoneMenu(const QRect &ligne)
{
    // A 40-pixel square whose right edge sits 4 pixels inside the line, vertically centred. For a
    // line spanning x 0–319 and y 0–71, left = 319 − 4 − 40 + 1 = 276 and top = 35 − 20 = 15.
    return {ligne.right() - 4 - kCoteMenu + 1, ligne.center().y() - kCoteMenu / 2, kCoteMenu, kCoteMenu};
}

// Every line has the same fixed height whatever its content, which matches the uniform item sizes
// set on the view; 320 is only a width hint.
QSize DelegueDevisPatient::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {320, kHauteur};
}

void DelegueDevisPatient::paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Paired with restore at the end, so the font, pen and antialiasing set here do not leak to
    // other painting.
    peintre->save();
    peintre->setRenderHint(QPainter::Antialiasing);
    const QRect ligne = option.rect;
    const auto *vue = qobject_cast<const QAbstractItemView *>(option.widget);

    // State layers: hover, then the keyboard focus as a ring.
    if (option.state & QStyle::State_MouseOver)
        peintre->fillRect(ligne, Couleurs::couleur(Couleurs::onSurface, 0.08));
    // The ring needs both the focus state and the view's keyboard flag, so a mouse click gives
    // focus without drawing it.
    if ((option.state & QStyle::State_HasFocus) && vue && vue->property("focusClavier").toBool()) {
        QPainterPath anneau;
        anneau.addRoundedRect(QRectF(ligne).adjusted(1, 1, -1, -1), 8, 8);
        peintre->setPen(QPen(Couleurs::couleur(Couleurs::primary), 2));
        peintre->drawPath(anneau);
    }
    // Thin dividers between lines, none under the last one.
    if (vue && index.row() < vue->model()->rowCount() - 1)
        peintre->fillRect(QRect(ligne.left(), ligne.bottom(), ligne.width(), 1), Couleurs::couleur(Couleurs::outlineVariant));

    const QRect menu = zoneMenu(ligne);
    // Both text lines end 8 pixels before the menu button.
    const int droite = menu.left() - 8;
    const int gauche = ligne.left() + kMargeGauche;

    const QFont fMontant = policeMontant();
    const QFontMetrics mMontant(fMontant);
    const int hautLigne1 = ligne.top() + 14;
    const QString montant = index.data(Qt::DisplayRole).toString();
    // A little slack: the grouping space comes from a fallback font, and rounding must not elide.
    const int largeurMontant = qMin(mMontant.horizontalAdvance(montant) + 2, droite - gauche);
    peintre->setFont(fMontant);
    peintre->setPen(Couleurs::couleur(Couleurs::onSurface));
    const QRect zoneMontant(gauche, hautLigne1, largeurMontant, mMontant.height());
    // The text is elided only when the width was clamped to the available space; otherwise it is
    // drawn whole in its measured box.
    peintre->drawText(zoneMontant, Qt::AlignLeft | Qt::AlignVCenter,
                      largeurMontant < droite - gauche ? montant
                                                       : mMontant.elidedText(montant, Qt::ElideRight, largeurMontant));

    const InfoStatut info = infoStatut(StatutDevis(index.data(ModeleDevisPatient::RoleStatut).toInt()));
    const QSize taillePastille = PastilleStatut::taillePour(info.libelle);
    // The badge starts 12 pixels after the amount and is left out entirely when it would cross
    // into the menu gap, rather than being clipped.
    const int xPastille = gauche + largeurMontant + 12;
    if (xPastille + taillePastille.width() <= droite) {
        const QRect pastille(QPoint(xPastille, hautLigne1 + (mMontant.height() - taillePastille.height()) / 2),
                             taillePastille);
        PastilleStatut::peindre(*peintre, pastille, info.libelle, info.couleur);
    }

    const QFont fDetail = Theme::police(Theme::Texte::corps);
    const QFontMetrics mDetail(fDetail);
    const QString detail = index.data(ModeleDevisPatient::RoleDetail).toString();
    peintre->setFont(fDetail);
    peintre->setPen(Couleurs::couleur(Couleurs::onSurfaceVariant));
    // The detail line sits 4 pixels under the amount line and always takes the full text width,
    // eliding at the right.
    const QRect zoneDetail(gauche, hautLigne1 + mMontant.height() + 4, droite - gauche, mDetail.height());
    peintre->drawText(zoneDetail, Qt::AlignLeft | Qt::AlignVCenter,
                      mDetail.elidedText(detail, Qt::ElideRight, zoneDetail.width()));

    // An 8-pixel inset on each side leaves a 24-pixel icon centred in the 40-pixel button area.
    iconeMaterial("more_vert").paint(peintre, menu.adjusted(8, 8, -8, -8));
    peintre->restore();
}

bool DelegueDevisPatient::helpEvent(QHelpEvent *event, QAbstractItemView *vue, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    // Over the menu button the tooltip names the actions, and passing the zone keeps it only while
    // the pointer stays there. Elsewhere the base class shows the model's tooltip, which is the
    // full detail.
    if (event->type() == QEvent::ToolTip && zoneMenu(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), AppLocalizations::of().plusDActions(), vue->viewport(),
                           zoneMenu(option.rect));
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, vue, option, index);
}

// --- View

VueDevisPatient::VueDevisPatient(QWidget *parent) : QListView(parent)
{
    // The delegate is parented to the view, which owns and deletes it.
    setItemDelegate(new DelegueDevisPatient(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Both scrollbars are off because the enclosing page scrolls; sizeHint makes the list tall
    // enough for every line.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // Hover must be enabled on the viewport for State_MouseOver to reach the delegate's paint.
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setCursor(Qt::PointingHandCursor);
    viewport()->setAutoFillBackground(false);
    // A fixed vertical policy makes layouts use the height from sizeHint, which grows with the
    // rows.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

// The geometry is updated on every change that can alter the row count, so the parent layout gives
// the list its new height.
void VueDevisPatient::setModel(QAbstractItemModel *modele)
{
    QListView::setModel(modele);
    // As tall as the lines, at every change of their number.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(modele, signal, this, [this] { updateGeometry(); });
    connect(modele, &QAbstractItemModel::modelReset, this, [this] { updateGeometry(); });
    connect(modele, &QAbstractItemModel::layoutChanged, this, [this] { updateGeometry(); });
    // Takes the height of the rows already in the new model.
    updateGeometry();
}

QSize VueDevisPatient::sizeHint() const
{
    const int lignes = model() ? model()->rowCount() : 0;
    // With NoFrame the frame width is 0, so three quotes give 3 × 72 = 216 pixels.
    return {320, lignes * DelegueDevisPatient::kHauteur + 2 * frameWidth()};
}

qint64 VueDevisPatient::devisCourant() const
{
    // 0 stands for "no quote", which keyPressEvent checks before emitting anything.
    return currentIndex().isValid() ? currentIndex().data(ModeleListeBase::RoleId).toLongLong() : 0;
}

void VueDevisPatient::focusInEvent(QFocusEvent *event)
{
    // The focus ring is for the keyboard only, as on buttons.
    const Qt::FocusReason raison = event->reason();
    // Only Tab, Backtab and shortcuts count as keyboard focus; a click or a window activation does
    // not show the ring.
    setProperty("focusClavier", raison == Qt::TabFocusReason || raison == Qt::BacktabFocusReason
                                    || raison == Qt::ShortcutFocusReason);
    QListView::focusInEvent(event);
}

void VueDevisPatient::keyPressEvent(QKeyEvent *event)
{
    // Any key press switches to keyboard mode, so the ring appears even after focus came from a
    // click, and the viewport is repainted to show it.
    if (!property("focusClavier").toBool()) {
        setProperty("focusClavier", true);
        viewport()->update();
    }
    const qint64 id = devisCourant();
    // Only unmodified Enter, Return and Delete on a current line are taken; every other key,
    // arrows included, goes to QListView.
    if (id != 0 && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit ouvertureDemandee(id);
            return;
        case Qt::Key_Delete:
            emit suppressionDemandee(id);
            return;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
}

void VueDevisPatient::mousePressEvent(QMouseEvent *event)
{
    // A click ends keyboard mode. Only a left press records its line, so a release after a right
    // press never counts as a click.
    setProperty("focusClavier", false);
    m_presse = event->button() == Qt::LeftButton ? QPersistentModelIndex(indexAt(event->position().toPoint()))
                                                  : QPersistentModelIndex();
    QListView::mousePressEvent(event);
}

void VueDevisPatient::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    // A click needs a left press and release on the same valid line; dragging from one line to
    // another triggers nothing.
    const bool clic = event->button() == Qt::LeftButton && index.isValid() && index == m_presse;
    m_presse = QPersistentModelIndex();
    QListView::mouseReleaseEvent(event);
    if (!clic)
        return;
    const qint64 id = index.data(ModeleListeBase::RoleId).toLongLong();
    const QRect menu = DelegueDevisPatient::zoneMenu(visualRect(index));
    // The menu button area is recomputed from the line's current rectangle, and the menu opens
    // under the button's bottom-left corner.
    if (menu.contains(point))
        emit menuDemande(id, viewport()->mapToGlobal(menu.bottomLeft()));
    else
        emit ouvertureDemandee(id);
}

// Accepting without calling the base class stops QListView from treating the double click as a
// second activation.
void VueDevisPatient::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click already opened the quote.
    event->accept();
}

void VueDevisPatient::contextMenuEvent(QContextMenuEvent *event)
{
    QModelIndex index;
    QPoint position;
    // From the mouse, the menu concerns the line under the pointer and opens at the pointer. From
    // the keyboard, it concerns the current line and opens under its menu button.
    if (event->reason() == QContextMenuEvent::Mouse) {
        index = indexAt(event->pos());
        position = event->globalPos();
    } else {
        index = currentIndex();
        position = viewport()->mapToGlobal(DelegueDevisPatient::zoneMenu(visualRect(index)).bottomLeft());
    }
    if (!index.isValid())
        return;
    // Makes the line the menu acts on current, so keyboard focus and the menu agree.
    setCurrentIndex(index);
    emit menuDemande(index.data(ModeleListeBase::RoleId).toLongLong(), position);
}

void VueDevisPatient::currentChanged(const QModelIndex &courant, const QModelIndex &precedent)
{
    QListView::currentChanged(courant, precedent);
    if (!courant.isValid())
        return;
    // The page scrolls rather than the list: bring the line into the page's view.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *zone = qobject_cast<QScrollArea *>(w); zone && zone->widget()) {
            const QRect r = visualRect(courant);
            const QPoint centre = viewport()->mapTo(zone->widget(), r.center());
            // The vertical margin covers half a line plus 8 pixels around the centre: for a
            // 72-pixel line, 44 pixels each way, so the whole line and a little space around it
            // come into view.
            zone->ensureVisible(centre.x(), centre.y(), 0, r.height() / 2 + 8);
            break;
        }
    }
}
