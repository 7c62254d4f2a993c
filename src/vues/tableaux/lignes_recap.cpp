/*
 * Turns the aggregated recap into flat table rows: a grand total, then each year, then that year's
 * months. It also gives every cell both its displayed text and the figure it is compared by, and
 * marks the extremes of each column. construireLignesRecap builds the rows. texteCelluleRecap and
 * valeurComparaisonRecap read a row column by column. colorationsRecap ranks month rows through
 * valeurComparaisonRecap, so a mark follows the same rounding the user reads in the cell. Amounts
 * are held in centimes and divided by 100 only for display or comparison.
 */
#include "vues/tableaux/lignes_recap.h"

#include "l10n/app_localizations.h"
#include "l10n/typographie.h"
#include "modeles/tableaux_renta.h"
#include "services/format.h"

#include <QHash>

#include <cmath>

namespace {

double arrondi(double v)
{
    return double(std::llround(v));
}

// Rounds to one decimal. For example, 45.67 becomes 456.7, rounds to 457 and gives 45.7.
double arrondiDixieme(double v)
{
    return double(std::llround(v * 10)) / 10.0;
}

// A zero total gives a dash instead of dividing by zero. Otherwise the share is shown to one
// decimal: a part of 1 in a total of 3 gives 33.3.
QString pourcentage(Centimes part, Centimes total)
{
    if (total == 0)
        return QStringLiteral("—");
    return typographie::pourcent(AppLocalizations::of(), QString::number(arrondiDixieme(double(part) / double(total) * 100.0), 'f', 1));
}

// The braced list follows the field order of LigneRecap. The aggregate's coutElements lands in
// `cout`, and `libelle` is moved rather than copied.
LigneRecap depuisTotal(const TotalRecap &t, TypeLigneRecap type, int annee, int mois, QString libelle)
{
    return {std::move(libelle), t.nombre, t.emis, t.facture, t.attente, t.coutElements, t.tempsMin, type, annee, mois};
}

} // namespace

// Net margin is what was billed minus the cost of items. margeParHeure spreads it over the minutes
// spent, and whatever it returns, including none, is passed through.
std::optional<double> LigneRecap::parHeure() const
{
    return margeParHeure(facture - cout, tempsMin);
}

// Figures are rounded exactly as their cells display them, so two cells that read the same compare
// equal and tie for a mark. Amounts are rounded to whole units and shares to a tenth of a percent.
// Column 0, the label, has no figure, and neither does any column past 8.
std::optional<double> valeurComparaisonRecap(const LigneRecap &l, int colonne)
{
    switch (colonne) {
    case 1: return double(l.nombre);
    case 2: return arrondi(double(l.emis) / 100.0);
    case 3: return arrondi(double(l.facture) / 100.0);
    case 4: return arrondi(double(l.attente) / 100.0);
    // A row that quoted nothing has no billed share. It gets none, so the ranking skips it instead
    // of counting it as 0.
    case 5:
        if (l.emis == 0)
            return std::nullopt;
        return arrondiDixieme(double(l.facture) / double(l.emis) * 100.0);
    case 6:
        if (l.emis == 0)
            return std::nullopt;
        return arrondiDixieme(double(l.attente) / double(l.emis) * 100.0);
    case 7: return arrondi(double(l.facture - l.cout) / 100.0);
    case 8:
        if (const std::optional<double> h = l.parHeure())
            return arrondi(*h);
        return std::nullopt;
    default: return std::nullopt;
    }
}

// The columns match valeurComparaisonRecap one for one. Only the formatting differs: centimes are
// shown whole and shares with one decimal.
QString texteCelluleRecap(const LigneRecap &l, int colonne)
{
    switch (colonne) {
    case 0: return l.libelle;
    case 1: return QString::number(l.nombre);
    case 2: return formaterCentimesEntier(l.emis);
    case 3: return formaterCentimesEntier(l.facture);
    case 4: return formaterCentimesEntier(l.attente);
    case 5: return pourcentage(l.facture, l.emis);
    case 6: return pourcentage(l.attente, l.emis);
    case 7: return formaterCentimesEntier(l.facture - l.cout);
    case 8:
        if (const std::optional<double> h = l.parHeure())
            return formaterCentimesEntier(std::llround(*h * 100)) + QStringLiteral("/h");
        return QStringLiteral("—");
    default: return {};
    }
}

