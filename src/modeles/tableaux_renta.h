#pragma once

#include <QString>

#include <array>
#include <optional>

// The profitability tables the user can show or hide, in their recognised order.
enum class TableauRenta { analyseMois = 0, montant, acte, age, tempsActe, mois };

inline constexpr std::array<TableauRenta, 6> tousLesTableauxRenta = {
    TableauRenta::analyseMois, TableauRenta::montant,   TableauRenta::acte,
    TableauRenta::age,         TableauRenta::tempsActe, TableauRenta::mois,
};

inline QString nomTableauRenta(TableauRenta t)
{
    switch (t) {
    case TableauRenta::analyseMois: return QStringLiteral("analyseMois");
    case TableauRenta::montant: return QStringLiteral("montant");
    case TableauRenta::acte: return QStringLiteral("acte");
    case TableauRenta::age: return QStringLiteral("age");
    case TableauRenta::tempsActe: return QStringLiteral("tempsActe");
    case TableauRenta::mois: return QStringLiteral("mois");
    }
    return {};
}

inline std::optional<TableauRenta> tableauRentaDepuisNom(const QString &nom)
{
    for (TableauRenta t : tousLesTableauxRenta) {
        if (nomTableauRenta(t) == nom)
            return t;
    }
    return std::nullopt;
}
