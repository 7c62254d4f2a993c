/*
 * Shows new patients and quotes month by month in a table whose heading is a separate row of
 * fixed-width cells above it. Column widths come from ModeleNouveaux::kLargeurs plus kEcart, and
 * the table columns and the heading cells are both built from them, so the two rows line up. The
 * cell delegate draws text edge to edge for the same reason. The view subscribes to the
 * patients-with-quotes feed, and actualiser computes the months in the background from a copy of
 * the groups. retraduire rebuilds the heading cells, whose texts come from the model's headerData.
 */
#include "vues/suivis/vue_nouveaux_patients.h"

#include "l10n/app_localizations.h"
#include "services/format.h"
#include "vues/communs/entete_cellule.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayoutItem>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Cells drawn edge to edge, so that figures line up exactly under their heading cells.
class DelegueCellules : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Saving and restoring keeps this cell's font and pen from leaking into the next one
        // drawn.
        p->save();
        const QVariant police = index.data(Qt::FontRole);
        // Only the new-patients column supplies a font; the others fall back to the body font.
        p->setFont(police.isValid() ? police.value<QFont>() : Theme::police(Theme::Texte::corps));
        p->setPen(Couleurs::couleur(Couleurs::onSurface));
        // The text fills the whole cell rectangle, with no padding and no selection or focus
        // background.
        p->drawText(option.rect, index.data(Qt::TextAlignmentRole).toInt(), index.data().toString());
        p->restore();
    }
};

} // namespace

QString ModeleNouveaux::libelleMois(int annee, int mois)
{
    // The first day of the month is formatted in the interface's locale with the full month name
    // and four-digit year.
    const QString texte = AppLocalizations::of().locale().toString(QDate(annee, mois, 1), QStringLiteral("MMMM yyyy"));
    // Only the first character is raised, for example "mars 2024" becomes "Mars 2024"; an empty
    // text is returned as it is.
    return texte.isEmpty() ? texte : texte.left(1).toUpper() + texte.mid(1);
}

QVariant ModeleNouveaux::entete(int colonne, int role) const
{
    // Headings have only a display text.
    if (role != Qt::DisplayRole)
        return {};
    const AppLocalizations &l = AppLocalizations::of();
    switch (colonne) {
    case mois: return l.colMois();
    case nouveaux: return l.colNouveaux();
    case devis: return l.devis();
    case propose: return l.colCaPropose();
    case accepte: return l.colCaAccepte();
    default: return {};
    }
}

