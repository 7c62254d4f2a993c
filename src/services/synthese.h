#pragma once

#include "modeles/tables.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <array>
#include <optional>

// The dashboard's multi-year chart: revenue, margin per hour and acceptance rate by value of each year,
// indexed to 100 on the first year of the latest run of consecutive years (its first complete one).

// One year of the chart; `ca` of the current year is its projection.
struct PointSynth {
    int annee = 0;
    Centimes ca = 0;
    std::optional<double> taux;       // accepted / quoted of decided quotes
    std::optional<double> rentaHeure; // currency units per hour

    bool operator==(const PointSynth &) const = default;
};

enum class SerieSynth { ca = 0, rentabilite, conversion };
inline constexpr int kNombreSeriesSynth = 3;

struct Synthese {
    QList<PointSynth> annees; // every year with a dated quote, oldest first
    QList<PointSynth> suite;  // the chart's years: the latest run of consecutive years up to now
    bool vide = true;         // fewer than two years to draw
    bool rentaMasquee = false;
    int anneesIgnorees = 0;
    bool derniereProjetee = false; // the last year of the run is the current one
    bool premiereAnneePartielle = false; // the practice's first year began after March and is left out
    // Per series and per year of the run, the indexed value; none where the year has no value.
    std::array<QList<std::optional<double>>, kNombreSeriesSynth> indices;
    // The vertical axis: from `axeMin` to `axeMax` by `pas`.
    double axeMin = 0;
    double axeMax = 0;
    double pas = 1;

    bool operator==(const Synthese &) const = default;
};

// The step of a scale for about `valeur` per step: 1, 2 or 5 times a power of ten, not below it.
double pasAgreable(double valeur);

Synthese calculerSynthese(const QList<LigneDevis> &lignes, const QDateTime &maintenant);
// The same with the current year's projection, calculerPilotage(lignes, maintenant, 0).projectionAnnee,
// computed by the caller: it is most of the work, and can run beside the rest.
Synthese calculerSynthese(const QList<LigneDevis> &lignes, const QDateTime &maintenant, Centimes projectionAnnee);
