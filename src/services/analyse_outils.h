#pragma once

// Helpers shared by the computing engines; not part of their interface.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QtGlobal>

#include <cmath>
#include <limits>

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

// The local calendar day of a date-time at 00:00.
inline QDateTime debutDuJour(const QDate &jour)
{
    return QDateTime(jour, QTime(0, 0));
}

// Instants of local date-times without a time-zone lookup per value: converting a local
// date-time asks the C library each time, which is far too slow over 100 000 quotes. The UTC
// offset is looked up once per calendar day; days holding a clock change take the exact path.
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

    static constexpr qint64 kChangementHeure = std::numeric_limits<qint64>::min();
    QHash<qint64, qint64> m_decalages;
};
