#include "services/decision_objectif.h"

#include "services/pilotage.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The decision table, read top to bottom (O the objective, P this year's projection, L last year's
// revenue, B the best of P, L and the record year):
//
//   O ≤ P                                   → covered: no lever, normal tone
//   quarter not passed, r = O÷L (else O÷P):
//     a full year would need > 14 h/day     → out of reach,         demanding tone, full-year levers
//     r ≤ 1.35                              → this year, level of r, full-year levers
//     r > 1.35                              → longer term,          demanding tone, full-year levers
//   quarter passed, the rest of the year must grow by R′ = 1 + (O÷P − 1) × 12 ÷ months left:
//     a full year would need > 14 h/day     → out of reach,         out-of-reach tone, full-year levers
//     R′ ≤ 1.35 and ≤ 7 h/day needed        → this year, level of R′, rest-of-year levers
//     otherwise                             → next year, level of O÷B, "not this year" alert,
//                                             out-of-reach tone, full-year levers
//   The record alert (O ≥ 1.5 × the best earlier year) shows only when the objective is not for this
//   year; a level of "demanding" or above makes the tone demanding.

namespace {

constexpr double kSeuilCetteAnnee = 1.35;

} // namespace

VerdictObjectif niveauObjectif(double ratio)
{
    if (ratio <= 1.05)
        return VerdictObjectif::viserPlusHaut;
    if (ratio <= 1.15)
        return VerdictObjectif::realiste;
    if (ratio <= 1.25)
        return VerdictObjectif::ambitieux;
    if (ratio <= kSeuilCetteAnnee)
        return VerdictObjectif::exigeant;
    return VerdictObjectif::tresAmbitieux;
}

std::optional<DecisionObjectif> deciderObjectif(const EntreeDecisionObjectif &e)
{
    const std::optional<double> reference = e.projectionFiable && e.surProjection ? e.surProjection
                                            : e.surAnDernier                       ? e.surAnDernier
                                                                                   : e.surProjection;
    if (!reference)
        return std::nullopt;

    // The objective against the best year the practice has shown: the smallest ratio.
    double surMeilleure = std::numeric_limits<double>::infinity();
    for (const std::optional<double> &r : {e.surProjection, e.surAnDernier, e.surRecord}) {
        if (r)
            surMeilleure = std::min(surMeilleure, *r);
    }
    const bool recordDepasse = e.surRecord && *e.surRecord >= 1.5;

    DecisionObjectif d;
    if (e.surProjection && *e.surProjection <= 1) {
        d.horizon = HorizonObjectif::atteint;
        d.ratio = *e.surProjection;
        d.niveau = VerdictObjectif::viserPlusHaut;
        return d;
    }

    const auto pourPlusTard = [&](HorizonObjectif horizon) {
        d.horizon = horizon;
        d.leviers = LeviersObjectif::anneePleine;
        d.ton = e.projectionFiable ? TonObjectif::horsDatteinte : TonObjectif::exigeant;
        if (recordDepasse)
            d.alerte = AlerteObjectif::record;
        else if (e.projectionFiable)
            d.alerte = AlerteObjectif::horsAnnee;
    };

    // Out of reach is a matter of hours, as the lever lines count them, not of a ratio alone.
    if (e.anneePleineIrrealiste) {
        d.ratio = surMeilleure;
        d.niveau = VerdictObjectif::tresAmbitieux;
        pourPlusTard(HorizonObjectif::horsDePortee);
        return d;
    }

    if (!e.projectionFiable) {
        d.ratio = *reference;
        d.niveau = niveauObjectif(d.ratio);
        d.leviers = LeviersObjectif::anneePleine;
        if (d.niveau == VerdictObjectif::tresAmbitieux) {
            pourPlusTard(HorizonObjectif::plusTard);
        } else {
            d.horizon = HorizonObjectif::cetteAnnee;
            d.ton = d.niveau == VerdictObjectif::exigeant ? TonObjectif::exigeant : TonObjectif::normal;
        }
        return d;
    }

    // What the months left must bring on top of their usual share.
    const double restant = std::max(e.moisRestants, 1.0 / 31);
    const double rReste = e.surProjection ? 1 + (*e.surProjection - 1) * 12 / restant
                                          : std::numeric_limits<double>::infinity();
    if (rReste <= kSeuilCetteAnnee && !e.resteHorsDePortee) {
        d.horizon = HorizonObjectif::cetteAnnee;
        d.ratio = rReste;
        d.niveau = niveauObjectif(rReste);
        d.leviers = LeviersObjectif::resteAnnee;
        d.ton = d.niveau == VerdictObjectif::exigeant ? TonObjectif::exigeant : TonObjectif::normal;
        return d;
    }
    d.ratio = surMeilleure;
    d.niveau = niveauObjectif(surMeilleure);
    pourPlusTard(HorizonObjectif::plusTard);
    return d;
}

EntreeDecisionObjectif entreeDecision(const StatsPilotage &s, const QDateTime &maintenant)
{
    EntreeDecisionObjectif e;
    const double o = double(s.objectif);
    if (s.projectionAnnee >= 1)
        e.surProjection = o / double(s.projectionAnnee);
    if (s.realiseAnDernier >= 1)
        e.surAnDernier = o / double(s.realiseAnDernier);
    if (s.montantRecord >= 1 && s.anneeRecord)
        e.surRecord = o / double(s.montantRecord);
    e.moisRestants = s.moisRestants;
    e.projectionFiable = s.avancementAnnee >= 0.25;
    if (e.projectionFiable && s.projectionAnnee > 0 && s.projectionAnnee < s.objectif) {
        const std::optional<SimulationObjectif> reste = simulerObjectifSurProjection(s, maintenant);
        e.resteHorsDePortee = reste && reste->comboTempsHorsDePortee();
    }
    const std::optional<SimulationObjectif> annee = simulerObjectif(s, maintenant);
    e.anneePleineIrrealiste = annee && annee->comboIrrealiste();
    return e;
}

std::optional<DecisionObjectif> deciderObjectif(const StatsPilotage &stats, const QDateTime &maintenant)
{
    if (stats.objectif < 1)
        return std::nullopt;
    return deciderObjectif(entreeDecision(stats, maintenant));
}
