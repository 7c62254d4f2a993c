#pragma once

#include "modeles/provenance.h"
#include "modeles/statut.h"

#include <QRgb>

#include <array>
#include <optional>

// Colours that carry meaning in the charts and analysis tables: the same in every view.
namespace CouleursGraphiques {

inline constexpr std::array<QRgb, 4> kStatuts = {0xFFFB8C00, 0xFF43A047, 0xFF1E88E5, 0xFFE53935};
inline constexpr std::array<QRgb, 4> kTranches = {0xFF26A69A, 0xFF5C6BC0, 0xFFFFB300, 0xFFEF5350};
inline constexpr std::array<QRgb, 6> kProvenances = {0xFF1E88E5, 0xFF43A047, 0xFF8E24AA,
                                                     0xFFFB8C00, 0xFF00ACC1, 0xFF6D4C41};
inline constexpr QRgb kProvenanceAbsente = 0xFFB0BEC5;
inline constexpr QRgb kPropose = 0xFF1E88E5;
inline constexpr QRgb kAccepte = 0xFF43A047;
inline constexpr QRgb kActes = 0xFF1E88E5;
inline constexpr std::array<QRgb, 3> kSeriesSynthese = {0xFF43A047, 0xFF8E24AA, 0xFFFB8C00};
inline constexpr QRgb kAvertissement = 0xFFEF6C00;
// Best and worst values of a table column.
inline constexpr QRgb kHaut = 0xFF388E3C;
inline constexpr QRgb kBas = 0xFFD32F2F;
// The recap's grand-total row.
inline constexpr QRgb kTotalGeneral = 0xFF1E88E5;
inline constexpr QRgb kTexteSurCouleur = 0xFFFFFFFF;

inline QRgb statut(StatutDevis s) { return kStatuts[size_t(s)]; }
inline QRgb provenance(std::optional<Provenance> p) { return p ? kProvenances[size_t(*p)] : kProvenanceAbsente; }

} // namespace CouleursGraphiques
