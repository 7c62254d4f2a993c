#pragma once

#include "modeles/tableaux_renta.h"
#include "vues/tableaux/sens_colonne.h"

#include <QDate>

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The profitability tables' cells and the colouring of their extremes, apart from the screen.

// The label, then count, hours, accepted amount, cost, margin and margin per hour.
inline constexpr int kColonnesRenta = 7;

// The figure compared in `colonne` (1 to 6); none on a line without quotes or without that figure.
std::optional<double> valeurComparaisonRenta(const LigneRenta &ligne, int colonne);
QString texteCelluleRenta(const LigneRenta &ligne, int colonne);

// Which end of a column (1 to 6) is the better one: the lowest for the cost of items; time spent
// has none and is not coloured.
SensColonne sensColonneRenta(int colonne);

enum class MarqueRenta { aucune = 0, haut, bas, hautGlobal, basGlobal };
using MarquesLigneRenta = std::array<MarqueRenta, kColonnesRenta>;

// Largest and smallest comparison value of each column over `lignes`.
struct ExtremesRenta {
    std::array<std::optional<double>, kColonnesRenta> haut;
    std::array<std::optional<double>, kColonnesRenta> bas;
    void ajouter(const LigneRenta &ligne);
};
ExtremesRenta extremesRenta(const QList<LigneRenta> &lignes, std::optional<qsizetype> horsClassement = std::nullopt);
// Across the months of every year, the month under `enCours` (its year and month) left out.
ExtremesRenta extremesRenta(const QList<AnneeRenta> &annees, std::optional<QDate> enCours = std::nullopt);

// The line of `annee` holding the month under `enCours`, if any: a month not over yet.
std::optional<qsizetype> rangMoisEnCours(const AnneeRenta &annee, std::optional<QDate> enCours);

// Every cell equal to its column's extreme, when the column's extremes differ; columns without a
// better end are not marked. With `global`, a cell equal to an extreme across all years is
// highlighted instead. The line `horsClassement` (a month under way) is neither ranked nor marked.
QList<MarquesLigneRenta> marquesRenta(const QList<LigneRenta> &lignes, const ExtremesRenta *global = nullptr,
                                      std::optional<qsizetype> horsClassement = std::nullopt);

// The best-month table: marks over the months whose total is not 0; 1 highest, -1 lowest.
struct MarquesMoisCalendaires {
    std::array<int, 12> total{};
    std::array<int, 12> moyenne{};
};
MarquesMoisCalendaires marquesMoisCalendaires(const QList<StatMoisCalendaire> &mois);
