/*
 * Works out how a revenue objective could be reached by moving three levers in turn: acceptance
 * rate, then margin per hour, then working time. Each factor is derived from the ones before it,
 * so the three multiply to facteurObjectif. The gains split the extra revenue over montantBase in
 * that same order.
 */
#include "modeles/pilotage.h"

#include <algorithm>

namespace {
constexpr double kTauxMaximal = 0.9;
constexpr double kHausseTauxMax = 0.05;
constexpr double kHausseRentaMax = 1.1;
constexpr double kJoursTravaillesParAn = 282;
} // namespace

double SimulationObjectif::comboFacteurTaux() const
{
    if (!taux || *taux <= 0)
        return 1;
    const double t = *taux;
    // Example: taux 0.6 and facteurObjectif 1.2 give min(0.65, 0.9, 0.72) = 0.65, a factor of
    // about 1.083. The max with t keeps the factor at or above 1 when the objective is lower or
    // the rate already exceeds 0.9.
    const double vise = std::max(t, std::min({t + kHausseTauxMax, kTauxMaximal, facteurObjectif * t}));
    return vise / t;
}

double SimulationObjectif::comboFacteurRenta() const
{
    // A margin per hour of zero or below cannot be raised by a percentage: time makes up the rest.
    if (rentaHoraire && *rentaHoraire <= 0)
        return 1;
    return std::clamp(facteurObjectif / comboFacteurTaux(), 1.0, kHausseRentaMax);
}

double SimulationObjectif::comboFacteurTemps() const
{
    return facteurObjectif / (comboFacteurTaux() * comboFacteurRenta());
}

double SimulationObjectif::comboHeures() const
{
    return heuresParMois * comboFacteurTemps();
}

double SimulationObjectif::comboHeuresParJour() const
{
    // Monthly hours times 12, spread over 282 working days a year.
    return comboHeures() * 12 / kJoursTravaillesParAn;
}

bool SimulationObjectif::comboTempsSoutenu() const
{
    return comboHeuresParJour() > 6;
}

bool SimulationObjectif::comboTempsHorsDePortee() const
{
    return comboHeuresParJour() > 7;
}

bool SimulationObjectif::comboIrrealiste() const
{
    return comboHeuresParJour() > 14;
}

double SimulationObjectif::comboHeuresAnAjoutees() const
{
    return (comboHeures() - heuresParMois) * moisPeriode;
}

std::optional<double> SimulationObjectif::comboRenta() const
{
    if (!rentaHoraire)
        return std::nullopt;
    return *rentaHoraire * comboFacteurRenta();
}

double SimulationObjectif::gainTauxCentimes() const
{
    return double(montantBase) * (comboFacteurTaux() - 1);
}

double SimulationObjectif::gainRentaCentimes() const
{
    return double(montantBase) * comboFacteurTaux() * (comboFacteurRenta() - 1);
}

double SimulationObjectif::gainTempsCentimes() const
{
    return double(montantBase) * comboFacteurTaux() * comboFacteurRenta() * (comboFacteurTemps() - 1);
}
