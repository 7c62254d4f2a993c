/*
 * Keeps the procedure catalogue and related rows consistent: it seeds an empty catalogue, swaps
 * one default list for another, rewrites legacy labels, and runs the cleaning done at every open.
 * Each writing routine runs inside one Transaction and commits it at the end. Writes go through
 * the Session with the table they touch, so those tables are reported as written.
 */
#include "donnees/catalogue_actes.h"

#include "donnees/session.h"
#include "donnees/valeurs.h"
#include "modeles/actes.h"

#include <QHash>
#include <QSet>

using valeurs::lier;
using valeurs::lierTout;

namespace catalogue_actes {

namespace {

// Reuses one prepared statement and resets it before each bind. Table::Actes is noted once, after
// all rows. The caller holds the transaction.
void insererListe(Session &s, const QStringList &libelles)
{
    SQLite::Statement &ins = s.requete("INSERT INTO table_actes (libelle) VALUES (?)");
    for (const QString &l : libelles) {
        ins.reset();
        lier(ins, 1, l);
        ins.exec();
    }
    s.noterEcriture(Table::Actes);
}

} // namespace

void semerActesSiVide(Session &s, const QString &langue)
{
    SQLite::Statement &compte = s.requete("SELECT COUNT(*) FROM table_actes");
    compte.executeStep();
    // A catalogue with any row at all is left alone, even a single edited one.
    if (compte.getColumn(0).getInt64() != 0)
        return;
    // The count statement is cached, so it is reset before the inserts rather than left stepped.
    compte.reset();
    Transaction t(s);
    insererListe(s, actesParDefautPour(langue));
    t.valider();
}

// Returns true only when rows were actually replaced.
bool resynchroniserActesParDefaut(Session &s, const QString &langue)
{
    QSet<QString> catalogue;
    qint64 lignes = 0;
    {
        SQLite::Statement &lire = s.requete("SELECT libelle FROM table_actes");
        while (lire.executeStep()) {
            catalogue.insert(valeurs::texte(lire, 0));
            ++lignes;
        }
    }
    const auto egal = [&](const QStringList &liste) {
        // Comparing the row count as well as the set size makes duplicates fail: rows {A, A, B}
        // give a set of 2 but 3 rows, so they never equal the list {A, B}.
        if (catalogue.size() != liste.size() || lignes != liste.size())
            return false;
        for (const QString &l : liste) {
            if (!catalogue.contains(l))
                return false;
        }
        return true;
    };
    bool estParDefaut = false;
    for (const QStringList *liste : toutesLesListesParDefaut())
        estParDefaut = estParDefaut || egal(*liste);
    if (!estParDefaut)
        return false;
    const QStringList &cible = actesParDefautPour(langue);
    // A catalogue already holding the target language's list is not rewritten.
    if (egal(cible))
        return false;

    Transaction t(s);
    s.executer(s.requete("DELETE FROM table_actes"), Table::Actes, true);
    insererListe(s, cible);
    t.valider();
    return true;
}

int nettoyerLibellesActes(Session &s)
{
    int changements = 0;
    Transaction t(s);

    // Quotes: legacy labels replaced and labels re-sorted.
    {
        // Changes are gathered first and applied after the read loop ends, so table_devis is not
        // updated while its SELECT is still stepping.
        QList<QPair<qint64, QString>> aCorriger;
        SQLite::Statement &lire = s.requete("SELECT id, actes FROM table_devis");
        while (lire.executeStep()) {
            const QString stocke = valeurs::texte(lire, 1);
            const QString corrige = corrigerActesStockes(stocke);
            if (corrige != stocke)
                aCorriger.append({valeurs::entier(lire, 0), corrige});
        }
        SQLite::Statement &maj = s.requete("UPDATE table_devis SET actes = ? WHERE id = ?");
        for (const auto &[id, actes] : aCorriger) {
            maj.reset();
            lierTout(maj, actes, id);
            s.executer(maj, Table::Devis);
            ++changements;
        }
    }

    // Catalogue: a legacy row takes its current label unless that label is already there.
    QList<Acte> lignes;
    {
        SQLite::Statement &lire = s.requete("SELECT id, libelle FROM table_actes");
        while (lire.executeStep())
            lignes.append({valeurs::entier(lire, 0), valeurs::texte(lire, 1)});
    }
    // Seeded from every original label and grown by each rename, so two legacy rows mapping to the
    // same label keep only the first.
    QSet<QString> existants;
    for (const Acte &a : lignes)
        existants.insert(a.libelle);
    const auto &herites = libellesHerites();
    for (const Acte &a : lignes) {
        const auto it = herites.constFind(a.libelle);
        if (it == herites.constEnd() || it.value() == a.libelle)
            continue;
        // Example: rows "old" and "new" with "old" mapping to "new" delete the "old" row instead
        // of renaming it.
        if (!existants.contains(it.value())) {
            SQLite::Statement &ren = s.requete("UPDATE table_actes SET libelle = ? WHERE id = ?");
            lierTout(ren, it.value(), a.id);
            s.executer(ren, Table::Actes);
            existants.insert(it.value());
        } else {
            SQLite::Statement &sup = s.requete("DELETE FROM table_actes WHERE id = ?");
            lier(sup, 1, a.id);
            s.executer(sup, Table::Actes);
        }
        ++changements;
    }
    // Works on the rows as first read, so a row renamed above is still matched by its old label
    // here.
    for (const Acte &a : lignes) {
        if (a.libelle != kLibelleRetire)
            continue;
        SQLite::Statement &sup = s.requete("DELETE FROM table_actes WHERE id = ?");
        lier(sup, 1, a.id);
        s.executer(sup, Table::Actes);
        ++changements;
    }

    t.valider();
    return changements;
}

} // namespace catalogue_actes

namespace maintenance {

void nettoyerDevisOrphelins(Session &s)
{
    // Removes quotes whose patient_id matches no patient row.
    s.executer(s.requete("DELETE FROM table_devis WHERE patient_id NOT IN (SELECT id FROM table_patients)"),
               Table::Devis, true);
}

int nettoyerCorrespondantsDoublons(Session &s)
{
    QList<Correspondant> tous;
    {
        // Reading in ascending id order keeps the lowest id for each trimmed name.
        SQLite::Statement &lire = s.requete("SELECT id, nom FROM table_correspondants ORDER BY id ASC");
        while (lire.executeStep())
            tous.append({valeurs::entier(lire, 0), valeurs::texte(lire, 1), {}});
    }
    int retires = 0;
    Transaction t(s);
    QHash<QString, qint64> premiers;
    for (const Correspondant &c : tous) {
        const QString nom = c.nom.trimmed();
        const auto it = premiers.constFind(nom);
        if (it == premiers.constEnd()) {
            premiers.insert(nom, c.id);
            continue;
        }
        // Quotes are moved to the kept referrer before the duplicate is deleted. Example: ids 3 "
        // Dupont" and 7 "Dupont" move 7's quotes to 3, delete 7, and return 1.
        SQLite::Statement &rattacher =
            s.requete("UPDATE table_devis SET correspondant_id = ? WHERE correspondant_id = ?");
        lierTout(rattacher, it.value(), c.id);
        s.executer(rattacher, Table::Devis);
        SQLite::Statement &sup = s.requete("DELETE FROM table_correspondants WHERE id = ?");
        lier(sup, 1, c.id);
        s.executer(sup, Table::Correspondants);
        ++retires;
    }
    t.valider();
    return retires;
}

} // namespace maintenance
