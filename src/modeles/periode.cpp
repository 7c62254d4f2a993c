/*
 * Turns a chosen period into an interval of date-times, finds the calendar week around a day, and
 * tests whether a date falls inside an interval. The current-year and current-month periods run
 * from the start of that year or month up to `maintenant`.
 */
#include "modeles/periode.h"

Intervalle intervalleDe(Periode periode, const std::optional<QDateTime> &debut,
                        const std::optional<QDateTime> &fin, const QDateTime &maintenant)
{
    // startOfDay, not 00:00: where the clock skips midnight, 00:00 is an invalid date-time.
    switch (periode) {
    case Periode::tout:
        return intervalleTout();
    case Periode::anneeEnCours:
        return {QDate(maintenant.date().year(), 1, 1).startOfDay(), maintenant};
    case Periode::moisEnCours:
        return {QDate(maintenant.date().year(), maintenant.date().month(), 1).startOfDay(), maintenant};
    case Periode::personnalise:
        return {debut, fin};
    }
    return intervalleTout();
}

Semaine semaineDe(const QDate &jour, Qt::DayOfWeek premierJour)
{
    // Adding 7 keeps the difference non-negative before %: a Sunday (7) in weeks starting Monday
    // (1) steps back 6 days.
    const int recul = (jour.dayOfWeek() - int(premierJour) + 7) % 7;
    const QDate premier = jour.addDays(-recul);
    return {premier, premier.addDays(6)};
}

bool contient(const Intervalle &intervalle, const std::optional<QDateTime> &date)
{
    if (intervalle.sansBorne())
        return true;
    if (!date)
        return false;
    if (intervalle.debut && *date < *intervalle.debut)
        return false;
    if (intervalle.fin && *date > *intervalle.fin)
        return false;
    return true;
}
