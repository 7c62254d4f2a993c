/*
 * Maps each patient origin to its stored code and back. provenanceDepuisCode tries every value of
 * toutesLesProvenances against codeProvenance, so a new origin must appear in both to be
 * recognised.
 */
#include "modeles/provenance.h"

QString codeProvenance(Provenance p)
{
    switch (p) {
    case Provenance::doctolib: return QStringLiteral("doctolib");
    case Provenance::recommandation: return QStringLiteral("recommandation");
    case Provenance::correspondant: return QStringLiteral("correspondant");
    case Provenance::internet: return QStringLiteral("internet");
    case Provenance::siteWeb: return QStringLiteral("siteWeb");
    case Provenance::autre: return QStringLiteral("autre");
    }
    return {};
}

std::optional<Provenance> provenanceDepuisCode(const std::optional<QString> &code)
{
    if (!code)
        return std::nullopt;
    for (Provenance p : toutesLesProvenances) {
        if (codeProvenance(p) == *code)
            return p;
    }
    return std::nullopt;
}
