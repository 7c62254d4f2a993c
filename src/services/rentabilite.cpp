/*
 * Computes profitability tables over quote rows, adding each quote's count, estimated minutes,
 * accepted amount and element cost into LigneRenta lines through crediter. Per-procedure lines
 * come from agregerParActe. trierStable then orders them from highest to lowest key, keeping input
 * order among ties, and they are cut to a limit. Amount bands and age bands use fixed slots filled
 * in band order.
 */
#include "services/rentabilite.h"

#include "modeles/actes.h"
#include "modeles/statistiques.h"
#include "modeles/statut.h"
#include "services/analyse_outils.h"
#include "services/index_libelles.h"

#include <QHash>

#include <algorithm>

namespace {

// A quote without an accepted amount adds 0 to the amount but still counts its time and cost.
void crediter(LigneRenta &ligne, const Devis &d)
{
    ligne.nombre += 1;
    ligne.tempsMin += d.tempsEstimeMin;
    ligne.montant += d.montantAccepte.value_or(0);
    ligne.cout += d.coutElements;
}

// One line per procedure label, in order of first appearance. A quote credits each of its
// labels with its whole amounts, twice for a label listed twice.
template <typename Lignes, typename Filtre>
QList<LigneRenta> agregerParActe(const Lignes &lignes, Filtre garder)
{
    QList<LigneRenta> resultat;
    IndexLibelles index;
    for (const LigneDevis &l : lignes) {
        if (l.devis->actes.isEmpty() || !garder(l.devis))
            continue;
        // A label seen for the first time has an index equal to the current size and gets a new
        // line; an index already present credits the existing line.
        index.pourChaque(l.devis->actes, [&](int i) {
            if (i == resultat.size())
                resultat.append(LigneRenta{index.libelles().at(i), 0, 0, 0, 0});
            crediter(resultat[i], l.devis);
        });
    }
    return resultat;
}

bool tout(const Devis &)
{
    return true;
}

template <typename Cle>
void trierStable(QList<LigneRenta> &lignes, Cle cle)
{
    // Each key is computed once and sorted with its position, then lines move into place; keys 3,
    // 5, 3 give the second line, then the first, then the third.
    QList<std::pair<double, qsizetype>> cles;
    cles.reserve(lignes.size());
    for (qsizetype i = 0; i < lignes.size(); ++i)
        cles.append({cle(lignes[i]), i});
    std::stable_sort(cles.begin(), cles.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<LigneRenta> triees;
    triees.reserve(lignes.size());
    for (const auto &c : cles)
        triees.append(std::move(lignes[c.second]));
    lignes = std::move(triees);
}

int trancheAge(int age)
{
    // Age 49 falls in band 1 and 50 in band 2.
    if (age <= 29)
        return 0;
    if (age <= 49)
        return 1;
    if (age <= 69)
        return 2;
    return 3;
}

} // namespace

bool estRentable(const Devis &devis)
{
    // A won quote with zero estimated minutes is still excluded.
    return devis.tempsEstimeMin >= 1 && estGagne(statut(devis));
}

QList<LigneDevis> devisRentables(const QList<LigneDevis> &lignes)
{
    QList<LigneDevis> resultat;
    resultat.reserve(lignes.size());
    for (const LigneDevis &l : lignes) {
        if (estRentable(l.devis))
            resultat.append(l);
    }
    return resultat;
}

namespace {

QList<LigneRenta> classerParHeure(QList<LigneRenta> lignes, std::optional<qsizetype> limite)
{
    // A line without a rate takes the key -1, so it sorts below every line whose rate is above -1.
    trierStable(lignes, [](const LigneRenta &l) { return l.parHeure().value_or(-1.0); });
    // A negative limit clamps to 0 and empties the list; nullopt keeps every line.
    if (limite && lignes.size() > std::max<qsizetype>(*limite, 0))
        lignes.resize(std::max<qsizetype>(*limite, 0));
    return lignes;
}

} // namespace

QList<LigneRenta> rentaParActe(const SelectionDevis &lignes, std::optional<qsizetype> limite)
{
    return classerParHeure(agregerParActe(lignes, tout), limite);
}

QList<LigneRenta> rentaParActeRentables(const QList<LigneDevis> &lignes, std::optional<qsizetype> limite)
{
    return classerParHeure(agregerParActe(lignes, estRentable), limite);
}

QList<LigneRenta> actesChronophages(const SelectionDevis &lignes)
{
    QList<LigneRenta> resultat = agregerParActe(lignes, tout);
    trierStable(resultat, [](const LigneRenta &l) { return double(l.tempsMin); });
    if (resultat.size() > 12)
        resultat.resize(12);
    return resultat;
}

QString libelleTrancheMontant(int tranche)
{
    switch (tranche) {
    case 0: return QStringLiteral("0–1000 €");
    case 1: return QStringLiteral("1000–2500 €");
    case 2: return QStringLiteral("2500–5000 €");
    default: return QStringLiteral("> 5000 €");
    }
}

QList<LigneRenta> rentaParTranche(const SelectionDevis &lignes)
{
    QList<LigneRenta> resultat;
    for (int t = 0; t < kNombreTranches; ++t)
        resultat.append(LigneRenta{libelleTrancheMontant(t), 0, 0, 0, 0});
    // The band is chosen from the quoted amount, not the accepted one.
    for (const LigneDevis &l : lignes)
        crediter(resultat[trancheMontant(l.devis->montantDevis)], l.devis);
    return resultat;
}

std::optional<int> ageDe(const std::optional<QDateTime> &naissance, const QDate &reference)
{
    if (!naissance)
        return std::nullopt;
    const JourCivil n = jourCivil(*naissance);
    const JourCivil r = jourCivil(reference);
    // One year is taken off while the birthday has not come yet: born 15 June 1990, on 14 June
    // 2020 the age is 29.
    int age = r.annee - n.annee;
    if (r.mois < n.mois || (r.mois == n.mois && r.jour < n.jour))
        --age;
    return age;
}

QList<LigneRenta> rentaParAge(const SelectionDevis &lignes, const QDate &reference,
                              const std::array<QString, kNombreTranchesAge> &libellesTranches,
                              const QString &ageInconnu)
{
    std::array<LigneRenta, kNombreTranchesAge + 1> parTranche{};
    for (int t = 0; t < kNombreTranchesAge; ++t)
        parTranche[t].cle = libellesTranches[t];
    // A slot after the bands collects quotes whose patient has no birth date.
    parTranche[kNombreTranchesAge].cle = ageInconnu;

    for (const LigneDevis &l : lignes) {
        const std::optional<int> age = ageDe(l.patient->dateNaissance, reference);
        crediter(parTranche[age ? trancheAge(*age) : kNombreTranchesAge], l.devis);
    }

    QList<LigneRenta> resultat;
    // Empty bands are dropped, so positions in the result need not match band numbers.
    for (const LigneRenta &ligne : parTranche) {
        if (ligne.nombre > 0)
            resultat.append(ligne);
    }
    return resultat;
}
