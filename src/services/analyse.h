#pragma once

#include "modeles/statistiques.h"
#include "modeles/tables.h"

#include <QDateTime>
#include <QList>

#include <optional>

// Statistics over the quotes that a view passes in. Pure functions: no database, no clock.

// Counts, sums, rates, bands, months and procedures of the quotes, in one pass.
StatsTableau calculerStats(const QList<Devis> &devis);
StatsTableau calculerStats(const QList<LigneDevis> &lignes);

// Median of the values; none for an empty list.
std::optional<double> mediane(QList<qint64> valeurs);

// Patients and accepted revenue per origin.
StatsProvenance calculerStatsProvenance(const QList<GroupePatient> &groupes);

// Grand total, years (latest first) and months (December first) of the dated quotes.
RecapAgrege agregerRecap(const QList<LigneDevis> &lignes);

// Quotes whose appointment year lies outside the practice's active years, in input order.
QList<LigneDevis> devisDatesAberrantes(const QList<LigneDevis> &lignes);

// Paid, still due, status and next due date of an accepted quote on the day of `maintenant`.
BilanPaiement bilanPaiement(Centimes attendu, const QList<Paiement> &paiements, const QDateTime &maintenant);
