#pragma once

// Helpers shared by the computing engines; not part of their interface.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QtGlobal>

#include <cmath>
#include <limits>
#include <vector>

// Nearest integer, halves away from zero.
inline qint64 arrondiEntier(double valeur)
{
    return qint64(std::llround(valeur));
}

// numerateur / denominateur rounded to the nearest integer, halves away from zero, computed
// exactly; the denominator must not be 0.
inline qint64 quotientArrondi(__int128 numerateur, __int128 denominateur)
{
    if (denominateur < 0) {
        numerateur = -numerateur;
        denominateur = -denominateur;
    }
    const bool negatif = numerateur < 0;
    const __int128 n = negatif ? -numerateur : numerateur;
    const __int128 q = (2 * n + denominateur) / (2 * denominateur);
    return qint64(negatif ? -q : q);
}

// Smallest integer not below numerateur / denominateur, both above 0.
inline qint64 quotientPlafond(__int128 numerateur, __int128 denominateur)
{
    return qint64((numerateur + denominateur - 1) / denominateur);
}

// Year, month and day of a date in one step: QDate::year() and month() each convert the day
// number again, which shows over 100 000 quotes.
struct JourCivil {
    int annee = 0;
    int mois = 0;
    int jour = 0;
};

inline JourCivil jourCivil(const QDate &date)
{
    // Days to civil date in the proleptic Gregorian calendar (eras of 400 years).
    const qint64 z = date.toJulianDay() - 1721120; // days since 0000-03-01
    const qint64 ere = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 jourEre = z - ere * 146097;
    const qint64 anEre = (jourEre - jourEre / 1460 + jourEre / 36524 - jourEre / 146096) / 365;
    const qint64 jourAn = jourEre - (365 * anEre + anEre / 4 - anEre / 100);
    const qint64 mp = (5 * jourAn + 2) / 153;
    const int jour = int(jourAn - (153 * mp + 2) / 5 + 1);
    const int mois = int(mp < 10 ? mp + 3 : mp - 9);
    qint64 annee = anEre + ere * 400 + (mois <= 2 ? 1 : 0);
    if (annee <= 0)
        --annee; // QDate has no year 0
    return {int(annee), mois, jour};
}

inline JourCivil jourCivil(const QDateTime &dateHeure)
{
    return jourCivil(dateHeure.date());
}

// The first instant of a local calendar day: 00:00, or later where the clock skips midnight.
inline QDateTime debutDuJour(const QDate &jour)
{
    return jour.startOfDay();
}

// Instants of local date-times without a time-zone lookup per value: converting a local
// date-time asks the C library each time, which is far too slow over 100 000 quotes. UTC
// offsets are looked up at the midnights that bound each week met: a week whose two bounds
// agree has one offset throughout (clocks never change twice within a week); in another week
// each day is looked up, and the days holding a clock change take the exact path.
class EpoqueLocale
{
public:
    // Same value as QDateTime::toMSecsSinceEpoch().
    qint64 msecs(const QDateTime &dateHeure);
    // Milliseconds since the epoch of the local date `jour` at `msDuJour` past midnight.
    qint64 msecs(const QDate &jour, int msDuJour);
    // Whole days from debut to fin, truncated toward zero, as joursEntre.
    qint64 jours(const QDateTime &debut, const QDateTime &fin) { return (msecs(fin) - msecs(debut)) / kMsParJour; }

    static constexpr qint64 kMsParJour = qint64(86400) * 1000;

private:
    // Offset of the day in milliseconds, or kChangementHeure when the offset moves that day.
    qint64 decalage(const QDate &jour);
    void retenir(qint64 jd, qint64 valeur);
    // Offset at the local midnight that starts the day `jd`.
    qint64 decalageAMinuit(qint64 jd);

    static constexpr qint64 kChangementHeure = std::numeric_limits<qint64>::min();
    static constexpr qint64 kInconnu = std::numeric_limits<qint64>::max();
    // Days within about 90 years of the first one met sit in a flat table, others in a hash.
    static constexpr qint64 kDemiFenetre = qint64(1) << 15;
    std::vector<qint64> m_table;
    qint64 m_origine = 0;
    QHash<qint64, qint64> m_decalages;
    QHash<qint64, qint64> m_minuits;
};
