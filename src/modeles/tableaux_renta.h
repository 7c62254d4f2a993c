#pragma once

#include "modeles/tables.h"

#include <QDateTime>
#include <QList>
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

// Margin in currency units per hour of estimated time; none without time. Every margin per hour
// of the program is computed here.
inline std::optional<double> margeParHeure(Centimes marge, qint64 minutes)
{
    if (minutes == 0)
        return std::nullopt;
    return (double(marge) / 100.0) / (double(minutes) / 60.0);
}

// One line of a profitability table: a group of quotes and its sums.
struct LigneRenta {
    QString cle;
    qint64 nombre = 0;
    qint64 tempsMin = 0;
    Centimes montant = 0;
    Centimes cout = 0;

    std::optional<double> parHeure() const { return margeParHeure(montant - cout, tempsMin); }
    bool operator==(const LigneRenta &) const = default;
};

// The months of one year in the monthly summary, December first.
struct AnneeRenta {
    int annee = 0;
    QList<LigneRenta> mois;
    QList<int> numerosMois; // the month (1 to 12) of each line of `mois`

    bool operator==(const AnneeRenta &) const = default;
};

// Earliest and latest appointment dates of a list of quotes.
struct BornesRdv {
    QDateTime premiere;
    QDateTime derniere;

    bool operator==(const BornesRdv &) const = default;
};

// Whole twelve-month years inside the span of the quotes; both bounds at 00:00 local.
struct FenetreAnnees {
    QDateTime debut; // first day of the first complete month
    QDateTime fin;   // last day of the last month of the window
    int nbAnnees = 0;

    bool operator==(const FenetreAnnees &) const = default;
};

// One calendar month summed over the complete years of the window.
struct StatMoisCalendaire {
    int mois = 0; // 1 to 12
    Centimes total = 0;
    int nbAnnees = 0;

    // Average per year, rounded to the cent, halves away from zero.
    Centimes moyenne() const
    {
        if (nbAnnees == 0)
            return 0;
        const Centimes q = total / nbAnnees;
        const Centimes r = total % nbAnnees;
        const qint64 d = nbAnnees < 0 ? -qint64(nbAnnees) : qint64(nbAnnees);
        const qint64 absR = r < 0 ? -r : r;
        if (2 * absR >= d)
            return q + (((total < 0) != (nbAnnees < 0)) ? -1 : 1);
        return q;
    }
    bool operator==(const StatMoisCalendaire &) const = default;
};

// The span of the advice view's analysis; it opens on douzeMois.
enum class FenetreAnalyse { unMois = 0, troisMois, douzeMois };
