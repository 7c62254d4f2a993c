#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The period offered by the dashboard and the profitability view, in display order.
enum class Periode { tout = 0, anneeEnCours, moisEnCours, personnalise };

// A closed interval of date-times; an absent bound leaves that side open.
struct Intervalle {
    std::optional<QDateTime> debut;
    std::optional<QDateTime> fin;

    bool sansBorne() const { return !debut && !fin; }
    bool operator==(const Intervalle &) const = default;
};

// The interval with neither bound: every quote passes, also one without a date.
inline Intervalle intervalleTout() { return {}; }

// `debut` and `fin` are the custom bounds, used only for `personnalise`; `maintenant` closes the current periods.
Intervalle intervalleDe(Periode periode, const std::optional<QDateTime> &debut,
                        const std::optional<QDateTime> &fin, const QDateTime &maintenant);

// The days of the calendar week holding `jour`, the week starting on `premierJour` (the locale's
// first day of the week): the "This week" of the date filters.
struct Semaine {
    QDate premier;
    QDate dernier;
    bool operator==(const Semaine &) const = default;
};
Semaine semaineDe(const QDate &jour, Qt::DayOfWeek premierJour);

// Bounds included; an absent date is inside only an interval without bounds.
bool contient(const Intervalle &intervalle, const std::optional<QDateTime> &date);

// One displayed figure of a trend row: its text ("—" when the period has none) and its mark.
struct ValeurPeriode {
    QString texte;
    // 1 the best of its row, -1 the worst, 0 otherwise.
    int repere = 0;

    bool operator==(const ValeurPeriode &) const = default;
};
