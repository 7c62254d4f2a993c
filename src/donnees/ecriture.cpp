/*
 * Turns a set of collected columns into an INSERT or UPDATE statement. Names and binders are
 * stored in the same order, so `lierTout` binds each value to the position where its name appears
 * in the SQL, starting at 1.
 */
#include "donnees/ecriture.h"

void ColonnesEcrites::lierTout(SQLite::Statement &r) const
{
    for (std::size_t i = 0; i < m_liens.size(); ++i)
        m_liens[i](r, static_cast<int>(i) + 1);
}

qint64 ColonnesEcrites::inserer(Session &s, const char *table, Table signalee) const
{
    std::string sql = std::string("INSERT INTO ") + table;
    if (m_noms.empty()) {
        // With no columns, the row still gets an id, made only of defaults.
        sql += " DEFAULT VALUES";
    } else {
        std::string noms, marques;
        for (const std::string &n : m_noms) {
            noms += (noms.empty() ? "" : ", ") + n;
            marques += marques.empty() ? "?" : ", ?";
        }
        sql += " (" + noms + ") VALUES (" + marques + ")";
    }
    SQLite::Statement &r = s.requete(sql);
    lierTout(r);
    s.executer(r, signalee, true);
    return s.db().getLastInsertRowid();
}

void ColonnesEcrites::mettreAJour(Session &s, const char *table, qint64 id, Table signalee) const
{
    // With no columns, no statement is run at all.
    if (m_noms.empty())
        return;
    std::string affectations;
    for (const std::string &n : m_noms)
        affectations += (affectations.empty() ? "" : ", ") + n + " = ?";
    SQLite::Statement &r = s.requete(std::string("UPDATE ") + table + " SET " + affectations + " WHERE id = ?");
    lierTout(r);
    // The id binds right after the last column: with three columns it is parameter 4.
    valeurs::lier(r, static_cast<int>(m_noms.size()) + 1, id);
    s.executer(r, signalee);
}
