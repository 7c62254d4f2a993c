/*
 * Writes to the act and referrer tables on the worker, each reporting the table it changed to the
 * session. BaseDeDonnees wrappers queue each write on the connection and return a future. Act
 * labels are trimmed, and an empty label is refused with false without touching the file.
 */
#include "donnees/base_de_donnees.h"
#include "donnees/connexion.h"
#include "donnees/operations.h"
#include "donnees/session.h"
#include "donnees/valeurs.h"

#include <sqlite3.h>

using valeurs::lier;
using valeurs::lierTout;

namespace operations {

bool ajouterActe(Session &s, const QString &libelle)
{
    const QString l = libelle.trimmed();
    if (l.isEmpty())
        return false;
    // An identical label already there is left as it is.
    SQLite::Statement &r = s.requete("INSERT OR IGNORE INTO table_actes (libelle) VALUES (?)");
    lier(r, 1, l);
    // True only when the statement changed a row, so an ignored duplicate gives false.
    return s.executer(r, Table::Actes, true) > 0;
}

bool renommerActe(Session &s, qint64 id, const QString &libelle)
{
    const QString l = libelle.trimmed();
    if (l.isEmpty())
        return false;
    SQLite::Statement &r = s.requete("UPDATE table_actes SET libelle = ? WHERE id = ?");
    lierTout(r, l, id);
    try {
        s.executer(r, Table::Actes);
    } catch (const SQLite::Exception &e) {
        // Another row holds that label.
        if ((e.getErrorCode() & 0xff) == SQLITE_CONSTRAINT)
            return false;
        // Only a constraint failure turns into false, and the 0xff mask reduces an extended code
        // to its primary one. Any other error is thrown again.
        throw;
    }
    return true;
}

void supprimerActe(Session &s, qint64 id)
{
    SQLite::Statement &r = s.requete("DELETE FROM table_actes WHERE id = ?");
    lier(r, 1, id);
    s.executer(r, Table::Actes);
}

qint64 creerCorrespondant(Session &s, const QString &nom)
{
    const QString n = nom.trimmed();
    // A referrer with the same trimmed name is reused instead of being inserted again. An empty
    // name is not refused.
    SQLite::Statement &chercher = s.requete("SELECT id FROM table_correspondants WHERE nom = ? LIMIT 1");
    lier(chercher, 1, n);
    if (chercher.executeStep())
        return valeurs::entier(chercher, 0);
    // Resets the cached lookup statement, which has just reported no row, before the insert runs.
    chercher.reset();
    SQLite::Statement &ins = s.requete("INSERT INTO table_correspondants (nom) VALUES (?)");
    lier(ins, 1, n);
    s.executer(ins, Table::Correspondants, true);
    // The new id is the connection's last inserted rowid, read right after the insert on the same
    // session.
    return s.db().getLastInsertRowid();
}

} // namespace operations

QFuture<bool> BaseDeDonnees::ajouterActe(const QString &libelle)
{
    // Captures by copy, because the operation runs later on the worker.
    return m_connexion->executer([=](Session &s) { return operations::ajouterActe(s, libelle); });
}

QFuture<bool> BaseDeDonnees::renommerActe(qint64 id, const QString &libelle)
{
    return m_connexion->executer([=](Session &s) { return operations::renommerActe(s, id, libelle); });
}

QFuture<void> BaseDeDonnees::supprimerActe(qint64 id)
{
    return m_connexion->executer([=](Session &s) { operations::supprimerActe(s, id); });
}

QFuture<qint64> BaseDeDonnees::creerCorrespondant(const QString &nom)
{
    return m_connexion->executer([=](Session &s) { return operations::creerCorrespondant(s, nom); });
}
