/*
 * Groups quote rows by the year and month of their appointment into recap totals, and picks out
 * rows whose appointment year falls outside the band of well-filled years. Both functions skip
 * rows with no appointment date. agregerRecap orders years and months latest first.
 * devisDatesAberrantes works out one year per row, counts rows per year, then filters the rows
 * against the band found from those counts.
 */
#include "services/analyse.h"

#include "services/analyse_outils.h"

#include <QHash>

#include <map>

RecapAgrege agregerRecap(const QList<LigneDevis> &lignes)
{
    RecapAgrege recap;
    // Descending keys: latest year first, December first within a year.
    std::map<int, std::map<int, TotalRecap, std::greater<int>>, std::greater<int>> parAnnee;

    for (const LigneDevis &l : lignes) {
        if (!l.devis->dateRdv)
            continue;
        const JourCivil jour = jourCivil(*l.devis->dateRdv);
        parAnnee[jour.annee][jour.mois].ajouter(l.devis);
        // The overall total takes only dated rows, the same rows as the months, so it equals the
        // sum of the year totals.
        recap.total.ajouter(l.devis);
    }

    recap.annees.reserve(qsizetype(parAnnee.size()));
    for (const auto &[annee, mois] : parAnnee) {
        AnneeRecap a;
        a.annee = annee;
        for (const auto &[numero, total] : mois) {
            // Each year total is the sum of its month totals; months are appended in descending
            // order, December first.
            a.total.absorber(total);
            a.mois.append(MoisRecap{numero, total});
        }
        recap.annees.append(std::move(a));
    }
    return recap;
}

QList<LigneDevis> devisDatesAberrantes(const QList<LigneDevis> &lignes)
{
    QHash<int, int> parAnnee;
    // Years are stored by row index, parallel to lignes; undated rows keep 0 but are never
    // selected, because the final filter also requires a date.
    QList<int> annees(lignes.size(), 0);
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const Devis &d = lignes[i].devis;
        if (!d.dateRdv)
            continue;
        annees[i] = jourCivil(*d.dateRdv).annee;
        ++parAnnee[annees[i]];
    }

    // Populated years hold more than 15 quotes.
    std::optional<int> min;
    std::optional<int> max;
    for (auto it = parAnnee.cbegin(); it != parAnnee.cend(); ++it) {
        // Only years with more than 15 quotes can set the band's ends; a year with exactly 15 does
        // not.
        if (it.value() <= 15)
            continue;
        if (!min || it.key() < *min)
            min = it.key();
        if (!max || it.key() > *max)
            max = it.key();
    }
    // With no well-filled year there is no band, so nothing is flagged.
    if (!min)
        return {};

    // Extend through neighbouring years that hold at least one quote.
    int bas = *min;
    // Example: counts {2019: 1, 2020: 20, 2021: 30, 2023: 2} give min 2020 and max 2021; bas
    // extends to 2019, haut stops at 2021 because 2022 is empty, so the 2023 rows are flagged.
    while (parAnnee.contains(bas - 1))
        --bas;
    int haut = *max;
    while (parAnnee.contains(haut + 1))
        ++haut;

    QList<LigneDevis> resultat;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const Devis &d = lignes[i].devis;
        // Rows whose date was marked validated are never flagged, even outside the band.
        if (d.dateRdv && !d.dateRdvValidee && (annees[i] < bas || annees[i] > haut))
            resultat.append(lignes[i]);
    }
    return resultat;
}
