#pragma once

#include "modeles/tables.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The three kinds of expense lines, in display order; a line stores the kind's name.
enum class CategorieFrais { fixe = 0, variable, divers };

inline constexpr std::array<CategorieFrais, 3> toutesLesCategoriesFrais = {
    CategorieFrais::fixe, CategorieFrais::variable, CategorieFrais::divers};

// "fixe", "variable" or "divers".
QString nomCategorieFrais(CategorieFrais categorie);
// Exact match on the name; none for any other text.
std::optional<CategorieFrais> categorieFraisDepuis(const QString &nom);

// The totals of a month's lines, in cents. A line of no known category counts nowhere.
struct TotauxFrais {
    Centimes divers = 0;
    Centimes fixe = 0;
    Centimes total = 0;
    Centimes variable = 0;

    Centimes de(CategorieFrais categorie) const
    {
        return categorie == CategorieFrais::fixe ? fixe : categorie == CategorieFrais::variable ? variable : divers;
    }
    bool operator==(const TotauxFrais &) const = default;
};

TotauxFrais totauxFrais(const QList<Frais> &lignes);

// The month shown after moving by `pas` months (+1 or −1), across years.
struct MoisFrais {
    int annee = 0;
    int mois = 1;
    bool operator==(const MoisFrais &) const = default;
};
MoisFrais decalerMois(MoisFrais depart, int pas);
