/*
 * Sums what has been paid towards one expected amount. It also finds the earliest unpaid scheduled
 * date and whether any such date falls before today, then derives the remaining amount and a
 * status.
 */
#include "services/analyse.h"

#include "services/analyse_outils.h"

#include <algorithm>

BilanPaiement bilanPaiement(Centimes attendu, const QList<Paiement> &paiements, const QDateTime &maintenant)
{
    BilanPaiement bilan;
    // Compared with the start of today, so a payment due today is not yet late.
    const QDateTime aujourdhui = debutDuJour(maintenant.date());
    bool enRetard = false;

    for (const Paiement &p : paiements) {
        if (p.datePaiement) {
            bilan.paye += p.montant;
            continue;
        }
        if (!p.datePrevue)
            continue;
        if (*p.datePrevue < aujourdhui)
            enRetard = true;
        if (!bilan.prochaineEcheance || *p.datePrevue < *bilan.prochaineEcheance)
            bilan.prochaineEcheance = p.datePrevue;
    }

    // Clamped to [0, attendu]; an expected amount of 0 or less leaves nothing due.
    bilan.restant = std::max<Centimes>(0, std::min(attendu - bilan.paye, attendu));

    // Paid in full wins over late. For example, 10 000 expected, 4 000 paid and one overdue entry
    // give enRetard with 6 000 remaining.
    if (attendu >= 1 && bilan.paye >= attendu)
        bilan.statut = StatutPaiement::paye;
    else if (enRetard)
        bilan.statut = StatutPaiement::enRetard;
    else if (bilan.paye < 1)
        bilan.statut = StatutPaiement::enAttente;
    else
        bilan.statut = StatutPaiement::partiel;
    return bilan;
}
