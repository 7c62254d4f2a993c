/*
 * Declares the result types of the statistics, all amounts in Centimes and every type compared by
 * value through a defaulted ==. StatsTableau is the dashboard summary, with lists per month and
 * per procedure. StatsProvenance counts per origin. The recap is a tree of TotalRecap sums: grand
 * total, then years, then months. BilanPaiement holds a payment balance. trancheMontant maps a
 * quote amount to one of four bands, and that band indexes the per-band arrays.
 */
#pragma once

#include "modeles/provenance.h"
#include "modeles/statut.h"
#include "modeles/tables.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// Amount bands of a quote by montantDevis: under 1 000 €, to 2 500 €, to 5 000 €, 5 000 € and more.
inline constexpr int kNombreTranches = 4;
// Lower bounds of bands 1 to 3 in cents, ascending. Band 0 has no lower bound.
inline constexpr std::array<Centimes, kNombreTranches - 1> kLimitesTranches = {100000, 250000, 500000};

inline int trancheMontant(Centimes montantDevis)
{
    int tranche = 0;
    // Walks the ascending limits. 250 000 passes 100 000 and 250 000 but not 500 000, so it lands
    // in band 2. A zero or negative amount stays in band 0.
    while (tranche < kNombreTranches - 1 && montantDevis >= kLimitesTranches[tranche])
        ++tranche;
    return tranche;
}

struct StatMois {
    QDateTime mois; // first day of the month, 00:00 local
    Centimes propose = 0;
    Centimes accepte = 0;

    bool operator==(const StatMois &) const = default;
};

struct StatActe {
    QString libelle;
    int nombre = 0;

    bool operator==(const StatActe &) const = default;
};

struct StatsTableau {
    int nombreDevis = 0;
    Centimes totalPropose = 0;
    Centimes totalAccepte = 0;
    // Share of decided quotes that were won, from 0 to 1. It stays 0 when no quote is decided, so
    // there is no division by zero.
    double tauxAcceptation = 0;
    // Accepted amount over proposed amount. It stays 0 when nothing was proposed.
    double tauxTransformation = 0;
    std::optional<double> delaiMedianJours;
    int nbEnAttente = 0;
    int nbAcceptes = 0;
    int nbPartiels = 0;
    int nbRefuses = 0;
    // Indexed by trancheMontant, so each array has one slot per band.
    std::array<int, kNombreTranches> devisParTranche{};
    std::array<int, kNombreTranches> acceptesParTranche{};
    std::array<int, kNombreTranches> refusesParTranche{};
    QList<StatMois> parMois;  // oldest first
    QList<StatActe> parActe;  // most frequent first

    bool operator==(const StatsTableau &) const = default;
};

struct StatProvenance {
    std::optional<Provenance> provenance; // none: empty or unrecognised origin
    int nbPatients = 0;
    Centimes caAccepte = 0;

    bool operator==(const StatProvenance &) const = default;
};

struct StatsProvenance {
    QList<StatProvenance> lignes; // most patients first
    int nbPatients = 0;

    bool operator==(const StatsProvenance &) const = default;
};

// Six sums over quotes; the recap builds months, years and the grand total from them.
struct TotalRecap {
    qint64 nombre = 0;
    Centimes emis = 0;
    Centimes facture = 0;
    // Amount of the quotes still awaiting a decision, at their proposed value.
    Centimes attente = 0;
    Centimes coutElements = 0;
    // Estimated minutes of won quotes only.
    qint64 tempsMin = 0;

    void ajouter(const Devis &devis);
    void absorber(const TotalRecap &autre);
    bool operator==(const TotalRecap &) const = default;
};

struct MoisRecap {
    int mois = 0; // 1 to 12
    TotalRecap total;

    bool operator==(const MoisRecap &) const = default;
};

struct AnneeRecap {
    int annee = 0;
    TotalRecap total;
    QList<MoisRecap> mois; // December first

    bool operator==(const AnneeRecap &) const = default;
};

struct RecapAgrege {
    TotalRecap total;
    QList<AnneeRecap> annees; // most recent first

    bool operator==(const RecapAgrege &) const = default;
};

struct BilanPaiement {
    Centimes paye = 0;
    Centimes restant = 0;
    StatutPaiement statut = StatutPaiement::enAttente;
    std::optional<QDateTime> prochaineEcheance;

    bool operator==(const BilanPaiement &) const = default;
};
