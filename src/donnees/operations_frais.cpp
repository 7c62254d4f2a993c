/*
 * Monthly expense writes on the worker, with their BaseDeDonnees wrappers, each reporting
 * Table::Frais. copierFraisMoisPrecedent reads all of the previous month's lines first, then
 * inserts copies for the given month inside one transaction. modifierFrais writes only the columns
 * present in the row and sets no modification stamp.
 */
#include "donnees/base_de_donnees.h"
#include "donnees/connexion.h"
#include "donnees/ecriture.h"
#include "donnees/operations.h"

using valeurs::lier;
using valeurs::lierTout;

namespace operations {

qint64 ajouterFrais(Session &s, int annee, int mois, const QString &categorie, const QString &libelle,
                    Centimes montant)
{
    SQLite::Statement &r = s.requete(
        "INSERT INTO table_frais (annee, mois, categorie, libelle, montant) VALUES (?, ?, ?, ?, ?)");
    // Bound in column order. The new id is the connection's last inserted rowid.
    lierTout(r, annee, mois, categorie, libelle, montant);
    s.executer(r, Table::Frais, true);
    return s.db().getLastInsertRowid();
}

void modifierFrais(Session &s, qint64 id, const TableFraisCompanion &f)
{
    ColonnesEcrites c;
    c.champ("annee", f.annee);
    c.champ("mois", f.mois);
    c.champ("categorie", f.categorie);
    c.champ("libelle", f.libelle);
    c.champ("montant", f.montant);
    // cree_le is written only when the row carries it.
    c.champ("cree_le", f.creeLe);
    c.mettreAJour(s, "table_frais", id, Table::Frais);
}

void supprimerFrais(Session &s, qint64 id)
{
    SQLite::Statement &r = s.requete("DELETE FROM table_frais WHERE id = ?");
    lier(r, 1, id);
    s.executer(r, Table::Frais);
}

int copierFraisMoisPrecedent(Session &s, int annee, int mois)
{
    // Month 1 goes back to month 12 of the previous year: year N, month 1 gives year N-1, month
    // 12, while month 7 gives month 6 of the same year.
    const int anneePrec = mois == 1 ? annee - 1 : annee;
    const int moisPrec = mois == 1 ? 12 : mois - 1;
    struct Ligne {
        QString categorie;
        QString libelle;
        Centimes montant;
    };
    QList<Ligne> lignes;
    {
        SQLite::Statement &lire = s.requete(
            "SELECT categorie, libelle, montant FROM table_frais WHERE annee = ? AND mois = ? ORDER BY id");
        lierTout(lire, anneePrec, moisPrec);
        // Every row is read into memory before the first insert.
        while (lire.executeStep())
            lignes.append({valeurs::texte(lire, 0), valeurs::texte(lire, 1), valeurs::entier(lire, 2)});
    }
    if (lignes.isEmpty())
        return 0;
    Transaction t(s);
    // Each ajouterFrais runs inside this transaction, so all the copies are committed together.
    // Existing lines in the target month are not checked, so copying twice adds the lines twice.
    for (const Ligne &l : lignes)
        ajouterFrais(s, annee, mois, l.categorie, l.libelle, l.montant);
    t.valider();
    // Returns the number of lines copied.
    return static_cast<int>(lignes.size());
}

} // namespace operations

QFuture<qint64> BaseDeDonnees::ajouterFrais(int annee, int mois, const QString &categorie, const QString &libelle,
                                            Centimes montant)
{
    return m_connexion->executer([=](Session &s) {
        return operations::ajouterFrais(s, annee, mois, categorie, libelle, montant);
    });
}

QFuture<void> BaseDeDonnees::modifierFrais(qint64 id, const TableFraisCompanion &frais)
{
    return m_connexion->executer([id, frais](Session &s) { operations::modifierFrais(s, id, frais); });
}

QFuture<void> BaseDeDonnees::supprimerFrais(qint64 id)
{
    return m_connexion->executer([=](Session &s) { operations::supprimerFrais(s, id); });
}

QFuture<int> BaseDeDonnees::copierFraisMoisPrecedent(int annee, int mois)
{
    return m_connexion->executer([=](Session &s) { return operations::copierFraisMoisPrecedent(s, annee, mois); });
}
