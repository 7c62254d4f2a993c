#pragma once

// Small helpers shared by the database tests.

#include "donnees/acces_interne.h"
#include "donnees/valeurs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFuture>
#include <QList>

#include <functional>
#include <string>

template <typename T>
T attendre(QFuture<T> f)
{
    f.waitForFinished();
    return f.result();
}

inline void attendre(QFuture<void> f)
{
    f.waitForFinished();
}

// Lets the re-runs already queued on the worker run and their deliveries arrive.
inline void stabiliser(BaseDeDonnees &base)
{
    connexionInterne(base).executer([](Session &) {}).waitForFinished();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Collects the deliveries of a live query.
template <typename T>
struct Recepteur {
    QList<T> recus;
    std::function<void(const T &)> rappel()
    {
        return [this](const T &v) { recus.append(v); };
    }
    // Empty until the first delivery, so that a QTRY on it waits instead of reading past the end.
    const T &dernier() const
    {
        static const T vide{};
        return recus.isEmpty() ? vide : recus.last();
    }
};

inline QDateTime dateLocale(int a, int m, int j, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(a, m, j), QTime(h, mi, s));
}

// Runs raw SQL on the worker (fixtures and checks only).
inline void executerSql(BaseDeDonnees &base, const std::string &sql)
{
    attendre(connexionInterne(base).executer([sql](Session &s) { s.db().exec(sql); }));
}

// Runs a raw write on the worker and reports it as the operations do.
inline void ecrireSql(BaseDeDonnees &base, const std::string &sql, Tables tables)
{
    attendre(connexionInterne(base).executer([sql, tables](Session &s) {
        s.db().exec(sql);
        s.noterEcriture(tables);
    }));
}

inline qint64 entierSql(BaseDeDonnees &base, const std::string &sql)
{
    return attendre(connexionInterne(base).executer([sql](Session &s) -> qint64 {
        return s.db().execAndGet(sql).getInt64();
    }));
}

inline qint64 compter(BaseDeDonnees &base, const char *table)
{
    return entierSql(base, std::string("SELECT COUNT(*) FROM ") + table);
}

// Makes the next insert into `table` whose `colonne` holds `valeur` fail, to test rollbacks.
inline void fairEchouerInsertion(BaseDeDonnees &base, const char *table, const char *colonne, const char *valeur)
{
    executerSql(base, std::string("CREATE TEMP TRIGGER echec BEFORE INSERT ON ") + table + " WHEN NEW." + colonne +
                          " = '" + valeur + "' BEGIN SELECT RAISE(ABORT, 'echec voulu'); END");
}
