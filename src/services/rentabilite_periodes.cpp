#include "services/rentabilite.h"

#include "services/analyse_outils.h"

#include <map>

QList<AnneeRenta> rentaParMoisGroupe(const QList<LigneDevis> &lignes, const QLocale &locale)
{
    std::map<int, std::map<int, LigneRenta, std::greater<int>>, std::greater<int>> parAnnee;
    for (const LigneDevis &l : lignes) {
        if (!l.devis.dateRdv)
            continue;
        const QDate jour = l.devis.dateRdv->date();
        LigneRenta &ligne = parAnnee[jour.year()][jour.month()];
        ligne.nombre += 1;
        ligne.tempsMin += l.devis.tempsEstimeMin;
        ligne.montant += l.devis.montantAccepte.value_or(0);
        ligne.cout += l.devis.coutElements;
    }

    QList<AnneeRenta> resultat;
    for (auto &[annee, mois] : parAnnee) {
        AnneeRenta a;
        a.annee = annee;
        for (auto &[numero, ligne] : mois) {
            QString nom = locale.standaloneMonthName(numero, QLocale::LongFormat);
            if (!nom.isEmpty())
                nom[0] = nom[0].toUpper();
            ligne.cle = nom;
            a.mois.append(std::move(ligne));
        }
        resultat.append(std::move(a));
    }
    return resultat;
}

std::optional<BornesRdv> periodeDevis(const QList<LigneDevis> &lignes)
{
    std::optional<BornesRdv> bornes;
    for (const LigneDevis &l : lignes) {
        const std::optional<QDateTime> &date = l.devis.dateRdv;
        if (!date)
            continue;
        if (!bornes) {
            bornes = BornesRdv{*date, *date};
            continue;
        }
        if (*date < bornes->premiere)
            bornes->premiere = *date;
        if (bornes->derniere < *date)
            bornes->derniere = *date;
    }
    return bornes;
}

std::optional<FenetreAnnees> fenetreAnneesCompletes(const QList<LigneDevis> &lignes)
{
    const std::optional<BornesRdv> bornes = periodeDevis(lignes);
    if (!bornes)
        return std::nullopt;

    const QDate premiere = bornes->premiere.date();
    QDate debut(premiere.year(), premiere.month(), 1);
    if (premiere.day() != 1)
        debut = debut.addMonths(1);

    // Year n ends on the last day of the month before debut + 12 n months, at 00:00.
    auto finAnnee = [&debut](int n) { return debutDuJour(debut.addMonths(12 * n).addDays(-1)); };
    int k = 0;
    while (!(bornes->derniere < finAnnee(k + 1)))
        ++k;
    if (k == 0)
        return std::nullopt;
    return FenetreAnnees{debutDuJour(debut), finAnnee(k), k};
}

QList<StatMoisCalendaire> moisLesPlusRentables(const QList<LigneDevis> &lignes)
{
    const std::optional<FenetreAnnees> fenetre = fenetreAnneesCompletes(lignes);
    if (!fenetre)
        return {};

    QList<StatMoisCalendaire> resultat;
    for (int m = 1; m <= 12; ++m)
        resultat.append(StatMoisCalendaire{m, 0, fenetre->nbAnnees});
    for (const LigneDevis &l : lignes) {
        const std::optional<QDateTime> &date = l.devis.dateRdv;
        if (!date || *date < fenetre->debut || fenetre->fin < *date)
            continue;
        resultat[date->date().month() - 1].total += l.devis.montantAccepte.value_or(0) - l.devis.coutElements;
    }
    return resultat;
}
