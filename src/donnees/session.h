#pragma once

#include "donnees/erreurs.h"
#include "donnees/schema.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <memory>
#include <string>
#include <unordered_map>

class Miroir;

// What a job sees of the connection: the database, prepared statements, and the tables it wrote.
// A write inside a transaction is reported only once the outermost transaction commits.
class Session
{
public:
    explicit Session(SQLite::Database &db,
                     std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> *cache = nullptr,
                     Miroir *miroir = nullptr)
        : m_db(db), m_cache(cache), m_miroir(miroir)
    {
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    SQLite::Database &db() { return m_db; }
    // The records held in step with the file, when the connection keeps them.
    Miroir *miroir() { return m_miroir; }

    // A prepared statement, reset and with its bindings cleared; kept for the next job.
    SQLite::Statement &requete(const std::string &sql);

    // Runs a write and reports its table when it changed rows (or always, for inserts and batches).
    int executer(SQLite::Statement &requete, Tables tables, bool toujoursSignaler = false);
    void noterEcriture(Tables tables);

    // Tables whose changes are committed.
    Tables tablesValidees() const { return m_validees; }

private:
    friend class Transaction;
    SQLite::Database &m_db;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> *m_cache;
    Miroir *m_miroir;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> m_cacheLocal;
    int m_profondeur = 0;
    int m_compteurPoints = 0;
    Tables m_enCours;
    Tables m_validees;
};

// A savepoint that rolls back unless committed; nests inside another transaction.
class Transaction
{
public:
    explicit Transaction(Session &s);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void valider();

private:
    Session &m_session;
    std::string m_nom;
    Tables m_avant;
    bool m_terminee = false;
};
