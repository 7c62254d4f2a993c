#pragma once

#include "modeles/tables.h"

#include <optional>

// The order is the enumeration's index; views and statistics iterate on it.
enum class StatutDevis { enAttente = 0, accepte = 1, partiel = 2, refuse = 3 };

enum class StatutPaiement { enAttente = 0, partiel = 1, paye = 2, enRetard = 3 };

// Derived from the two amounts only: nothing else enters a quote's status.
StatutDevis statutDe(const std::optional<Centimes> &montantAccepte, Centimes montantDevis);
StatutDevis statut(const Devis &devis);

// Accepted or partly accepted.
inline bool estGagne(StatutDevis s) { return s == StatutDevis::accepte || s == StatutDevis::partiel; }

// Whole days from dateRdv to dateAccord, truncated toward zero; none when a date is missing.
std::optional<qint64> delaiJours(const Devis &devis);

// Whole days between two date-times: the difference truncated toward zero.
qint64 joursEntre(const QDateTime &debut, const QDateTime &fin);