QVariant ModeleNouveaux::donnee(const MoisNouveaux &m, int colonne, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (colonne) {
        case mois: return libelleMois(m.annee, m.mois);
        case nouveaux: return QString::number(m.nouveauxPatients);
        case devis: return QString::number(m.nombreDevis);
        // Amounts are held in cents and shown as whole values.
        case propose: return formaterCentimesEntier(m.propose);
        case accepte: return formaterCentimesEntier(m.accepte);
        default: return {};
        }
    case Qt::TextAlignmentRole:
        // The month is left-aligned and every figure right-aligned, all centred vertically.
        return int(Qt::AlignVCenter | (colonne == mois ? Qt::AlignLeft : Qt::AlignRight));
    case Qt::FontRole:
        // Only the new-patients column is set in demi-bold.
        if (colonne == nouveaux) {
            QFont f = Theme::police(Theme::Texte::corps);
            f.setWeight(QFont::DemiBold);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant ModeleNouveaux::valeurBrute(const MoisNouveaux &m, int colonne) const
{
    switch (colonne) {
    case nouveaux: return m.nouveauxPatients;
    case devis: return m.nombreDevis;
    case propose: return m.propose;
    case accepte: return m.accepte;
    // The month column sorts on year × 100 + month: March 2024 gives 202403, which sorts before
    // April's 202404.
    default: return qint64(m.annee) * 100 + m.mois;
    }
}

VueNouveauxPatients::VueNouveauxPatients(BaseDeDonnees &base, QWidget *parent) : VueSuivi(parent), m_base(base)
{
    m_page = new QWidget(this);
    auto *disposition = new QVBoxLayout(m_page);
    disposition->setContentsMargins(16, 16, 16, 16);
    disposition->setSpacing(0);
    m_entetes = new QHBoxLayout;
    m_entetes->setContentsMargins(0, 0, 0, 6);
    m_entetes->setSpacing(0);
    disposition->addLayout(m_entetes);

    m_modele = new ModeleNouveaux(this);
    m_tableau = new QTableView(m_page);
    m_tableau->setModel(m_modele);
    // The table's own headers are hidden; the heading row above replaces them.
    m_tableau->horizontalHeader()->hide();
    m_tableau->verticalHeader()->hide();
    m_tableau->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tableau->verticalHeader()->setDefaultSectionSize(36);
    m_tableau->setShowGrid(false);
    m_tableau->setFrameShape(QFrame::NoFrame);
    // The table is read-only: no selection, focus or editing.
    m_tableau->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableau->setFocusPolicy(Qt::NoFocus);
    m_tableau->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableau->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableau->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableau->viewport()->setAutoFillBackground(false);
    m_tableau->setItemDelegate(new DelegueCellules(m_tableau));
    int largeur = 0;
    for (int c = 0; c < ModeleNouveaux::nombre; ++c) {
        // Each column after the first carries the gap before it.
        const int w = ModeleNouveaux::kLargeurs[c] + (c > 0 ? ModeleNouveaux::kEcart : 0);
        m_tableau->setColumnWidth(c, w);
        largeur += w;
    }
    // Room for the vertical scroll bar is added, so a bar that appears does not clip the last
    // column.
    m_tableau->setFixedWidth(largeur + m_tableau->verticalScrollBar()->sizeHint().width());
    disposition->addWidget(Theme::separateur(Qt::Horizontal, m_page));
    disposition->addWidget(m_tableau, 1);
    // Each item is left-aligned, so the fixed-width table and heading row keep to the left instead
    // of spreading out.
    for (int i = 0; i < disposition->count(); ++i)
        disposition->itemAt(i)->setAlignment(Qt::AlignLeft);
    definirContenu(m_page);

    retraduire();
    m_abonnement = m_base.observerPatientsAvecDevis([this](const QList<GroupePatient> &groupes) {
        m_groupes = groupes;
        signalerChangement();
    });
    rattacher(m_abonnement);
}

void VueNouveauxPatients::construireEntetes()
{
    // takeAt(0) returns null once the layout is empty. This removes every old cell along with the
    // trailing stretch, whose widget() is null.
    while (QLayoutItem *element = m_entetes->takeAt(0)) {
        delete element->widget();
        delete element;
    }
    QList<QWidget *> cellules;
    for (int c = 0; c < ModeleNouveaux::nombre; ++c)
        cellules.append(enteteCellule(m_modele->headerData(c, Qt::Horizontal).toString(), ModeleNouveaux::kLargeurs[c],
                                      {}, c != ModeleNouveaux::mois, std::nullopt, m_page));
    for (QWidget *w : avecEspacesColonnes(cellules))
        m_entetes->addWidget(w);
    // The trailing stretch keeps the cells packed to the left, over their columns.
    m_entetes->addStretch(1);
}

void VueNouveauxPatients::actualiser()
{
    // Nothing is computed until the first delivery.
    if (!m_groupes)
        return;
    calculerEnArrierePlan([groupes = *m_groupes] { return calculerNouveauxPatients(groupes); },
                          [this](QList<MoisNouveaux> mois) {
                              presenter(m_modele, std::move(mois), AppLocalizations::of().graphVide());
                          });
}

void VueNouveauxPatients::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    definirTitre(l.titreNouveaux());
    construireEntetes();
    if (etat() == Etat::vide)
        afficherVide(l.graphVide());
    m_modele->retraduire();
}
