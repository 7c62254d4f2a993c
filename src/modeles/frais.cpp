/*
 * Converts expense categories to and from their stored names, totals a month's expense lines per
 * category, and moves a displayed month forward or back. totauxFrais resolves each line through
 * categorieFraisDepuis, so a line's category text must match a name exactly to be counted.
 */
#include "modeles/frais.h"

QString nomCategorieFrais(CategorieFrais categorie)
{
    switch (categorie) {
    case CategorieFrais::fixe: return QStringLiteral("fixe");
    case CategorieFrais::variable: return QStringLiteral("variable");
    case CategorieFrais::divers: return QStringLiteral("divers");
    }
    return {};
}

std::optional<CategorieFrais> categorieFraisDepuis(const QString &nom)
{
    for (CategorieFrais c : toutesLesCategoriesFrais) {
        if (nom == nomCategorieFrais(c))
            return c;
    }
    return std::nullopt;
}

TotauxFrais totauxFrais(const QList<Frais> &lignes)
{
    TotauxFrais t;
    for (const Frais &f : lignes) {
        const std::optional<CategorieFrais> c = categorieFraisDepuis(f.categorie);
        if (!c)
            continue;
        switch (*c) {
        case CategorieFrais::fixe: t.fixe += f.montant; break;
        case CategorieFrais::variable: t.variable += f.montant; break;
        case CategorieFrais::divers: t.divers += f.montant; break;
        }
    }
    t.total = t.fixe + t.variable + t.divers;
    return t;
}

MoisFrais decalerMois(MoisFrais depart, int pas)
{
    // Months counted from year 0, so that a step crosses years without special cases.
    const int rang = depart.annee * 12 + (depart.mois - 1) + pas;
    // Rounds toward minus infinity, unlike /, so a negative rank lands in the right year: rang −1
    // gives annee −1 and mois 12, where rang / 12 alone would give year 0.
    const int annee = rang >= 0 ? rang / 12 : -((-rang + 11) / 12);
    return {annee, rang - annee * 12 + 1};
}
