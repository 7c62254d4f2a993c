#pragma once

#include "modeles/tableaux_renta.h"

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

// Whether the largest value of a column (1 to 6) is the best one: not for the cost of items.
bool plusGrandMeilleurRenta(int colonne);

enum class MarqueRenta { aucune = 0, haut, bas, hautGlobal, basGlobal };
using MarquesLigneRenta = std::array<MarqueRenta, kColonnesRenta>;

// Largest and smallest comparison value of each column over `lignes`.
struct ExtremesRenta {
    std::array<std::optional<double>, kColonnesRenta> haut;
    std::array<std::optional<double>, kColonnesRenta> bas;
    void ajouter(const LigneRenta &ligne);
};
ExtremesRenta extremesRenta(const QList<LigneRenta> &lignes);
ExtremesRenta extremesRenta(const QList<AnneeRenta> &annees);

// Every cell equal to its column's extreme, when the column's extremes differ. With `global`, a
// cell equal to an extreme across all years is highlighted instead.
QList<MarquesLigneRenta> marquesRenta(const QList<LigneRenta> &lignes, const ExtremesRenta *global = nullptr);

// The best-month table: marks over the months whose total is not 0; 1 highest, -1 lowest.
struct MarquesMoisCalendaires {
    std::array<int, 12> total{};
    std::array<int, 12> moyenne{};
};
MarquesMoisCalendaires marquesMoisCalendaires(const QList<StatMoisCalendaire> &mois);
