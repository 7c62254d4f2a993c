#pragma once

#include "modeles/tables.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// Encoding of values in the file: date-times as whole seconds since the epoch, read back in local time.
namespace valeurs {

inline qint64 secondes(const QDateTime &d)
{
    // The instant's milliseconds divided by 1000: sub-second parts are dropped.
    return d.toMSecsSinceEpoch() / 1000;
}

QDateTime dateDepuisSecondes(qint64 s);
inline qint64 maintenant() { return QDateTime::currentSecsSinceEpoch(); }

// Turning seconds into a local date-time asks the time-zone rules each time; a reading run keeps the
// values it already made (the same instant always gives the same local date-time). An open-addressing
// table: one probe in most cases, where a node-based hash would chase pointers.
class CacheDates
{
public:
    CacheDates() : m_cases(256) {}

    QDateTime operator()(qint64 s)
    {
        std::size_t i = place(s);
        while (m_cases[i].occupee) {
            if (m_cases[i].secondes == s)
                return m_cases[i].date;
            i = (i + 1) & (m_cases.size() - 1);
        }
        if (2 * (m_nombre + 1) > m_cases.size()) {
            agrandir();
            i = place(s);
            while (m_cases[i].occupee)
                i = (i + 1) & (m_cases.size() - 1);
        }
        m_cases[i] = {s, dateDepuisSecondes(s), true};
        ++m_nombre;
        return m_cases[i].date;
    }

private:
    struct Case {
        qint64 secondes = 0;
        QDateTime date;
        bool occupee = false;
    };

    std::size_t place(qint64 s) const
    {
        return static_cast<std::size_t>((static_cast<quint64>(s) * 0x9E3779B97F4A7C15ull) >> 32) &
               (m_cases.size() - 1);
    }

    void agrandir()
    {
        std::vector<Case> anciennes(m_cases.size() * 2);
        anciennes.swap(m_cases);
        for (Case &c : anciennes) {
            if (!c.occupee)
                continue;
            std::size_t i = place(c.secondes);
            while (m_cases[i].occupee)
                i = (i + 1) & (m_cases.size() - 1);
            m_cases[i] = std::move(c);
        }
    }

    std::vector<Case> m_cases;
    std::size_t m_nombre = 0;
};

// Texts as TEXT: SQLiteCpp's (pointer, size) overload would store a BLOB, which never equals nor
// sorts with text.
inline void lier(SQLite::Statement &r, int i, const std::string &t) { r.bind(i, t); }
inline void lier(SQLite::Statement &r, int i, const QString &t) { lier(r, i, t.toStdString()); }
inline void lier(SQLite::Statement &r, int i, qint64 v) { r.bind(i, static_cast<int64_t>(v)); }
inline void lier(SQLite::Statement &r, int i, int v) { r.bind(i, v); }
inline void lier(SQLite::Statement &r, int i, bool v) { r.bind(i, v ? 1 : 0); }
inline void lier(SQLite::Statement &r, int i, const QDateTime &d) { r.bind(i, static_cast<int64_t>(secondes(d))); }
template <typename T>
void lier(SQLite::Statement &r, int i, const std::optional<T> &v)
{
    if (v)
        lier(r, i, *v);
    else
        r.bind(i);
}
// Binds the values to parameters 1, 2, 3… in order.
template <typename... T>
void lierTout(SQLite::Statement &r, const T &...v)
{
    int i = 0;
    (lier(r, ++i, v), ...);
}

// One Column object per value read: each one copies the statement's shared pointer.
inline QString texte(SQLite::Statement &r, int col)
{
    const SQLite::Column c = r.getColumn(col);
    const char *p = static_cast<const char *>(c.getText(""));
    return QString::fromUtf8(p, c.getBytes());
}
inline qint64 entier(SQLite::Statement &r, int col) { return r.getColumn(col).getInt64(); }
inline bool estNul(SQLite::Statement &r, int col) { return r.isColumnNull(col); }
inline std::optional<qint64> entierOpt(SQLite::Statement &r, int col)
{
    const SQLite::Column c = r.getColumn(col);
    if (c.isNull())
        return std::nullopt;
    return c.getInt64();
}
inline QDateTime date(SQLite::Statement &r, int col) { return dateDepuisSecondes(entier(r, col)); }
inline std::optional<QDateTime> dateOpt(SQLite::Statement &r, int col)
{
    const std::optional<qint64> s = entierOpt(r, col);
    if (!s)
        return std::nullopt;
    return dateDepuisSecondes(*s);
}
inline QDateTime date(SQLite::Statement &r, int col, CacheDates &cache) { return cache(entier(r, col)); }
inline std::optional<QDateTime> dateOpt(SQLite::Statement &r, int col, CacheDates &cache)
{
    const std::optional<qint64> s = entierOpt(r, col);
    if (!s)
        return std::nullopt;
    return cache(*s);
}
inline std::optional<QString> texteOpt(SQLite::Statement &r, int col)
{
    const SQLite::Column c = r.getColumn(col);
    if (c.isNull())
        return std::nullopt;
    return QString::fromUtf8(static_cast<const char *>(c.getText("")), c.getBytes());
}

} // namespace valeurs
