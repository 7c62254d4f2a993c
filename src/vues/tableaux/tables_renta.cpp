/*
 * Turns the figures of profitability rows (count, minutes, amount, cost) into cell texts and into
 * numbers for comparison, then marks each column's highest and lowest values. Comparison values
 * are rounded the way the cells show them, so two rows that display the same figure tie.
 * ExtremesRenta collects each column's maximum and minimum and skips empty rows and any row left
 * out of the ranking, such as the month in progress. marquesRenta then marks the cells equal to
 * those extremes, using the extremes across all years first when they are given.
 * marquesMoisCalendaires marks the calendar months the same way, on totals and on averages.
 */
#include "vues/tableaux/tables_renta.h"

#include "services/format.h"

#include <cmath>

namespace {

double arrondi(double v)
{
    return double(std::llround(v));
}

} // namespace

std::optional<double> valeurComparaisonRenta(const LigneRenta &l, int colonne)
{
    // A row with no entries has no value to compare, so it never sets or takes an extreme.
    if (l.nombre == 0)
        return std::nullopt;
    switch (colonne) {
    case 1: return double(l.nombre);
    // Hours are rounded to one decimal, like the cell text: 95 minutes gives 1.583 hours, which
    // gives 15.83, then 16, then 1.6.
    case 2: return double(std::llround(double(l.tempsMin) / 60.0 * 10)) / 10.0;
    // Cents are rounded to whole units: 12345 gives 123, and 12350 gives 124, because llround
    // rounds halves away from zero.
    case 3: return arrondi(double(l.montant) / 100.0);
    case 4: return arrondi(double(l.cout) / 100.0);
    case 5: return arrondi(double(l.montant - l.cout) / 100.0);
    case 6:
        if (const std::optional<double> h = l.parHeure())
            return arrondi(*h);
        return std::nullopt;
    default: return std::nullopt;
    }
}

QString texteCelluleRenta(const LigneRenta &l, int colonne)
{
    if (colonne == 0)
        return l.cle;
    // An empty row shows a count of 0 and a dash in every figure column.
    if (l.nombre == 0)
        return colonne == 1 ? QStringLiteral("0") : QStringLiteral("-");
    switch (colonne) {
    case 1: return QString::number(l.nombre);
    case 2: return QString::number(double(l.tempsMin) / 60.0, 'f', 1);
    case 3: return formaterCentimesEntier(l.montant);
    case 4: return formaterCentimesEntier(l.cout);
    case 5: return formaterCentimesEntier(l.montant - l.cout);
    case 6:
        if (const std::optional<double> h = l.parHeure())
            return formaterCentimesEntier(std::llround(*h * 100)) + QStringLiteral("/h");
        return QStringLiteral("—");
    default: return {};
    }
}

SensColonne sensColonneRenta(int colonne)
{
    switch (colonne) {
    case 2: return SensColonne::neutre;          // hours: more time is neither better nor worse
    case 4: return SensColonne::plusBasMeilleur; // cost of items
    default: return SensColonne::plusHautMeilleur;
    }
}

void ExtremesRenta::ajouter(const LigneRenta &ligne)
{
    // The first value found in a column sets both the high and the low; later values can only
    // widen them.
    for (int c = 1; c < kColonnesRenta; ++c) {
        if (const std::optional<double> v = valeurComparaisonRenta(ligne, c)) {
            haut[c] = haut[c] ? std::max(*haut[c], *v) : *v;
            bas[c] = bas[c] ? std::min(*bas[c], *v) : *v;
        }
    }
}

ExtremesRenta extremesRenta(const QList<LigneRenta> &lignes, std::optional<qsizetype> horsClassement)
{
    ExtremesRenta e;
    for (qsizetype r = 0; r < lignes.size(); ++r) {
        // With no row left out, the optional is empty, so every row counts.
        if (r != horsClassement)
            e.ajouter(lignes.at(r));
    }
    return e;
}

std::optional<qsizetype> rangMoisEnCours(const AnneeRenta &annee, std::optional<QDate> enCours)
{
    if (!enCours || annee.annee != enCours->year())
        return std::nullopt;
    const qsizetype rang = annee.numerosMois.indexOf(enCours->month());
    // numerosMois maps rows to month numbers; the rank found must also point to an existing row in
    // mois.
    if (rang < 0 || rang >= annee.mois.size())
        return std::nullopt;
    return rang;
}

ExtremesRenta extremesRenta(const QList<AnneeRenta> &annees, std::optional<QDate> enCours)
{
    ExtremesRenta e;
    for (const AnneeRenta &a : annees) {
        const std::optional<qsizetype> exclu = rangMoisEnCours(a, enCours);
        for (qsizetype r = 0; r < a.mois.size(); ++r) {
            if (r != exclu)
                e.ajouter(a.mois.at(r));
        }
    }
    return e;
}

QList<MarquesLigneRenta> marquesRenta(const QList<LigneRenta> &lignes, const ExtremesRenta *global,
                                      std::optional<qsizetype> horsClassement)
{
    const ExtremesRenta local = extremesRenta(lignes, horsClassement);
    QList<MarquesLigneRenta> marques(lignes.size(), MarquesLigneRenta{});
    for (int r = 0; r < lignes.size(); ++r) {
        if (r == horsClassement)
            continue;
        for (int c = 1; c < kColonnesRenta; ++c) {
            if (sensColonneRenta(c) == SensColonne::neutre)
                continue;
            const std::optional<double> v = valeurComparaisonRenta(lignes.at(r), c);
            if (!v)
                continue;
            // The extreme across all years takes precedence over the year's own.
            if (global && global->haut[c] && *global->haut[c] != *global->bas[c]) {
                if (*v == *global->haut[c]) {
                    marques[r][c] = MarqueRenta::hautGlobal;
                    continue;
                }
                if (*v == *global->bas[c]) {
                    marques[r][c] = MarqueRenta::basGlobal;
                    continue;
                }
            }
            // Several rows can share an extreme, and each of them is marked.
            if (local.haut[c] && *local.haut[c] != *local.bas[c]) {
                if (*v == *local.haut[c])
                    marques[r][c] = MarqueRenta::haut;
                else if (*v == *local.bas[c])
                    marques[r][c] = MarqueRenta::bas;
            }
        }
    }
    return marques;
}

MarquesMoisCalendaires marquesMoisCalendaires(const QList<StatMoisCalendaire> &mois)
{
    MarquesMoisCalendaires m;
    std::optional<Centimes> hautT, basT, hautM, basM;
    for (const StatMoisCalendaire &s : mois) {
        // Months with a zero total take no part in either extreme.
        if (s.total == 0)
            continue;
        hautT = hautT ? std::max(*hautT, s.total) : s.total;
        basT = basT ? std::min(*basT, s.total) : s.total;
        hautM = hautM ? std::max(*hautM, s.moyenne()) : s.moyenne();
        basM = basM ? std::min(*basM, s.moyenne()) : s.moyenne();
    }
    for (const StatMoisCalendaire &s : mois) {
        if (s.total == 0 || s.mois < 1 || s.mois > 12)
            continue;
        const size_t i = size_t(s.mois - 1);
        // These dereferences hold because a month with a non-zero total was already counted in the
        // first loop. Equal extremes leave every mark at 0.
        if (*hautT != *basT)
            m.total[i] = s.total == *hautT ? 1 : (s.total == *basT ? -1 : 0);
        if (*hautM != *basM)
            m.moyenne[i] = s.moyenne() == *hautM ? 1 : (s.moyenne() == *basM ? -1 : 0);
    }
    return m;
}
