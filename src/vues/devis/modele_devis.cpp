/*
 * Supplies the cells of a quote list and where they sit in a row. For each row and column it gives
 * the display text, tooltip, status colour, alignment, accessible text, the patient's birth date
 * and a raw value for sorting. Column geometry comes from the preset's layout table, laid out
 * across the row minus the margins and the strip kept for the row menu on the right. The moment
 * set with definirMaintenant feeds only the days-waiting column, as text and as sort value.
 */
#include "vues/devis/modele_devis.h"

#include "l10n/app_localizations.h"
#include "modeles/actes.h"
#include "modeles/statut.h"
#include "services/format.h"
#include "vues/communs/disposition_colonnes.h"
#include "vues/communs/pastille_statut.h"

namespace {

// kEcart is the gap between columns handed to disposerColonnes; kLargeurMenu is the strip kept on
// the right of each row, taken off the cells in zoneColonne and given to zoneMenu.
constexpr int kEcart = 28;
constexpr int kLargeurMenu = 44;

// Missing dates become this fixed value in the raw values, so an undated quote still compares
// against any date after 1900.
const QDateTime &sansDate()
{
    static const QDateTime kSansDate = QDate(1900, 1, 1).startOfDay();
    return kSansDate;
}

// The columns in the order shown, with their widths and how much they are needed when the window
// is narrow: the patient, the appointment, the amount and the answer before the rest.
const QList<ColonneDisposee> &disposition(PresetDevis preset)
{
    using M = ModeleDevis;
    static const QList<ColonneDisposee> tous = {
        {M::patient, 230, 0},      {M::dateRdv, 100, 1},        {M::montantDevis, 105, 2},
        {M::statut, 90, 3},        {M::actes, 130, 4, true},    {M::montantAccepte, 115, 5},
        {M::dateAccord, 100, 6},   {M::temps, 75, 7},           {M::commentaires, 120, 8, true},
    };
    static const QList<ColonneDisposee> aRelancer = {
        {M::patient, 230, 0},      {M::dateRdv, 100, 1},        {M::joursAttente, 115, 2},
        {M::montantDevis, 105, 3}, {M::statut, 90, 4},          {M::actes, 130, 5, true},
        {M::temps, 75, 6},         {M::commentaires, 120, 7, true},
    };
    // Only the follow-up preset gets the second table; any other preset uses the first.
    return preset == PresetDevis::aRelancer ? aRelancer : tous;
}

} // namespace

ModeleDevis::ModeleDevis(PresetDevis preset, QObject *parent)
    : ModeleListe(parent), m_preset(preset), m_maintenant(QDateTime::currentDateTime())
{
}

void ModeleDevis::definirMaintenant(const QDateTime &maintenant)
{
    // Only the days-waiting column reads the moment, so views are told only when the calendar date
    // moves. The rowCount check avoids building an index at row -1.
    const bool autreJour = maintenant.date() != m_maintenant.date();
    m_maintenant = maintenant;
    if (autreJour && rowCount() > 0)
        emit dataChanged(index(0, joursAttente), index(rowCount() - 1, joursAttente));
}

QList<ModeleDevis::Colonne> ModeleDevis::colonnesMontrees() const
{
    QList<Colonne> colonnes;
    for (const ColonneDisposee &c : disposition(m_preset))
        colonnes.append(Colonne(c.colonne));
    return colonnes;
}

QRect ModeleDevis::zoneColonne(int colonne, const QRect &rangee) const
{
    // With a row at x 0 that is 800 wide, the cells start at 24 and are 800 - 24 - 12 - 44 = 720
    // wide. qMax keeps very narrow rows from having a negative width.
    const QRect cellules(rangee.left() + kMargeGauche, rangee.top(),
                         qMax(0, rangee.width() - kMargeGauche - kMargeDroite - kLargeurMenu), rangee.height());
    // value() gives an empty QRect when the column has no place in the layout.
    return disposerColonnes(disposition(m_preset), cellules, kEcart, nombre).value(colonne);
}

QRect ModeleDevis::zoneMenu(const QRect &rangee)
{
    // QRect::right() is left + width - 1, hence the + 1. For a row at 0 that is 800 wide, the menu
    // covers 744 to 787 and leaves 12 px to the edge.
    return {rangee.right() - kMargeDroite - kLargeurMenu + 1, rangee.top(), kLargeurMenu, rangee.height()};
}

