/*
 * Groups quote rows by the date of their appointment: per year and month for rentaParMoisGroupe,
 * and as earliest and latest instants for periodeDevis. fenetreAnneesCompletes turns those
 * instants into a run of complete twelve-month years, over which moisLesPlusRentables totals
 * margins per calendar month. Quotes without an appointment date are skipped by every function.
 */
#include "services/rentabilite.h"

#include "services/analyse_outils.h"

#include <map>

QList<AnneeRenta> rentaParMoisGroupe(const SelectionDevis &lignes, const QLocale &locale)
{
    // std::greater makes both maps iterate from the highest key, giving years and months latest
    // first without a separate sort.
    std::map<int, std::map<int, LigneRenta, std::greater<int>>, std::greater<int>> parAnnee;
    for (const LigneDevis &l : lignes) {
        if (!l.devis->dateRdv)
            continue;
        const JourCivil jour = jourCivil(*l.devis->dateRdv);
        LigneRenta &ligne = parAnnee[jour.annee][jour.mois];
        ligne.nombre += 1;
        ligne.tempsMin += l.devis->tempsEstimeMin;
        ligne.montant += l.devis->montantAccepte.value_or(0);
        ligne.cout += l.devis->coutElements;
    }

    QList<AnneeRenta> resultat;
    for (auto &[annee, mois] : parAnnee) {
        AnneeRenta a;
        a.annee = annee;
        for (auto &[numero, ligne] : mois) {
            QString nom = locale.standaloneMonthName(numero, QLocale::LongFormat);
            // Only the first character is raised; the rest of the locale's name is kept as given.
            if (!nom.isEmpty())
                nom[0] = nom[0].toUpper();
            ligne.cle = nom;
            a.mois.append(std::move(ligne));
            a.numerosMois.append(numero);
        }
        resultat.append(std::move(a));
    }
    return resultat;
}

std::optional<BornesRdv> periodeDevis(const SelectionDevis &lignes)
{
    // Compared as instants; the first of equal instants is kept.
    EpoqueLocale epoque;
    const QDateTime *premiere = nullptr;
    const QDateTime *derniere = nullptr;
    qint64 msPremiere = 0;
    qint64 msDerniere = 0;
    for (const LigneDevis &l : lignes) {
        const std::optional<QDateTime> &date = l.devis->dateRdv;
        if (!date)
            continue;
        const qint64 ms = epoque.msecs(*date);
        if (!premiere || ms < msPremiere) {
            premiere = &*date;
            msPremiere = ms;
        }
        if (!derniere || ms > msDerniere) {
            derniere = &*date;
            msDerniere = ms;
        }
    }
    if (!premiere)
        return std::nullopt;
    return BornesRdv{*premiere, *derniere};
}

std::optional<FenetreAnnees> fenetreAnneesCompletes(const SelectionDevis &lignes)
{
    const std::optional<BornesRdv> bornes = periodeDevis(lignes);
    if (!bornes)
        return std::nullopt;

    const QDate premiere = bornes->premiere.date();
    QDate debut(premiere.year(), premiere.month(), 1);
    // The window starts on a 1st: an earliest date of 15 March 2020 starts it on 1 April 2020,
    // while 1 March 2020 starts it that day.
    if (premiere.day() != 1)
        debut = debut.addMonths(1);

    // Year n ends on the last day of the month before debut + 12 n months, at 00:00.
    auto finAnnee = [&debut](int n) { return debutDuJour(debut.addMonths(12 * n).addDays(-1)); };
    int k = 0;
    // With debut 1 April 2020 and a last appointment on 10 May 2022, year ends fall on 31 March
    // 2021 and 31 March 2022, both not after it, so k is 2.
    while (!(bornes->derniere < finAnnee(k + 1)))
        ++k;
    // Less than one complete year gives no window.
    if (k == 0)
        return std::nullopt;
    return FenetreAnnees{debutDuJour(debut), finAnnee(k), k};
}

QList<StatMoisCalendaire> moisLesPlusRentables(const SelectionDevis &lignes)
{
    const std::optional<FenetreAnnees> fenetre = fenetreAnneesCompletes(lignes);
    if (!fenetre)
        return {};

    QList<StatMoisCalendaire> resultat;
    for (int m = 1; m <= 12; ++m)
        resultat.append(StatMoisCalendaire{m, 0, fenetre->nbAnnees});
    EpoqueLocale epoque;
    const qint64 debut = epoque.msecs(fenetre->debut);
    const qint64 fin = epoque.msecs(fenetre->fin);
    for (const LigneDevis &l : lignes) {
        const std::optional<QDateTime> &date = l.devis->dateRdv;
        if (!date)
            continue;
        const qint64 ms = epoque.msecs(*date);
        // Both window bounds are included.
        if (ms < debut || ms > fin)
            continue;
        // The margin is the accepted amount less the element cost, so a quote with no accepted
        // amount subtracts its cost.
        resultat[jourCivil(*date).mois - 1].total += l.devis->montantAccepte.value_or(0) - l.devis->coutElements;
    }
    return resultat;
}
