#include "donnees/schema.h"

#include "donnees/catalogue_actes.h"
#include "donnees/session.h"

#include <SQLiteCpp/Database.h>

#include <string>

namespace schema {

// Stamps default to the current time in whole seconds.
#define PRAXELIO_MAINTENANT "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))"

// Dates are INTEGER seconds since the epoch, NULL when unknown, and the stamps default to the
// current second through the macro.
const char *const kCreerPatients =
    "CREATE TABLE IF NOT EXISTS \"table_patients\" ("
    "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "\"nom\" TEXT NOT NULL, "
    "\"prenom\" TEXT NOT NULL, "
    "\"date_naissance\" INTEGER NULL, "
    "\"provenance\" TEXT NULL, "
    "\"cree_le\" INTEGER NOT NULL DEFAULT " PRAXELIO_MAINTENANT ", "
    "\"modifie_le\" INTEGER NOT NULL DEFAULT " PRAXELIO_MAINTENANT ");";

// In an upgraded file the columns added by ALTER come last, so their order can differ from this
// one; the inserts name their columns for that reason.
const char *const kCreerDevis =
    "CREATE TABLE IF NOT EXISTS \"table_devis\" ("
    "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "\"patient_id\" INTEGER NOT NULL, "
    "\"date_rdv\" INTEGER NULL, "
    "\"montant_devis\" INTEGER NOT NULL DEFAULT 0, "
    "\"cout_elements\" INTEGER NOT NULL DEFAULT 0, "
    "\"temps_estime_min\" INTEGER NOT NULL DEFAULT 0, "
    "\"actes\" TEXT NOT NULL DEFAULT '', "
    "\"correspondant_id\" INTEGER NULL, "
    "\"date_rdv_correspondant\" INTEGER NULL, "
    "\"date_rdv_validee\" INTEGER NOT NULL DEFAULT 0 CHECK (\"date_rdv_validee\" IN (0, 1)), "
    "\"date_accord\" INTEGER NULL, "
    "\"montant_accepte\" INTEGER NULL, "
    "\"commentaires\" TEXT NOT NULL DEFAULT '', "
    "\"cree_le\" INTEGER NOT NULL DEFAULT " PRAXELIO_MAINTENANT ", "
    "\"modifie_le\" INTEGER NOT NULL DEFAULT " PRAXELIO_MAINTENANT ");";

// UNIQUE makes a second identical label fail its insert.
const char *const kCreerActes =
    "CREATE TABLE IF NOT EXISTS \"table_actes\" ("
    "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "\"libelle\" TEXT NOT NULL UNIQUE);";

const char *const kCreerCorrespondants =
    "CREATE TABLE IF NOT EXISTS \"table_correspondants\" ("
    "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "\"nom\" TEXT NOT NULL, "
    "\"cree_le\" INTEGER NOT NULL DEFAULT " PRAXELIO_MAINTENANT ");";

const char *const kCreerPaiements =
    "CREATE TABLE IF NOT EXISTS \"table_paiements\" ("
    "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "\"devis_id\" INTEGER NOT NULL, "
    "\"montant\" INTEGER NOT NULL DEFAULT 0, "
    "\"date_prevue\" INTEGER NULL, "
    "\"date_paiement\" INTEGER NULL, "
    "\"commentaire\" TEXT NOT NULL DEFAULT '', "
    "\"cree_le\" INTEGER NOT NULL DEFAULT " PRAXELIO_MAINTENANT ");";

const char *const kCreerFrais =
    "CREATE TABLE IF NOT EXISTS \"table_frais\" ("
    "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "\"annee\" INTEGER NOT NULL, "
    "\"mois\" INTEGER NOT NULL, "
    "\"categorie\" TEXT NOT NULL, "
    "\"libelle\" TEXT NOT NULL DEFAULT '', "
    "\"montant\" INTEGER NOT NULL DEFAULT 0, "
    "\"cree_le\" INTEGER NOT NULL DEFAULT " PRAXELIO_MAINTENANT ");";

namespace {

void enregistrerVersion(SQLite::Database &db)
{
    db.exec("PRAGMA user_version = " + std::to_string(kVersion) + ";");
}

} // namespace

void creer(Session &s)
{
    SQLite::Database &db = s.db();
    for (const char *sql : {kCreerPatients, kCreerDevis, kCreerActes, kCreerCorrespondants,
                            kCreerPaiements, kCreerFrais})
        db.exec(sql);
    enregistrerVersion(db);
}

void mettreANiveau(Session &s, int v)
{
    SQLite::Database &db = s.db();
    // With IF NOT EXISTS, this step is harmless if the table is already there.
    if (v < 2)
        db.exec(kCreerActes);
    if (v < 3)
        db.exec("ALTER TABLE \"table_devis\" ADD COLUMN \"cout_elements\" INTEGER NOT NULL DEFAULT 0;");
    if (v < 4)
        db.exec("ALTER TABLE \"table_patients\" ADD COLUMN \"provenance\" TEXT NULL;");
    // For example, a file at version 4 runs every step from 5 to 10, then records version 10.
    if (v < 5) {
        db.exec(kCreerCorrespondants);
        db.exec("ALTER TABLE \"table_devis\" ADD COLUMN \"correspondant_id\" INTEGER NULL;");
        db.exec("ALTER TABLE \"table_devis\" ADD COLUMN \"date_rdv_correspondant\" INTEGER NULL;");
    }
    // A file below version 6 passes both this step and the next, so the cleaning runs twice.
    if (v < 6)
        catalogue_actes::nettoyerLibellesActes(s);
    if (v < 7)
        catalogue_actes::nettoyerLibellesActes(s);
    if (v < 8)
        db.exec(kCreerPaiements);
    if (v < 9)
        db.exec(kCreerFrais);
    if (v < 10)
        db.exec("ALTER TABLE \"table_devis\" ADD COLUMN \"date_rdv_validee\" INTEGER NOT NULL DEFAULT 0 "
                "CHECK (\"date_rdv_validee\" IN (0, 1));");
    enregistrerVersion(db);
}

} // namespace schema
