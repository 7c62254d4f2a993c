#pragma once

#include <QDateTime>

#include <vector>

// Whole seconds since the epoch of date-times (the instant's milliseconds divided by 1000, as the
// file stores them), for a run that converts many (an import): each local date-time is converted
// once, since each conversion asks the system's zone rules and the same dates come back row after
// row. The daylight-saving flag is part of the key: in the hour repeated when clocks go back, one
// local time names two instants. An open-addressing table: one probe in most cases.
class SecondesDates
{
public:
    qint64 operator()(const QDateTime &d)
    {
        if (d.timeSpec() != Qt::LocalTime || !d.isValid())
            return d.toMSecsSinceEpoch() / 1000;
        const qint64 jour = d.date().toJulianDay();
        // Beyond some hundred million years the key would not fit: such dates are not remembered.
        if (jour < -kJoursMax || jour > kJoursMax)
            return d.toMSecsSinceEpoch() / 1000;
        const qint64 cle = (jour * kMsParJour + d.time().msecsSinceStartOfDay()) * 2 + (d.isDaylightTime() ? 1 : 0);
        if (m_cases.empty())
            m_cases.resize(1024);
        std::size_t i = place(cle);
        while (m_cases[i].occupee) {
            if (m_cases[i].cle == cle)
                return m_cases[i].secondes;
            i = (i + 1) & (m_cases.size() - 1);
        }
        const qint64 secondes = d.toMSecsSinceEpoch() / 1000;
        if (2 * (m_nombre + 1) > m_cases.size()) {
            if (m_nombre >= kNombreMax)
                oublier();
            else
                agrandir();
            i = place(cle);
            while (m_cases[i].occupee)
                i = (i + 1) & (m_cases.size() - 1);
        }
        m_cases[i] = {cle, secondes, true};
        ++m_nombre;
        return secondes;
    }

    void oublier()
    {
        m_cases.assign(1024, Case{});
        m_nombre = 0;
    }

private:
    static constexpr qint64 kMsParJour = 86'400'000;
    static constexpr qint64 kJoursMax = 50'000'000'000;
    static constexpr std::size_t kNombreMax = 1 << 20;

    struct Case {
        qint64 cle = 0;
        qint64 secondes = 0;
        bool occupee = false;
    };

    std::size_t place(qint64 cle) const
    {
        quint64 h = quint64(cle);
        h ^= h >> 32;
        h *= 0xd6e8feb86659fd93ULL;
        h ^= h >> 32;
        return std::size_t(h) & (m_cases.size() - 1);
    }

    void agrandir()
    {
        std::vector<Case> anciennes(m_cases.size() * 2);
        anciennes.swap(m_cases);
        for (const Case &c : anciennes) {
            if (!c.occupee)
                continue;
            std::size_t i = place(c.cle);
            while (m_cases[i].occupee)
                i = (i + 1) & (m_cases.size() - 1);
            m_cases[i] = c;
        }
    }

    std::vector<Case> m_cases;
    std::size_t m_nombre = 0;
};
