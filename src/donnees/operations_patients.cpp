/*
 * Writes patients: creates one and returns its id, rewrites its fields or only its provenance, and
 * deletes it along with its quotes and their payments. The operations:: functions work on the
 * Session they are given. The BaseDeDonnees methods copy their arguments into a task for the
 * connection's executer and return its QFuture, so the write happens later, on that task.
 */
#include "donnees/base_de_donnees.h"
#include "donnees/connexion.h"
#include "donnees/operations.h"
#include "donnees/session.h"
#include "donnees/valeurs.h"

using valeurs::lier;
using valeurs::lierTout;

namespace operations {

qint64 creerPatient(Session &s, const QString &nom, const QString &prenom,
                    const std::optional<QDateTime> &dateNaissance, const std::optional<QString> &provenance)
{
    // cree_le and modifie_le are not named here, so the table decides them, unlike the updates
    // below, which set modifie_le themselves.
    SQLite::Statement &r =
        s.requete("INSERT INTO table_patients (nom, prenom, date_naissance, provenance) VALUES (?, ?, ?, ?)");
    lierTout(r, nom, prenom, dateNaissance, provenance);
    s.executer(r, Table::Patients, true);
    // The rowid of the last INSERT on this connection, read right after the insert, is the new
    // patient's id.
    return s.db().getLastInsertRowid();
}

void majPatient(Session &s, qint64 id, const QString &nom, const QString &prenom,
                const std::optional<QDateTime> &dateNaissance, const std::optional<QString> &provenance)
{
    SQLite::Statement &r = s.requete("UPDATE table_patients SET nom = ?, prenom = ?, date_naissance = ?, "
                                     "provenance = ?, modifie_le = ? WHERE id = ?");
    // Each update stamps modifie_le with valeurs::maintenant(); the six values fill the six ? in
    // order.
    lierTout(r, nom, prenom, dateNaissance, provenance, valeurs::maintenant(), id);
    s.executer(r, Table::Patients);
}

void majProvenancePatient(Session &s, qint64 id, const std::optional<QString> &provenance)
{
    SQLite::Statement &r = s.requete("UPDATE table_patients SET provenance = ?, modifie_le = ? WHERE id = ?");
    lierTout(r, provenance, valeurs::maintenant(), id);
    s.executer(r, Table::Patients);
}

void supprimerPatient(Session &s, qint64 id)
{
    // The three deletes form one transaction: valider is reached only when all three have run, and
    // an exception from any of them skips it.
    Transaction t(s);
    // Payments go first because they are found through table_devis; once the quotes are deleted,
    // this subquery would find nothing and the payments would remain.
    SQLite::Statement &paiements = s.requete(
        "DELETE FROM table_paiements WHERE devis_id IN (SELECT id FROM table_devis WHERE patient_id = ?)");
    lier(paiements, 1, id);
    s.executer(paiements, Table::Paiements);
    SQLite::Statement &devis = s.requete("DELETE FROM table_devis WHERE patient_id = ?");
    lier(devis, 1, id);
    s.executer(devis, Table::Devis);
    SQLite::Statement &patient = s.requete("DELETE FROM table_patients WHERE id = ?");
    lier(patient, 1, id);
    s.executer(patient, Table::Patients);
    t.valider();
}

} // namespace operations

QFuture<qint64> BaseDeDonnees::creerPatient(const QString &nom, const QString &prenom,
                                            std::optional<QDateTime> dateNaissance,
                                            std::optional<QString> provenance)
{
    return m_connexion->executer([=](Session &s) {
        return operations::creerPatient(s, nom, prenom, dateNaissance, provenance);
    });
}

QFuture<void> BaseDeDonnees::majPatient(qint64 id, const QString &nom, const QString &prenom,
                                        std::optional<QDateTime> dateNaissance, std::optional<QString> provenance)
{
    return m_connexion->executer([=](Session &s) {
        operations::majPatient(s, id, nom, prenom, dateNaissance, provenance);
    });
}

QFuture<void> BaseDeDonnees::majProvenancePatient(qint64 id, std::optional<QString> provenance)
{
    return m_connexion->executer([=](Session &s) { operations::majProvenancePatient(s, id, provenance); });
}

QFuture<void> BaseDeDonnees::supprimerPatient(qint64 id)
{
    return m_connexion->executer([=](Session &s) { operations::supprimerPatient(s, id); });
}
