/*
 * Converts local date-times to epoch milliseconds by caching each day's UTC offset. msecs asks
 * decalage for the day's offset, and decalage fills a whole seven-day block at once from the
 * offsets at its bounding midnights, which decalageAMinuit computes once each and memoises. Days
 * near the first one met sit in the flat table, and others sit in the hash. A day whose offset
 * moves gets kChangementHeure, and msecs then falls back to QDateTime.
 */
#include "services/analyse_outils.h"

namespace {
const qint64 kJourEpoque = QDate(1970, 1, 1).toJulianDay();
}

qint64 EpoqueLocale::decalageAMinuit(qint64 jd)
{
    const auto it = m_minuits.constFind(jd);
    if (it != m_minuits.constEnd())
        return *it;
    // Midnight of jd counted as if it were UTC, minus the real start of that local day, gives the
    // offset. For example, UTC+1 gives 3 600 000.
    const qint64 minuitLocal = (jd - kJourEpoque) * kMsParJour;
    const qint64 valeur = minuitLocal - debutDuJour(QDate::fromJulianDay(jd)).toMSecsSinceEpoch();
    m_minuits.insert(jd, valeur);
    return valeur;
}

qint64 EpoqueLocale::decalage(const QDate &jour)
{
    const qint64 jd = jour.toJulianDay();
    if (m_table.empty()) {
        m_origine = jd - kDemiFenetre;
        m_table.assign(std::size_t(2 * kDemiFenetre), kInconnu);
    }
    qint64 *case_ = nullptr;
    if (jd >= m_origine && jd < m_origine + 2 * kDemiFenetre) {
        case_ = &m_table[std::size_t(jd - m_origine)];
        if (*case_ != kInconnu)
            return *case_;
    } else {
        const auto it = m_decalages.constFind(jd);
        if (it != m_decalages.constEnd())
            return *it;
    }
    // Floor modulo keeps negative day numbers in the right block. For example, jd 2460000 leaves
    // remainder 4, so the block starts at 2459996.
    const qint64 semaine = jd - ((jd % 7) + 7) % 7;
    const qint64 d = decalageAMinuit(semaine);
    if (d == decalageAMinuit(semaine + 7)) {
        for (qint64 j = semaine; j < semaine + 7; ++j)
            retenir(j, d);
        return d;
    }
    // The clock changes this week: a day keeps one offset when both its midnights agree.
    for (qint64 j = semaine; j < semaine + 7; ++j) {
        const qint64 dj = decalageAMinuit(j);
        retenir(j, dj == decalageAMinuit(j + 1) ? dj : kChangementHeure);
    }
    // retenir has just stored this day's value, either in the table slot case_ points at or in the
    // hash.
    return case_ ? *case_ : m_decalages.value(jd);
}

void EpoqueLocale::retenir(qint64 jd, qint64 valeur)
{
    if (jd >= m_origine && jd < m_origine + 2 * kDemiFenetre)
        m_table[std::size_t(jd - m_origine)] = valeur;
    else
        m_decalages.insert(jd, valeur);
}

qint64 EpoqueLocale::msecs(const QDateTime &dateHeure)
{
    if (dateHeure.timeSpec() != Qt::LocalTime || !dateHeure.isValid())
        return dateHeure.toMSecsSinceEpoch();
    const QDate jour = dateHeure.date();
    const qint64 d = decalage(jour);
    if (d == kChangementHeure)
        return dateHeure.toMSecsSinceEpoch();
    // Local time read as UTC, minus the offset. For example, 10:00 local at +3 600 000 gives 09:00
    // UTC.
    return (jour.toJulianDay() - kJourEpoque) * kMsParJour + dateHeure.time().msecsSinceStartOfDay() - d;
}

qint64 EpoqueLocale::msecs(const QDate &jour, int msDuJour)
{
    const qint64 d = decalage(jour);
    if (d == kChangementHeure)
        return QDateTime(jour, QTime::fromMSecsSinceStartOfDay(msDuJour)).toMSecsSinceEpoch();
    return (jour.toJulianDay() - kJourEpoque) * kMsParJour + msDuJour - d;
}
