#pragma once

#include "modeles/statistiques.h"
#include "modeles/tables.h"

#include <QDateTime>
#include <QList>

// The payment follow-up: each accepted quote with what is paid and due on the day of `maintenant`.
struct LigneSuiviPaiement {
    DevisAvecPaiements devis;
    BilanPaiement bilan;

    bool operator==(const LigneSuiviPaiement &) const = default;
};

struct SuiviPaiements {
    QList<LigneSuiviPaiement> lignes;
    // The sum of the balances due, over the quotes with at least one payment recorded (made or planned).
    Centimes resteDuTotal = 0;
    // Accepted quotes with no payment recorded at all: a practice that does not track payments
    // here is not owed their whole amount.
    int nbSansPaiement = 0;
    Centimes montantSansPaiement = 0;
};

// No payment made or planned was ever recorded for this quote.
bool aucunPaiementEnregistre(const LigneSuiviPaiement &ligne);

// Overdue first, then partly paid, pending, paid; within a status by the earliest unpaid due date,
// quotes without one after those with one, otherwise in delivery order.
SuiviPaiements calculerSuiviPaiements(const QList<DevisAvecPaiements> &devis, const QDateTime &maintenant);

// Where a payment status stands in that order (0 first).
int rangStatutPaiement(StatutPaiement statut);
