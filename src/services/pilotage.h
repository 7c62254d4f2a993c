#pragma once

#include "modeles/pilotage.h"
#include "modeles/tables.h"

#include <QDateTime>
#include <QList>

#include <optional>

// Steering figures of the year of `maintenant` against a yearly objective in cents (0: none).
StatsPilotage calculerPilotage(const QList<LigneDevis> &lignes, const QDateTime &maintenant, Centimes objectif);
// Its projection of the year alone (calculerPilotage(...).projectionAnnee), for the views that show
// nothing else of it.
Centimes calculerProjectionAnnee(const QList<LigneDevis> &lignes, const QDateTime &maintenant);

// The objective over a full year, against the previous year when it has revenue, else against
// this year's projection; none without an objective or a base.
std::optional<SimulationObjectif> simulerObjectif(const StatsPilotage &stats, const QDateTime &maintenant);

// What the rest of this year must bring beyond what the projection already expects; none when
// the projection expects nothing more.
std::optional<SimulationObjectif> simulerObjectifSurProjection(const StatsPilotage &stats,
                                                               const QDateTime &maintenant);
