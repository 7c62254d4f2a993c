/*
 * Computes statistics from quotes already in memory. calculer walks any list once through an
 * accessor, so calculerStats takes plain quotes or joined lines alike. In that pass it fills the
 * counts by status and band, the months keyed by appointment date, the procedure counts and the
 * decision delays. Afterwards it sorts the months and procedures, and derives the median delay and
 * the two rates. calculerStatsProvenance groups patients by origin and sums their accepted
 * amounts.
 */
#include "services/analyse.h"

#include "modeles/actes.h"
#include "modeles/provenance.h"
#include "services/analyse_outils.h"
#include "services/index_libelles.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <map>

namespace {

// Counts procedure labels in order of first appearance.
class CompteurActes
{
public:
    void ajouter(const QString &texte)
    {
        // The callback receives the index of each label found in the text. The count list grows on
        // demand: a label first met at index 5 resizes the list to 6, filling new slots with
        // zeros.
        m_index.pourChaque(texte, [this](int i) {
            if (i >= m_nombres.size())
                m_nombres.resize(i + 1, 0);
            ++m_nombres[i];
        });
    }

    // Most frequent first; equal counts keep the order in which the labels were first met.
    QList<StatActe> resultat()
    {
        QList<StatActe> actes;
        actes.reserve(m_nombres.size());
        for (qsizetype i = 0; i < m_nombres.size(); ++i)
            actes.append(StatActe{m_index.libelles().at(i), m_nombres.at(i)});
        // stable_sort keeps first-met order among equal counts, which the ordering of parActe
        // relies on.
        std::stable_sort(actes.begin(), actes.end(),
                         [](const StatActe &a, const StatActe &b) { return a.nombre > b.nombre; });
        return actes;
    }

private:
    IndexLibelles m_index;
    QList<int> m_nombres;
};

template <typename Liste, typename Acces>
StatsTableau calculer(const Liste &liste, Acces devisDe)
{
    StatsTableau s;
    EpoqueLocale epoque;
    QList<qint64> delais;
    // Months by year * 12 + month - 1, which orders them in time.
    QHash<qint64, qsizetype> indexMois;
    // Months in the order they are first met. The list is sorted by key after the loop.
    QList<std::pair<qint64, StatMois>> mois;
    CompteurActes actes;

    for (const auto &element : liste) {
        const Devis &d = devisDe(element);
        const int tranche = trancheMontant(d.montantDevis);
        ++s.devisParTranche[tranche];
        switch (statut(d)) {
        case StatutDevis::enAttente:
            ++s.nbEnAttente;
            break;
        case StatutDevis::accepte:
            ++s.nbAcceptes;
            ++s.acceptesParTranche[tranche];
            // statut returns accepte or partiel only when montantAccepte has a value, so the
            // dereference is backed by the switch.
            s.totalAccepte += *d.montantAccepte;
            break;
        case StatutDevis::partiel:
            ++s.nbPartiels;
            ++s.acceptesParTranche[tranche];
            s.totalAccepte += *d.montantAccepte;
            break;
        case StatutDevis::refuse:
            ++s.nbRefuses;
            ++s.refusesParTranche[tranche];
            break;
        }
        if (d.dateRdv && d.dateAccord)
            delais.append(epoque.jours(*d.dateRdv, *d.dateAccord));
        if (d.dateRdv) {
            const JourCivil jour = jourCivil(*d.dateRdv);
            // Month 3 of year 10 gives 10 * 12 + 2 = 122. Consecutive months get consecutive keys,
            // so sorting the keys sorts the months in time.
            const qint64 cle = qint64(jour.annee) * 12 + jour.mois - 1;
            auto it = indexMois.constFind(cle);
            if (it == indexMois.constEnd()) {
                // The month is met for the first time: the hash records its position in mois, and
                // its line starts at the first day of that month.
                it = indexMois.insert(cle, mois.size());
                mois.append({cle, StatMois{debutDuJour(QDate(jour.annee, jour.mois, 1)), 0, 0}});
            }
            StatMois &m = mois[*it].second;
            m.propose += d.montantDevis;
            m.accepte += d.montantAccepte.value_or(0);
        }
        // Undated quotes still count in the procedures, bands, statuses and totals.
        actes.ajouter(d.actes);
        s.totalPropose += d.montantDevis;
    }

    s.nombreDevis = int(liste.size());
    std::sort(mois.begin(), mois.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    s.parMois.reserve(mois.size());
    for (auto &m : mois)
        s.parMois.append(std::move(m.second));
    s.parActe = actes.resultat();
    s.delaiMedianJours = mediane(std::move(delais));
    // Pending quotes are left out. 3 accepted, 1 partial and 4 refused give 4 / 8 = 0.5.
    const int decides = s.nbAcceptes + s.nbPartiels + s.nbRefuses;
    if (decides > 0)
        s.tauxAcceptation = double(s.nbAcceptes + s.nbPartiels) / decides;
    // Measured by amount, not by count, so a partial acceptance lowers this rate but not the
    // acceptance rate.
    if (s.totalPropose != 0)
        s.tauxTransformation = double(s.totalAccepte) / double(s.totalPropose);
    return s;
}

} // namespace

StatsTableau calculerStats(const QList<Devis> &devis)
{
    return calculer(devis, [](const Devis &d) -> const Devis & { return d; });
}

StatsTableau calculerStats(const QList<LigneDevis> &lignes)
{
    return calculer(lignes, [](const LigneDevis &l) -> const Devis & { return l.devis; });
}

std::optional<double> mediane(QList<qint64> valeurs)
{
    if (valeurs.isEmpty())
        return std::nullopt;
    const qsizetype n = valeurs.size();
    // nth_element puts the value of rank n/2 at milieu, with nothing larger before it and nothing
    // smaller after it.
    const auto milieu = valeurs.begin() + n / 2;
    std::nth_element(valeurs.begin(), milieu, valeurs.end());
    if (n % 2 == 1)
        return double(*milieu);
    // The lower middle is the largest value of the lower half.
    const qint64 bas = *std::max_element(valeurs.begin(), milieu);
    // For {4, 1, 3, 2}, milieu holds 3 and the largest of the lower half is 2, so the median is
    // 2.5.
    return (double(bas) + double(*milieu)) / 2.0;
}

StatsProvenance calculerStatsProvenance(const QList<GroupePatient> &groupes)
{
    // Index 0 to 5: the origins in their order; 6: none.
    constexpr int kAucune = int(toutesLesProvenances.size());
    // One slot per origin plus the slot for none, so each patient finds its line without a search.
    std::array<StatProvenance, kAucune + 1> parOrigine{};
    QList<int> ordre; // origins in order of first appearance

    for (const GroupePatient &g : groupes) {
        const std::optional<Provenance> p = provenanceDepuisCode(g.patient->provenance);
        const int i = p ? int(*p) : kAucune;
        StatProvenance &ligne = parOrigine[i];
        // The first patient of an origin fixes the line's origin and its place in first-appearance
        // order. The stable sort keeps that order for ties.
        if (ligne.nbPatients == 0) {
            ligne.provenance = p;
            ordre.append(i);
        }
        ++ligne.nbPatients;
        for (const Devis &d : g.devis) {
            // Refused quotes (zero) and pending ones add nothing. Partial acceptances add the
            // amount actually accepted.
            if (d.montantAccepte && *d.montantAccepte != 0)
                ligne.caAccepte += *d.montantAccepte;
        }
    }

    StatsProvenance resultat;
    // Counts every patient, including those without a recognised origin.
    resultat.nbPatients = int(groupes.size());
    for (int i : ordre)
        resultat.lignes.append(parOrigine[i]);
    std::stable_sort(resultat.lignes.begin(), resultat.lignes.end(),
                     [](const StatProvenance &a, const StatProvenance &b) { return a.nbPatients > b.nbPatients; });
    return resultat;
}