// Text columns align left; amounts, dates, minutes and day counts align right.
Qt::Alignment ModeleDevis::alignement(int colonne)
{
    switch (colonne) {
    case patient:
    case commentaires:
    case statut:
    case actes:
        return Qt::AlignLeft;
    default:
        return Qt::AlignRight;
    }
}

QVariant ModeleDevis::entete(int colonne, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    const AppLocalizations &l = AppLocalizations::of();
    switch (colonne) {
    case patient: return l.patient();
    case dateRdv: return l.colDateRdv();
    case montantDevis: return l.colMontantDevis();
    case temps: return l.enteteTemps();
    case montantAccepte: return l.colMontantAccepte();
    case dateAccord: return l.colDateAccord();
    case commentaires: return l.commentaires();
    case statut: return l.statut();
    case actes: return l.enteteActes();
    case joursAttente: return l.colJoursDepuisRdv();
    default: return {};
    }
}

QVariant ModeleDevis::donnee(const RangeeDevis &r, int colonne, int role) const
{
    const LigneDevis &l = r.ligne;
    const Devis &d = l.devis;
    const AppLocalizations &t = AppLocalizations::of();
    // The birth date is given for the patient column only; every other column gets an empty
    // string.
    if (role == RoleNaissance)
        return colonne == patient ? formaterDate(l.patient->dateNaissance) : QString();
    if (role == Qt::ToolTipRole) {
        if (colonne == commentaires && !d.commentaires.isEmpty())
            return d.commentaires;
        if (colonne == patient)
            return l.patient->dateNaissance ? l.patient->nomComplet() + QLatin1Char('\n') + t.neLe(formaterDate(l.patient->dateNaissance))
                                           : l.patient->nomComplet();
        if (colonne == actes && !d.actes.isEmpty())
            return libellesActes(d.actes);
        return {};
    }
    // Only the status column is coloured, with the colour of its status.
    if (role == Qt::ForegroundRole && colonne == statut)
        return infoStatut(t, ::statut(d)).couleur;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignement(colonne) | Qt::AlignVCenter);
    if (role == Qt::AccessibleTextRole && colonne == patient && l.patient->dateNaissance)
        return l.patient->nomComplet() + QStringLiteral(", ") + t.neLe(formaterDate(l.patient->dateNaissance));
    // Display and accessible text share the switch below, except for a patient with a known birth
    // date, handled above.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (colonne) {
    case patient: return l.patient->nomComplet();
    case dateRdv: return formaterDate(d.dateRdv);
    case montantDevis: return formaterCentimes(d.montantDevis);
    // Zero minutes shows as a dash.
    case temps: return d.tempsEstimeMin != 0 ? QStringLiteral("%1 min").arg(d.tempsEstimeMin) : QStringLiteral("—");
    case montantAccepte: return d.montantAccepte ? formaterCentimes(*d.montantAccepte) : QStringLiteral("—");
    case dateAccord: return formaterDate(d.dateAccord);
    // Newlines become spaces to keep the cell on one line; the tooltip keeps the full text.
    case commentaires: return QString(d.commentaires).replace(QLatin1Char('\n'), QLatin1Char(' '));
    case statut: return infoStatut(t, ::statut(d)).libelle;
    case actes: {
        const QString libelles = libellesActes(d.actes);
        return libelles.isEmpty() ? QStringLiteral("—") : libelles;
    }
    case joursAttente: {
        const std::optional<qint64> jours = joursDepuisRdv(d, m_maintenant);
        // The cell stays empty when joursDepuisRdv gives no count.
        return jours ? QString::number(*jours) : QString();
    }
    default: return {};
    }
}

QVariant ModeleDevis::valeurBrute(const RangeeDevis &r, int colonne) const
{
    const LigneDevis &l = r.ligne;
    const Devis &d = l.devis;
    switch (colonne) {
    // Sort keys: the lowercased name compares without case. A missing accepted amount or day count
    // becomes -1, which is below any amount or count of zero or more.
    case patient: return l.patient->nomComplet().toLower();
    case dateRdv: return d.dateRdv.value_or(sansDate());
    case montantDevis: return d.montantDevis;
    case temps: return d.tempsEstimeMin;
    case montantAccepte: return d.montantAccepte.value_or(-1);
    case dateAccord: return d.dateAccord.value_or(sansDate());
    case commentaires: return d.commentaires;
    case statut: return int(::statut(d));
    case actes: return d.actes;
    case joursAttente: return QVariant::fromValue(joursDepuisRdv(d, m_maintenant).value_or(-1));
    default: return {};
    }
}
