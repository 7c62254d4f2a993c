/*
 * Builds the payment follow-up: each quote gets its balance from bilanPaiement as of maintenant.
 * Its remainder goes to one of two totals, depending on whether any payment was recorded. The
 * lines are then stably sorted by status rank and next due date.
 */
#include "services/suivi_paiements.h"

#include "services/analyse.h"

#include <algorithm>

int rangStatutPaiement(StatutPaiement statut)
{
    switch (statut) {
    case StatutPaiement::enRetard: return 0;
    case StatutPaiement::partiel: return 1;
    case StatutPaiement::enAttente: return 2;
    case StatutPaiement::paye: return 3;
    }
    // Reached only for a value outside the four listed, which then sorts after paid.
    return 4;
}

bool aucunPaiementEnregistre(const LigneSuiviPaiement &ligne)
{
    return ligne.devis.paiements.isEmpty();
}

SuiviPaiements calculerSuiviPaiements(const QList<DevisAvecPaiements> &devis, const QDateTime &maintenant)
{
    SuiviPaiements suivi;
    suivi.lignes.reserve(devis.size());
    for (const DevisAvecPaiements &d : devis) {
        LigneSuiviPaiement l{d, bilanPaiement(d.devis->montantAccepte.value_or(0), d.paiements, maintenant)};
        if (aucunPaiementEnregistre(l)) {
            ++suivi.nbSansPaiement;
            suivi.montantSansPaiement += l.bilan.restant;
        } else {
            suivi.resteDuTotal += l.bilan.restant;
        }
        suivi.lignes.append(std::move(l));
    }
    // "No due date" compares equal to any date; placing those quotes after the dated ones of their
    // status keeps the order a strict one, as sorting needs.
    std::stable_sort(suivi.lignes.begin(), suivi.lignes.end(), [](const LigneSuiviPaiement &a, const LigneSuiviPaiement &b) {
        const int ra = rangStatutPaiement(a.bilan.statut);
        const int rb = rangStatutPaiement(b.bilan.statut);
        if (ra != rb)
            return ra < rb;
        const auto &ea = a.bilan.prochaineEcheance;
        const auto &eb = b.bilan.prochaineEcheance;
        if (ea.has_value() != eb.has_value())
            return ea.has_value();
        // When both are dated, the earlier comes first; when both are undated the result is false
        // either way, so the stable sort keeps them in delivery order.
        return ea && *ea < *eb;
    });
    return suivi;
}
