#pragma once

#include "modeles/pilotage.h"

#include <QDateTime>

#include <optional>

// Where the objective stands: covered by the projection, reachable over the rest of this year,
// a target for the longer term only, or beyond what the practice can produce.
enum class HorizonObjectif { atteint, cetteAnnee, plusTard, horsDePortee };
// How every comment of the steering view speaks of it.
enum class TonObjectif { normal, exigeant, horsDatteinte };
// The warning put first in the analysis panel.
enum class AlerteObjectif { aucune, record, horsAnnee };
// Which simulation the lever lines come from.
enum class LeviersObjectif { aucun, resteAnnee, anneePleine };

// The figures the decision reads; ratios are the objective divided by an amount, none when that
// amount is below one cent.
struct EntreeDecisionObjectif {
    std::optional<double> surProjection;   // ÷ this year's projection
    std::optional<double> surAnDernier;    // ÷ last year's revenue
    std::optional<double> surRecord;       // ÷ the best earlier year
    double moisRestants = 12;
    bool projectionFiable = false;         // a quarter of the year has passed
    bool resteHorsDePortee = false;        // the rest of the year would need more than 7 h of procedures a day
    bool anneePleineIrrealiste = false;    // a full year would need more than 14 h a day
};

struct DecisionObjectif {
    HorizonObjectif horizon = HorizonObjectif::cetteAnnee;
    VerdictObjectif niveau = VerdictObjectif::viserPlusHaut;
    double ratio = 0;                      // the ratio the level was read from
    AlerteObjectif alerte = AlerteObjectif::aucune;
    TonObjectif ton = TonObjectif::normal;
    LeviersObjectif leviers = LeviersObjectif::aucun;

    bool operator==(const DecisionObjectif &) const = default;
};

// The effort a ratio asks for: up to 1.05, 1.15, 1.25, 1.35, and above.
VerdictObjectif niveauObjectif(double ratio);

// The one classification that the verdict, the alert, the comments' tone and the levers follow.
// None when there is nothing to judge against.
std::optional<DecisionObjectif> deciderObjectif(const EntreeDecisionObjectif &e);

// The inputs of the decision, from the steering figures of `maintenant`.
EntreeDecisionObjectif entreeDecision(const StatsPilotage &stats, const QDateTime &maintenant);
std::optional<DecisionObjectif> deciderObjectif(const StatsPilotage &stats, const QDateTime &maintenant);