QList<LigneRecap> construireLignesRecap(const RecapAgrege &recap, const AppLocalizations &l, const QLocale &locale)
{
    QList<LigneRecap> lignes;
    // Without any year there is no grand total either, so the table stays empty.
    if (recap.annees.isEmpty())
        return lignes;
    lignes.append(depuisTotal(recap.total, TypeLigneRecap::general, 0, 0, l.totalGeneral()));
    for (const AnneeRecap &a : recap.annees) {
        lignes.append(depuisTotal(a.total, TypeLigneRecap::annee, a.annee, 0, l.totalAnnee(a.annee)));
        for (const MoisRecap &m : a.mois) {
            // Month names are taken in their standalone form. The first letter is capitalised,
            // because some locales write month names in lower case.
            QString nom = locale.standaloneMonthName(m.mois, QLocale::LongFormat);
            if (!nom.isEmpty())
                nom[0] = nom[0].toUpper();
            lignes.append(depuisTotal(m.total, TypeLigneRecap::mois, a.annee, m.mois, nom));
        }
    }
    return lignes;
}

SensColonne sensColonneRecap(int colonne)
{
    switch (colonne) {
    case 4: // pending amount
    case 6: // pending share
        return SensColonne::plusBasMeilleur;
    default: return SensColonne::plusHautMeilleur;
    }
}

QList<MarquesLigneRecap> colorationsRecap(const QList<LigneRecap> &lignesRecues, std::optional<QDate> enCours)
{
    // A month still under way is left out: a copy where it is no month row at all.
    QList<LigneRecap> lignes = lignesRecues;
    // The month under way is relabelled as a year row in the copy. Both passes below rank only
    // month rows, so that month keeps no mark at all.
    if (enCours) {
        for (LigneRecap &l : lignes) {
            if (l.type == TypeLigneRecap::mois && l.annee == enCours->year() && l.mois == enCours->month())
                l.type = TypeLigneRecap::annee;
        }
    }
    // Every row starts unmarked. Only month rows can receive a mark.
    QList<MarquesLigneRecap> marques(lignes.size(), MarquesLigneRecap{});
    // Rows come latest first, so the first row met with an extreme is the most recent one.
    for (int c = 1; c < kColonnesRecap; ++c) {
        int rangHaut = -1;
        int rangBas = -1;
        double haut = 0;
        double bas = 0;
        for (int r = 0; r < lignes.size(); ++r) {
            if (lignes.at(r).type != TypeLigneRecap::mois)
                continue;
            const std::optional<double> v = valeurComparaisonRecap(lignes.at(r), c);
            if (!v)
                continue;
            // The comparisons are strict, so on a tie the first row met keeps the extreme. Rows
            // come latest first, so that is the most recent month.
            if (rangHaut < 0 || *v > haut) {
                haut = *v;
                rangHaut = r;
            }
            if (rangBas < 0 || *v < bas) {
                bas = *v;
                rangBas = r;
            }
        }
        // No global mark is given when the extremes are equal. This covers one month row alone, or
        // every month holding the same figure.
        if (rangHaut >= 0 && haut != bas) {
            marques[rangHaut][c] = MarqueRecap::hautGlobal;
            marques[rangBas][c] = MarqueRecap::basGlobal;
        }
    }
    // Per year, over its months.
    QHash<int, QList<int>> moisParAnnee;
    // Row indexes are grouped by year so that each year can be ranked over its own months.
    for (int r = 0; r < lignes.size(); ++r) {
        if (lignes.at(r).type == TypeLigneRecap::mois)
            moisParAnnee[lignes.at(r).annee].append(r);
    }
    // Each year's rows are disjoint, so the hash's iteration order does not change the result.
    for (const QList<int> &rangs : std::as_const(moisParAnnee)) {
        for (int c = 1; c < kColonnesRecap; ++c) {
            std::optional<double> haut;
            std::optional<double> bas;
            for (int r : rangs) {
                if (const std::optional<double> v = valeurComparaisonRecap(lignes.at(r), c)) {
                    haut = haut ? std::max(*haut, *v) : *v;
                    bas = bas ? std::min(*bas, *v) : *v;
                }
            }
            // This skips years with no comparable figure, and years whose months are all equal.
            if (!haut || *haut == *bas)
                continue;
            for (int r : rangs) {
                // A global mark takes precedence over the year's mark and is never overwritten.
                if (marques[r][c] != MarqueRecap::aucune)
                    continue;
                const std::optional<double> v = valeurComparaisonRecap(lignes.at(r), c);
                // Unlike the global pass, every month equal to the year's extreme is marked, so
                // ties give several marks. Here the highest and lowest values differ, so a value
                // matches at most one of them.
                if (v && *v == *haut)
                    marques[r][c] = MarqueRecap::hautAnnee;
                else if (v && *v == *bas)
                    marques[r][c] = MarqueRecap::basAnnee;
            }
        }
    }
    return marques;
}
