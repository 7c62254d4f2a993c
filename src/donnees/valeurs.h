#pragma once

#include "modeles/tables.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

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
// values it already made (the same instant always gives the same local date-time).
class CacheDates
{
public:
    QDateTime operator()(qint64 s)
    {
        if (s == m_derniere && m_derniereValide)
            return m_derniereDate;
        auto it = m_dates.constFind(s);
        if (it == m_dates.constEnd())
            it = m_dates.insert(s, dateDepuisSecondes(s));
        m_derniere = s;
        m_derniereDate = it.value();
        m_derniereValide = true;
        return m_derniereDate;
    }

private:
    QHash<qint64, QDateTime> m_dates;
    qint64 m_derniere = 0;
    QDateTime m_derniereDate;
    bool m_derniereValide = false;
};

inline void lier(SQLite::Statement &r, int i, const QString &t)
{
    // As TEXT: the (pointer, size) overload would store a BLOB, which compares unequal to text.
    r.bind(i, t.toStdString());
}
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

inline QString texte(SQLite::Statement &r, int col)
{
    const SQLite::Column c = r.getColumn(col);
    const char *p = static_cast<const char *>(c.getText(""));
    return QString::fromUtf8(p, c.getBytes());
}
inline qint64 entier(SQLite::Statement &r, int col) { return r.getColumn(col).getInt64(); }
inline bool estNul(SQLite::Statement &r, int col) { return r.getColumn(col).isNull(); }
inline std::optional<qint64> entierOpt(SQLite::Statement &r, int col)
{
    if (estNul(r, col))
        return std::nullopt;
    return entier(r, col);
}
inline QDateTime date(SQLite::Statement &r, int col) { return dateDepuisSecondes(entier(r, col)); }
inline std::optional<QDateTime> dateOpt(SQLite::Statement &r, int col)
{
    if (estNul(r, col))
        return std::nullopt;
    return date(r, col);
}
inline QDateTime date(SQLite::Statement &r, int col, CacheDates &cache) { return cache(entier(r, col)); }
inline std::optional<QDateTime> dateOpt(SQLite::Statement &r, int col, CacheDates &cache)
{
    if (estNul(r, col))
        return std::nullopt;
    return cache(entier(r, col));
}
inline std::optional<QString> texteOpt(SQLite::Statement &r, int col)
{
    if (estNul(r, col))
        return std::nullopt;
    return texte(r, col);
}

} // namespace valeurs
