#pragma once

#include <QString>

#include <array>
#include <optional>

// How a patient came to the practice; stored under the value's name.
enum class Provenance { doctolib = 0, recommandation, correspondant, internet, siteWeb, autre };

inline constexpr std::array<Provenance, 6> toutesLesProvenances = {
    Provenance::doctolib, Provenance::recommandation, Provenance::correspondant,
    Provenance::internet, Provenance::siteWeb,        Provenance::autre,
};

// The stored code: exactly the value's name.
QString codeProvenance(Provenance p);
// Exact, case-sensitive match on the code; none when missing or unknown.
std::optional<Provenance> provenanceDepuisCode(const std::optional<QString> &code);
