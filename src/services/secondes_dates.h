#pragma once

#include <QDateTime>
#include <QHash>

#include <utility>

// Whole seconds since the epoch of date-times (the instant's milliseconds divided by 1000, as the
// file stores them), for a run that converts many (an import): each local
// date-time is converted once, since each conversion asks the system's zone rules and the same
// dates come back row after row. The daylight-saving flag is part of the key: in the hour repeated
// when clocks go back, one local time names two instants.
class SecondesDates
{
public:
    qint64 operator()(const QDateTime &d)
    {
        if (d.timeSpec() != Qt::LocalTime || !d.isValid())
            return d.toMSecsSinceEpoch() / 1000;
        const std::pair<qint64, qint64> cle{d.date().toJulianDay(),
                                            qint64(d.time().msecsSinceStartOfDay()) * 2 + (d.isDaylightTime() ? 1 : 0)};
        auto it = m_cache.constFind(cle);
        if (it == m_cache.constEnd()) {
            if (m_cache.size() >= kTailleMax)
                m_cache.clear();
            it = m_cache.insert(cle, d.toMSecsSinceEpoch() / 1000);
        }
        return *it;
    }

    void oublier() { m_cache.clear(); }

private:
    static constexpr qsizetype kTailleMax = 500'000;
    QHash<std::pair<qint64, qint64>, qint64> m_cache;
};
