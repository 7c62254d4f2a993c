/*
 * Quote writes on the worker, with their BaseDeDonnees wrappers. Creation and the generic update
 * go through ColonnesEcrites, which writes only the columns the companion row carries. The other
 * writes are fixed UPDATE or DELETE statements that report Table::Devis, and deletion also reports
 * Table::Paiements. majDevis, deplacerDevis and majStatutDevis stamp modifie_le with the current
 * time; validerDateRdv does not.
 */
#include "donnees/base_de_donnees.h"
#include "donnees/connexion.h"
#include "donnees/ecriture.h"
#include "donnees/operations.h"

using valeurs::lier;
using valeurs::lierTout;

namespace operations {

namespace {

// The quote's columns present in the row, stamps and id excepted.
void colonnesDevis(ColonnesEcrites &c, const TableDevisCompanion &d)
{
    c.champ("patient_id", d.patientId);
    c.champ("date_rdv", d.dateRdv);
    c.champ("montant_devis", d.montantDevis);
    c.champ("cout_elements", d.coutElements);
    c.champ("temps_estime_min", d.tempsEstimeMin);
    c.champ("actes", d.actes);
    c.champ("correspondant_id", d.correspondantId);
    c.champ("date_rdv_correspondant", d.dateRdvCorrespondant);
    c.champ("date_rdv_validee", d.dateRdvValidee);
    c.champ("date_accord", d.dateAccord);
    c.champ("montant_accepte", d.montantAccepte);
    c.champ("commentaires", d.commentaires);
}

} // namespace

qint64 creerDevis(Session &s, const TableDevisCompanion &d)
{
    // A creation without patient_id throws before any SQL runs. majDevis shares the column list
    // but may leave that column out.
    if (!d.patientId)
        throw ErreurBase("table_devis: patient_id is required");
    ColonnesEcrites c;
    // id and the stamps are written only when the row carries them.
    c.champ("id", d.id);
    colonnesDevis(c, d);
    c.champ("cree_le", d.creeLe);
    c.champ("modifie_le", d.modifieLe);
    return c.inserer(s, "table_devis", Table::Devis);
}

void majDevis(Session &s, qint64 id, const TableDevisCompanion &d)
{
    ColonnesEcrites c;
    colonnesDevis(c, d);
    // The stamp is set here whatever modifieLe the row carries, and cree_le is never in an update.
    c.valeurFixe("modifie_le", valeurs::maintenant());
    c.mettreAJour(s, "table_devis", id, Table::Devis);
}

void deplacerDevis(Session &s, qint64 devisId, qint64 patientId)
{
    // Only patient_id and the stamp change. The payments point at the quote, so they follow it to
    // the new patient.
    SQLite::Statement &r = s.requete("UPDATE table_devis SET patient_id = ?, modifie_le = ? WHERE id = ?");
    lierTout(r, patientId, valeurs::maintenant(), devisId);
    s.executer(r, Table::Devis);
}

void majStatutDevis(Session &s, qint64 id, StatutDevis statut, const std::optional<QDateTime> &dateAccord)
{
    const char *sql = nullptr;
    switch (statut) {
    case StatutDevis::enAttente:
        sql = "UPDATE table_devis SET montant_accepte = NULL, date_accord = NULL, modifie_le = ?2 WHERE id = ?3";
        break;
    case StatutDevis::accepte:
        // The amount in the file, not one read earlier: a save made meanwhile is not undone.
        sql = "UPDATE table_devis SET montant_accepte = montant_devis, date_accord = ?1, modifie_le = ?2 WHERE id = ?3";
        break;
    case StatutDevis::refuse:
        // A decline is stored as an accepted amount of 0 with its date.
        sql = "UPDATE table_devis SET montant_accepte = 0, date_accord = ?1, modifie_le = ?2 WHERE id = ?3";
        break;
    case StatutDevis::partiel:
        // A partial answer throws before any statement is prepared.
        throw ErreurBase("table_devis: a partial answer needs its amount");
    }
    SQLite::Statement &r = s.requete(sql);
    // The pending statement has no ?1, so that parameter is bound only for the other two statuses.
    if (statut != StatutDevis::enAttente)
        lier(r, 1, dateAccord);
    lier(r, 2, valeurs::maintenant());
    lier(r, 3, id);
    s.executer(r, Table::Devis);
}

void validerDateRdv(Session &s, qint64 devisId)
{
    // Leaves modifie_le unchanged, unlike the other updates.
    SQLite::Statement &r = s.requete("UPDATE table_devis SET date_rdv_validee = 1 WHERE id = ?");
    lier(r, 1, devisId);
    s.executer(r, Table::Devis);
}

void supprimerDevis(Session &s, qint64 id)
{
    // Both deletes run in one transaction, payments first, so no payment is left pointing at a
    // missing quote.
    Transaction t(s);
    SQLite::Statement &paiements = s.requete("DELETE FROM table_paiements WHERE devis_id = ?");
    lier(paiements, 1, id);
    s.executer(paiements, Table::Paiements);
    SQLite::Statement &devis = s.requete("DELETE FROM table_devis WHERE id = ?");
    lier(devis, 1, id);
    s.executer(devis, Table::Devis);
    t.valider();
}

} // namespace operations

QFuture<qint64> BaseDeDonnees::creerDevis(const TableDevisCompanion &devis)
{
    // The companion row is captured by copy, because the call runs later on the worker.
    return m_connexion->executer([devis](Session &s) { return operations::creerDevis(s, devis); });
}

QFuture<void> BaseDeDonnees::majDevis(qint64 id, const TableDevisCompanion &devis)
{
    return m_connexion->executer([id, devis](Session &s) { operations::majDevis(s, id, devis); });
}

QFuture<void> BaseDeDonnees::deplacerDevis(qint64 devisId, qint64 patientId)
{
    return m_connexion->executer([=](Session &s) { operations::deplacerDevis(s, devisId, patientId); });
}

QFuture<void> BaseDeDonnees::majStatutDevis(qint64 id, StatutDevis statut, std::optional<QDateTime> dateAccord)
{
    return m_connexion->executer([=](Session &s) { operations::majStatutDevis(s, id, statut, dateAccord); });
}

QFuture<void> BaseDeDonnees::validerDateRdv(qint64 devisId)
{
    return m_connexion->executer([=](Session &s) { operations::validerDateRdv(s, devisId); });
}

QFuture<void> BaseDeDonnees::supprimerDevis(qint64 id)
{
    return m_connexion->executer([=](Session &s) { operations::supprimerDevis(s, id); });
}
