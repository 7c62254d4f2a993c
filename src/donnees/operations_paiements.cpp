/*
 * Writes the payment table: adds a payment to a quote and returns its id, changes its fields, sets
 * its payment date, and deletes it. Each operations:: function runs on the Session it is given.
 * The BaseDeDonnees methods of the same name hand that function to the connection's executer and
 * return its QFuture, so the write happens later, on that task.
 */
#include "donnees/base_de_donnees.h"
#include "donnees/connexion.h"
#include "donnees/ecriture.h"
#include "donnees/operations.h"

using valeurs::lier;
using valeurs::lierTout;

namespace operations {

qint64 ajouterPaiement(Session &s, qint64 devisId, Centimes montant, const std::optional<QDateTime> &datePrevue,
                       const std::optional<QDateTime> &datePaiement)
{
    // The comment column starts as an empty text, not NULL; cree_le is not named, so the table
    // decides it.
    SQLite::Statement &r = s.requete("INSERT INTO table_paiements (devis_id, montant, date_prevue, date_paiement, "
                                     "commentaire) VALUES (?, ?, ?, ?, '')");
    lierTout(r, devisId, montant, datePrevue, datePaiement);
    s.executer(r, Table::Paiements, true);
    // getLastInsertRowid gives the rowid of the last INSERT on this connection, read right after
    // the insert, so it is the new payment's id.
    return s.db().getLastInsertRowid();
}

void modifierPaiement(Session &s, qint64 id, const TablePaiementsCompanion &p)
{
    ColonnesEcrites c;
    c.champ("devis_id", p.devisId);
    c.champ("montant", p.montant);
    c.champ("date_prevue", p.datePrevue);
    c.champ("date_paiement", p.datePaiement);
    c.champ("commentaire", p.commentaire);
    c.champ("cree_le", p.creeLe);
    c.mettreAJour(s, "table_paiements", id, Table::Paiements);
}

void marquerPaiement(Session &s, qint64 id, const std::optional<QDateTime> &date)
{
    SQLite::Statement &r = s.requete("UPDATE table_paiements SET date_paiement = ? WHERE id = ?");
    lierTout(r, date, id);
    s.executer(r, Table::Paiements);
}

void supprimerPaiement(Session &s, qint64 id)
{
    SQLite::Statement &r = s.requete("DELETE FROM table_paiements WHERE id = ?");
    lier(r, 1, id);
    s.executer(r, Table::Paiements);
}

} // namespace operations

QFuture<qint64> BaseDeDonnees::ajouterPaiement(qint64 devisId, Centimes montant, std::optional<QDateTime> datePrevue,
                                               std::optional<QDateTime> datePaiement)
{
    // [=] copies the arguments into the task, which may run after this call has returned.
    return m_connexion->executer([=](Session &s) {
        return operations::ajouterPaiement(s, devisId, montant, datePrevue, datePaiement);
    });
}

QFuture<void> BaseDeDonnees::modifierPaiement(qint64 id, const TablePaiementsCompanion &paiement)
{
    // paiement is copied into the task rather than held by reference, since the caller's object
    // may be gone when the task runs.
    return m_connexion->executer([id, paiement](Session &s) { operations::modifierPaiement(s, id, paiement); });
}

QFuture<void> BaseDeDonnees::marquerPaiement(qint64 id, std::optional<QDateTime> date)
{
    return m_connexion->executer([=](Session &s) { operations::marquerPaiement(s, id, date); });
}

QFuture<void> BaseDeDonnees::supprimerPaiement(qint64 id)
{
    return m_connexion->executer([=](Session &s) { operations::supprimerPaiement(s, id); });
}
