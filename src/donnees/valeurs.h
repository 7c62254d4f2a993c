#pragma once

#include "modeles/tables.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <QByteArray>
#include <QDateTime>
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

inline void lier(SQLite::Statement &r, int i, const QString &t)
{
    const QByteArray u = t.toUtf8();
    r.bind(i, u.constData(), u.size());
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
    const char *p = static_cast<const char *>(r.getColumn(col).getText(""));
    return QString::fromUtf8(p, r.getColumn(col).getBytes());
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
inline std::optional<QString> texteOpt(SQLite::Statement &r, int col)
{
    if (estNul(r, col))
        return std::nullopt;
    return texte(r, col);
}

} // namespace valeurs
