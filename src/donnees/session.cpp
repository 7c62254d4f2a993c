#include "donnees/session.h"

SQLite::Statement &Session::requete(const std::string &sql)
{
    auto &cache = m_cache ? *m_cache : m_cacheLocal;
    auto it = cache.find(sql);
    if (it == cache.end())
        it = cache.emplace(sql, std::make_unique<SQLite::Statement>(m_db, sql)).first;
    SQLite::Statement &r = *it->second;
    // The previous run may have failed: its error was already reported, and reset() would throw it again.
    r.tryReset();
    r.clearBindings();
    return r;
}

int Session::executer(SQLite::Statement &requete, Tables tables, bool toujoursSignaler)
{
    const int changements = requete.exec();
    if (changements > 0 || toujoursSignaler)
        noterEcriture(tables);
    return changements;
}

void Session::noterEcriture(Tables tables)
{
    if (m_profondeur > 0)
        m_enCours |= tables;
    else
        m_validees |= tables;
}

Transaction::Transaction(Session &s)
    : m_session(s), m_nom("pt" + std::to_string(++s.m_compteurPoints)), m_avant(s.m_enCours)
{
    m_session.m_db.exec("SAVEPOINT " + m_nom);
    ++m_session.m_profondeur;
}

void Transaction::valider()
{
    if (m_terminee)
        return;
    m_session.m_db.exec("RELEASE " + m_nom);
    m_terminee = true;
    if (--m_session.m_profondeur == 0) {
        m_session.m_validees |= m_session.m_enCours;
        m_session.m_enCours = {};
    }
}

Transaction::~Transaction()
{
    if (m_terminee)
        return;
    try {
        m_session.m_db.exec("ROLLBACK TO " + m_nom);
        m_session.m_db.exec("RELEASE " + m_nom);
    } catch (...) {
        // The savepoint may already be gone with a failed statement; nothing more to undo.
    }
    --m_session.m_profondeur;
    m_session.m_enCours = m_avant;
}
