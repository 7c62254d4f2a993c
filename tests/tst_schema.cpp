// Creation, upgrades and the cleaning at open of the database file.
#include "donnees/acces_interne.h"
#include "donnees/valeurs.h"
#include "modeles/actes.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <SQLiteCpp/Database.h>

#include <unistd.h>

namespace {

// Column definitions of earlier releases, as their files hold them.
const char *const kPatientsV1 =
    "CREATE TABLE table_patients (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, nom TEXT NOT NULL, "
    "prenom TEXT NOT NULL, date_naissance INTEGER NULL, "
    "cree_le INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "
    "modifie_le INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)));";
// Quotes keep their acts in one text column, actes, with labels separated by semicolons; this is
// the text that the upgrade cleanings rewrite inside each stored quote.
const char *const kDevisV1 =
    "CREATE TABLE table_devis (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, patient_id INTEGER NOT NULL, "
    "date_rdv INTEGER NULL, montant_devis INTEGER NOT NULL DEFAULT 0, temps_estime_min INTEGER NOT NULL DEFAULT 0, "
    "actes TEXT NOT NULL DEFAULT '', date_accord INTEGER NULL, montant_accepte INTEGER NULL, "
    "commentaires TEXT NOT NULL DEFAULT '', "
    "cree_le INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "
    "modifie_le INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)));";
// UNIQUE on libelle means a label cannot be renamed onto one that already exists, which is why the
// version 4 test expects 'Clefs' to be removed rather than renamed.
const char *const kActesV2 =
    "CREATE TABLE table_actes (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, libelle TEXT NOT NULL UNIQUE);";

// Builds a version 1 file, which has only the patients and quotes tables and no catalogue, so the
// upgrade has to create table_actes and every later table.
void creerFichierV1(SQLite::Database &db)
{
    db.exec(kPatientsV1);
    db.exec(kDevisV1);
    // As the first row under AUTOINCREMENT, this patient gets id 1, which the first quote points
    // to.
    db.exec("INSERT INTO table_patients (nom, prenom, date_naissance) VALUES ('Durand', 'Anne', 0)");
    // After the upgrade, 'PLO;Clefs' is expected to read 'Clés en silicone;Plan de libération
    // occlusale (…)'. Both labels are replaced, and the stored order is not kept.
    db.exec("INSERT INTO table_devis (patient_id, date_rdv, montant_devis, actes, montant_accepte) "
            "VALUES (1, 1700000000, 150000, 'PLO;Clefs', NULL)");
    // Patient 99 does not exist, so this quote is an orphan, and the cleaning at open must delete
    // it.
    db.exec("INSERT INTO table_devis (patient_id, montant_devis, actes) VALUES (99, 1000, 'Composite')");
    // user_version is what the opener reads as the file's schema version. Setting it last marks a
    // file that holds everything that release had.
    db.exec("PRAGMA user_version = 1");
}

// Builds version 4: the version 1 tables, plus the catalogue, cout_elements and provenance, with
// legacy labels in both the quote and the catalogue.
void creerFichierV4(SQLite::Database &db)
{
    db.exec(kPatientsV1);
    db.exec(kDevisV1);
    db.exec(kActesV2);
    db.exec("ALTER TABLE table_devis ADD COLUMN cout_elements INTEGER NOT NULL DEFAULT 0");
    db.exec("ALTER TABLE table_patients ADD COLUMN provenance TEXT NULL");
    db.exec("INSERT INTO table_patients (nom, prenom, provenance) VALUES ('Martin', 'Luc', 'doctolib')");
    db.exec("INSERT INTO table_devis (patient_id, montant_devis, cout_elements, actes, montant_accepte) "
            "VALUES (1, 200000, 30000, 'Veenerlay;FMU;Autre;Composite', 200000)");
    // A new statement is prepared for each label. Ids follow insertion order from 1 to 6, and the
    // ORDER BY id checks rely on that order.
    for (const char *l : {"Composite", "Clefs", "Clés en silicone", "PLO", "Flexite", "Implant"}) {
        SQLite::Statement ins(db, "INSERT INTO table_actes (libelle) VALUES (?)");
        ins.bind(1, l);
        ins.exec();
    }
    db.exec("PRAGMA user_version = 4");
}

// Version 9 adds referrers, payments and expenses on top of version 4. Compared with version 10,
// it lacks only date_rdv_validee.
void creerFichierV9(SQLite::Database &db)
{
    creerFichierV4(db);
    db.exec("CREATE TABLE table_correspondants (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, nom TEXT NOT NULL, "
            "cree_le INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)))");
    db.exec("ALTER TABLE table_devis ADD COLUMN correspondant_id INTEGER NULL");
    db.exec("ALTER TABLE table_devis ADD COLUMN date_rdv_correspondant INTEGER NULL");
    db.exec("CREATE TABLE table_paiements (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, devis_id INTEGER NOT NULL, "
            "montant INTEGER NOT NULL DEFAULT 0, date_prevue INTEGER NULL, date_paiement INTEGER NULL, "
            "commentaire TEXT NOT NULL DEFAULT '', "
            "cree_le INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)))");
    db.exec("CREATE TABLE table_frais (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, annee INTEGER NOT NULL, "
            "mois INTEGER NOT NULL, categorie TEXT NOT NULL, libelle TEXT NOT NULL DEFAULT '', "
            "montant INTEGER NOT NULL DEFAULT 0, "
            "cree_le INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)))");
    // Two referrers differing by a trailing space, and a quote pointing to the second.
    db.exec("INSERT INTO table_correspondants (nom) VALUES ('Dr Petit')");
    // This name differs from the first only by a trailing space, so it must merge into id 1.
    db.exec("INSERT INTO table_correspondants (nom) VALUES ('Dr Petit ')");
    // This name differs only in case, so it must survive: the check expects two referrers to
    // remain.
    db.exec("INSERT INTO table_correspondants (nom) VALUES ('dr petit')");
    // Quote 1 points to the trailing-space duplicate. After the merge it must point to id 1.
    db.exec("UPDATE table_devis SET correspondant_id = 2 WHERE id = 1");
    // A quote whose patient is gone, and its payment.
    db.exec("INSERT INTO table_devis (patient_id, montant_devis) VALUES (42, 5000)");
    // devis_id 2 is the orphan quote inserted just above. The upgrade deletes that quote but is
    // expected to keep this payment.
    db.exec("INSERT INTO table_paiements (devis_id, montant) VALUES (2, 1000)");
    db.exec("PRAGMA user_version = 9");
}

// A file as the release of `version` left it: each release's tables and columns, a quote, and
// (from version 2) a catalogue with labels that the version 6 and 7 cleanings rewrite.
void creerFichierVersion(SQLite::Database &db, int version)
{
    db.exec(kPatientsV1);
    db.exec(kDevisV1);
    // Each threshold adds what a release added, so a file at version v gets every change whose
    // threshold is at most v. Versions 6 and 7 add no columns, so files at 5, 6 and 7 share one
    // schema and differ only in user_version.
    if (version >= 2)
        db.exec(kActesV2);
    if (version >= 3)
        db.exec("ALTER TABLE table_devis ADD COLUMN cout_elements INTEGER NOT NULL DEFAULT 0");
    if (version >= 4)
        db.exec("ALTER TABLE table_patients ADD COLUMN provenance TEXT NULL");
    if (version >= 5) {
        db.exec("CREATE TABLE table_correspondants (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, nom TEXT NOT NULL, "
                "cree_le INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)))");
        db.exec("ALTER TABLE table_devis ADD COLUMN correspondant_id INTEGER NULL");
        db.exec("ALTER TABLE table_devis ADD COLUMN date_rdv_correspondant INTEGER NULL");
    }
    // Payments arrive with version 8 and expenses with version 9, so a file at version 7 has
    // neither.
    if (version >= 8)
        db.exec("CREATE TABLE table_paiements (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, devis_id INTEGER NOT NULL, "
                "montant INTEGER NOT NULL DEFAULT 0, date_prevue INTEGER NULL, date_paiement INTEGER NULL, "
                "commentaire TEXT NOT NULL DEFAULT '', "
                "cree_le INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)))");
    if (version >= 9)
        db.exec("CREATE TABLE table_frais (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, annee INTEGER NOT NULL, "
                "mois INTEGER NOT NULL, categorie TEXT NOT NULL, libelle TEXT NOT NULL DEFAULT '', "
                "montant INTEGER NOT NULL DEFAULT 0, "
                "cree_le INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)))");
    db.exec("INSERT INTO table_patients (nom, prenom) VALUES ('Martin', 'Luc')");
    // The quote is inserted at every version, so its actes text can be compared even for version
    // 1, which has no catalogue.
    db.exec("INSERT INTO table_devis (patient_id, montant_devis, actes) VALUES (1, 200000, 'Veenerlay;FMU;Autre;Composite')");
    if (version >= 2) {
        for (const char *l : {"Composite", "Clefs", "Clés en silicone", "PLO", "Flexite", "Implant"}) {
            SQLite::Statement ins(db, "INSERT INTO table_actes (libelle) VALUES (?)");
            ins.bind(1, l);
            ins.exec();
        }
    }
    // The exact version is written so that the opener applies only the steps after it.
    db.exec("PRAGMA user_version = " + std::to_string(version));
}

// Returns the SHA-256 of the whole file, or an empty array when the file cannot be opened for
// reading.
QByteArray empreinte(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs the first query of a run, which opens the file.
void ouvrir(BaseDeDonnees &base)
{
    // waitForFinished rethrows an exception raised by the job. This is how callers see an
    // ErreurOuverture from the open.
    base.semerActesSiVide(QStringLiteral("fr")).waitForFinished();
}

struct Colonne {
    QString nom;
    QString type;
    bool nonNul;
    QString defaut;
};

QList<Colonne> colonnes(SQLite::Database &db, const char *table)
{
    QList<Colonne> r;
    SQLite::Statement q(db, std::string("PRAGMA table_info(") + table + ")");
    while (q.executeStep())
        r.append({QString::fromStdString(q.getColumn(1).getString()),
                  QString::fromStdString(q.getColumn(2).getString()), q.getColumn(3).getInt() == 1,
                  QString::fromStdString(q.getColumn(4).getString())});
    return r;
}

// Keeps only the names, in declaration order, so comparisons also check column order.
QStringList nomsColonnes(SQLite::Database &db, const char *table)
{
    QStringList r;
    for (const Colonne &c : colonnes(db, table))
        r.append(c.nom);
    return r;
}

} // namespace

// The slots write into the one m_dir, which lives as long as the test object, so each slot uses
// file names of its own.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void nouveauFichier_creeLesSixTablesEnVersion10();
    void miseANiveau_data();
    void miseANiveau();
    void miseANiveauV1_nettoieEtAjouteLesColonnes();
    void miseANiveauV4_nettoieLesLibellesDuCatalogue();
    void miseANiveauV9_ajouteDateRdvValideeSeulement();
    void fichierInutilisable_data();
    void fichierInutilisable();
    void dossierSansDroitEcriture_refuse();
    void fichierOccupe_attendLaFinDeLEcriture();
    void dateAvecMillisecondes_relueTronquee();

private:
    // This directory is removed, with every file the slots left in it, when the test object is
    // destroyed.
    QTemporaryDir m_dir;
};

void TestSchema::nouveauFichier_creeLesSixTablesEnVersion10()
{
    const QString chemin = m_dir.filePath(QStringLiteral("neuf.sqlite"));
    {
        // The scope closes the database before the raw connection inspects the file.
        BaseDeDonnees base(chemin);
        ouvrir(base);
    }
    SQLite::Database db(chemin.toStdString());
    // A file created from nothing goes straight to the current version, 10.
    QCOMPARE(db.execAndGet("PRAGMA user_version").getInt(), 10);
    QCOMPARE(nomsColonnes(db, "table_patients"),
             QStringList({"id", "nom", "prenom", "date_naissance", "provenance", "cree_le", "modifie_le"}));
    QCOMPARE(nomsColonnes(db, "table_devis"),
             QStringList({"id", "patient_id", "date_rdv", "montant_devis", "cout_elements", "temps_estime_min",
                          "actes", "correspondant_id", "date_rdv_correspondant", "date_rdv_validee",
                          "date_accord", "montant_accepte", "commentaires", "cree_le", "modifie_le"}));
    QCOMPARE(nomsColonnes(db, "table_actes"), QStringList({"id", "libelle"}));
    QCOMPARE(nomsColonnes(db, "table_correspondants"), QStringList({"id", "nom", "cree_le"}));
    QCOMPARE(nomsColonnes(db, "table_paiements"),
             QStringList({"id", "devis_id", "montant", "date_prevue", "date_paiement", "commentaire", "cree_le"}));
    QCOMPARE(nomsColonnes(db, "table_frais"),
             QStringList({"id", "annee", "mois", "categorie", "libelle", "montant", "cree_le"}));

    // Types, nullability and defaults of a few telling columns.
    const QList<Colonne> devis = colonnes(db, "table_devis");
    // The indexes follow the column order checked above: 2 is date_rdv, 6 is actes, 9 is
    // date_rdv_validee and 13 is cree_le.
    QCOMPARE(devis[2].type, QStringLiteral("INTEGER"));
    QVERIFY(!devis[2].nonNul);
    QCOMPARE(devis[6].defaut, QStringLiteral("''"));
    QVERIFY(devis[9].nonNul);
    QCOMPARE(devis[9].defaut, QStringLiteral("0"));
    QVERIFY(devis[13].defaut.contains(QStringLiteral("strftime('%s', CURRENT_TIMESTAMP)")));
    // Value 2 must be refused, so date_rdv_validee is constrained beyond NOT NULL and accepts less
    // than every integer.
    QVERIFY_THROWS_EXCEPTION(SQLite::Exception,
                             db.exec("INSERT INTO table_devis (patient_id, date_rdv_validee) VALUES (1, 2)"));
    // AUTOINCREMENT and UNIQUE do not show in table_info, so the CREATE text stored in
    // sqlite_master is searched for them.
    const std::string sql = db.execAndGet("SELECT sql FROM sqlite_master WHERE name = 'table_actes'").getString();
    QVERIFY(sql.find("AUTOINCREMENT") != std::string::npos);
    QVERIFY(sql.find("UNIQUE") != std::string::npos);

    // The catalogue was seeded in the language asked for.
    QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM table_actes").getInt(), kNombreActesParDefaut);
}

void TestSchema::miseANiveau_data()
{
    QTest::addColumn<int>("version");
    // Each version from 1 to 9 is a row, which covers every version before the current 10.
    for (int v = 1; v <= 9; ++v)
        QTest::addRow("v%d", v) << v;
}

// Whatever the starting version, the result has the current schema, and the label cleanings of
// versions 6 and 7 run exactly for the files that predate them.
void TestSchema::miseANiveau()
{
    QFETCH(int, version);
    const QString ancien = m_dir.filePath(QStringLiteral("ancien%1.sqlite").arg(version));
    // The reference file does not exist yet, so it is created from nothing. Its schema is the
    // target that each upgraded file is compared against.
    const QString neuf = m_dir.filePath(QStringLiteral("reference%1.sqlite").arg(version));
    {
        // The raw connection closes at the end of the scope, before BaseDeDonnees opens the same
        // file.
        SQLite::Database db(ancien.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        creerFichierVersion(db, version);
    }
    {
        BaseDeDonnees a(ancien);
        ouvrir(a);
        BaseDeDonnees b(neuf);
        ouvrir(b);
    }
    SQLite::Database da(ancien.toStdString());
    SQLite::Database db(neuf.toStdString());
    QCOMPARE(da.execAndGet("PRAGMA user_version").getInt(), 10);
    for (const char *t : {"table_patients", "table_devis", "table_actes", "table_correspondants", "table_paiements",
                          "table_frais"}) {
        const QList<Colonne> ca = colonnes(da, t);
        const QList<Colonne> cb = colonnes(db, t);
        // Equal column counts, plus a name match for each upgraded column, mean both files hold
        // the same set of names, even where their order differs.
        QCOMPARE(ca.size(), cb.size());
        for (int i = 0; i < ca.size(); ++i) {
            // Columns added by an upgrade come last, with their full definition.
            const auto it = std::find_if(cb.begin(), cb.end(), [&](const Colonne &c) { return c.nom == ca[i].nom; });
            QVERIFY2(it != cb.end(), qPrintable(ca[i].nom));
            // Type, NOT NULL and default must also match. An ALTER TABLE that adds a column must
            // therefore repeat the full definition, for example NOT NULL with default 0 for
            // date_rdv_validee.
            QCOMPARE(ca[i].type, it->type);
            QCOMPARE(ca[i].nonNul, it->nonNul);
            QCOMPARE(ca[i].defaut, it->defaut);
        }
    }

    // Files up to version 6 predate the version 7 cleaning, so their labels change. Files at 7, 8
    // and 9 keep 'Veenerlay;FMU;Autre;Composite' unchanged.
    const bool nettoye = version <= 6;
    QCOMPARE(QString::fromStdString(da.execAndGet("SELECT actes FROM table_devis").getString()),
             nettoye ? QStringLiteral("Composite;Full Mock Up;Veneerlay;Autre")
                     : QStringLiteral("Veenerlay;FMU;Autre;Composite"));
    if (version == 1)
        return; // its catalogue is created empty, then seeded
    QStringList libelles;
    // Ordering by id shows which rows were removed and which were renamed in place.
    SQLite::Statement q(da, "SELECT libelle FROM table_actes ORDER BY id");
    while (q.executeStep())
        libelles.append(QString::fromStdString(q.getColumn(0).getString()));
    // When cleaned, the six labels become four: 'Clefs' and 'Flexite' go, and 'PLO' keeps its row
    // under its full name.
    QCOMPARE(libelles, nettoye ? QStringList({"Composite", "Clés en silicone",
                                               "Plan de libération occlusale (gouttière thermoformée contre le bruxisme)",
                                               "Implant"})
                               : QStringList({"Composite", "Clefs", "Clés en silicone", "PLO", "Flexite", "Implant"}));
}

void TestSchema::miseANiveauV1_nettoieEtAjouteLesColonnes()
{
    const QString chemin = m_dir.filePath(QStringLiteral("v1.sqlite"));
    {
        SQLite::Database db(chemin.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        creerFichierV1(db);
    }
    {
        BaseDeDonnees base(chemin);
        ouvrir(base);
    }
    SQLite::Database db(chemin.toStdString());
    // The orphan quote is gone; the patient's quote survives with the added columns at their defaults.
    QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM table_devis").getInt(), 1);
    // The values are read by index, in the order of this SELECT.
    SQLite::Statement q(db, "SELECT patient_id, montant_devis, cout_elements, correspondant_id, "
                            "date_rdv_correspondant, date_rdv_validee, actes, date_rdv, montant_accepte "
                            "FROM table_devis");
    QVERIFY(q.executeStep());
    QCOMPARE(q.getColumn(0).getInt(), 1);
    QCOMPARE(q.getColumn(1).getInt64(), 150000);
    QCOMPARE(q.getColumn(2).getInt64(), 0);
    QVERIFY(q.getColumn(3).isNull());
    QVERIFY(q.getColumn(4).isNull());
    // date_rdv_validee, added by the upgrade, reads 0 for a quote that existed before.
    QCOMPARE(q.getColumn(5).getInt(), 0);
    QCOMPARE(QString::fromStdString(q.getColumn(6).getString()),
             QStringLiteral("Clés en silicone;Plan de libération occlusale (gouttière thermoformée contre le bruxisme)"));
    // The data already present before the upgrade, here date_rdv and the NULL montant_accepte, is
    // left untouched.
    QCOMPARE(q.getColumn(7).getInt64(), 1700000000);
    QVERIFY(q.getColumn(8).isNull());
    // provenance is added as NULL for the patient who existed before.
    QVERIFY(db.execAndGet("SELECT provenance FROM table_patients").isNull());
    // Tables added by the upgrade start empty.
    QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM table_correspondants").getInt(), 0);
    QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM table_paiements").getInt(), 0);
    QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM table_frais").getInt(), 0);
}

void TestSchema::miseANiveauV4_nettoieLesLibellesDuCatalogue()
{
    const QString chemin = m_dir.filePath(QStringLiteral("v4.sqlite"));
    {
        SQLite::Database db(chemin.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        creerFichierV4(db);
    }
    {
        BaseDeDonnees base(chemin);
        ouvrir(base);
    }
    SQLite::Database db(chemin.toStdString());
    QStringList libelles;
    SQLite::Statement q(db, "SELECT libelle FROM table_actes ORDER BY id");
    while (q.executeStep())
        libelles.append(QString::fromStdString(q.getColumn(0).getString()));
    // "Clefs" goes (its current form exists), "PLO" is renamed in place, "Flexite" is withdrawn.
    QCOMPARE(libelles, QStringList({"Composite", "Clés en silicone",
                                    "Plan de libération occlusale (gouttière thermoformée contre le bruxisme)",
                                    "Implant"}));
    // 'Veenerlay' becomes 'Veneerlay' and 'FMU' becomes 'Full Mock Up'. The stored order is not
    // kept.
    QCOMPARE(QString::fromStdString(db.execAndGet("SELECT actes FROM table_devis").getString()),
             QStringLiteral("Composite;Full Mock Up;Veneerlay;Autre"));
    // Values in columns that version 4 already had survive the upgrade.
    QCOMPARE(QString::fromStdString(db.execAndGet("SELECT provenance FROM table_patients").getString()),
             QStringLiteral("doctolib"));
    QCOMPARE(db.execAndGet("SELECT cout_elements FROM table_devis").getInt64(), 30000);
    // correspondant_id is added as NULL, so an existing quote has no referrer.
    QVERIFY(db.execAndGet("SELECT correspondant_id FROM table_devis").isNull());
    // Both tables, absent at version 4, exist after the open.
    QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('table_paiements', 'table_frais')")
                 .getInt(),
             2);
}

void TestSchema::miseANiveauV9_ajouteDateRdvValideeSeulement()
{
    const QString chemin = m_dir.filePath(QStringLiteral("v9.sqlite"));
    {
        SQLite::Database db(chemin.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        creerFichierV9(db);
    }
    {
        BaseDeDonnees base(chemin);
        ouvrir(base);
    }
    SQLite::Database db(chemin.toStdString());
    // Version 9 already had the cleaned catalogue: the legacy rows stay as they were.
    QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM table_actes WHERE libelle IN ('Clefs', 'PLO', 'Flexite')").getInt(),
             3);
    QCOMPARE(QString::fromStdString(db.execAndGet("SELECT actes FROM table_devis WHERE id = 1").getString()),
             QStringLiteral("Veenerlay;FMU;Autre;Composite"));
    // Only the new column is added, and it reads its default of 0.
    QCOMPARE(db.execAndGet("SELECT date_rdv_validee FROM table_devis WHERE id = 1").getInt(), 0);
    // Orphan quote deleted, its payment kept.
    QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM table_devis").getInt(), 1);
    QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM table_paiements").getInt(), 1);
    // Referrers with the same trimmed name merged into the first; case still counts.
    QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM table_correspondants").getInt(), 2);
    // Quote 1 now points to the surviving referrer instead of the duplicate it pointed to.
    QCOMPARE(db.execAndGet("SELECT correspondant_id FROM table_devis WHERE id = 1").getInt(), 1);
    QCOMPARE(QString::fromStdString(db.execAndGet("SELECT nom FROM table_correspondants WHERE id = 1").getString()),
             QStringLiteral("Dr Petit"));
}

void TestSchema::fichierInutilisable_data()
{
    // The reason is stored as an int, so the enum compares with QCOMPARE without extra
    // registration.
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<int>("raison");

    QByteArray texte("Ceci n'est pas une base de données, mais un simple fichier texte un peu long.\n");
    // Repeated 80 times, the text makes a file of about six kilobytes that is no SQLite file.
    texte = texte.repeated(80);
    QTest::newRow("pas une base") << texte << int(ErreurOuverture::Raison::pasUneBase);

    // A real file at version 11, and a damaged copy of a real file.
    QTemporaryDir dir;
    // The directory is local to this function. The rows hold file bytes, not paths, so the
    // directory can be removed when the function returns.
    const QString chemin = dir.filePath(QStringLiteral("x.sqlite"));
    {
        SQLite::Database db(chemin.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        creerFichierV9(db);
        // A single transaction wraps the 400 inserts.
        db.exec("BEGIN");
        // These rows make the file extend past its first page, which leaves data for the
        // scrambling below to hit.
        for (int i = 0; i < 400; ++i)
            db.exec("INSERT INTO table_patients (nom, prenom) VALUES ('Nom', 'Prénom assez long pour remplir')");
        db.exec("COMMIT");
        // 11 is above the current version, 10, so the expected reason is versionPlusRecente.
        db.exec("PRAGMA user_version = 11");
    }
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray v11 = f.readAll();
    QTest::newRow("version plus récente") << v11 << int(ErreurOuverture::Raison::versionPlusRecente);

    // Another program's SQLite file: no version, tables of its own.
    const QString autre = dir.filePath(QStringLiteral("autre.sqlite"));
    {
        SQLite::Database db(autre.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // No user_version is set, so it reads 0 like a new file. The file still has tables of its
        // own, and the open must refuse it instead of creating a schema beside them.
        db.exec("CREATE TABLE clients (id INTEGER PRIMARY KEY, nom TEXT); INSERT INTO clients (nom) VALUES ('A')");
    }
    QFile fa(autre);
    QVERIFY(fa.open(QIODevice::ReadOnly));
    QTest::newRow("base d'un autre programme") << fa.readAll() << int(ErreurOuverture::Raison::pasUneBase);

    QByteArray abime = v11;
    // In the SQLite header, bytes 60 to 63 hold user_version in big-endian order. The copy at
    // version 11 has 0,0,0,11 there, and these writes make it read as version 9.
    abime[60] = 0; // back to version 0 would try to create: keep it at 9 instead
    abime[63] = 9;
    // Scramble the pages after the first one.
    for (int i = 4096 + 10; i < abime.size(); i += 7)
        abime[i] = char(0xA5);
    // This data is expected to be reported as damaged, not as a newer version or a foreign file.
    QTest::newRow("endommagée") << abime << int(ErreurOuverture::Raison::endommagee);
}

// A file the program cannot use is left byte for byte as it was, and the error says why.
void TestSchema::fichierInutilisable()
{
    QFETCH(QByteArray, contenu);
    QFETCH(int, raison);
    // Naming the file after the data tag keeps the rows from sharing a file in the common m_dir.
    const QString chemin = m_dir.filePath(QStringLiteral("inutilisable-%1.sqlite").arg(QTest::currentDataTag()));
    {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
    // The hash is taken before any open, so even a partial write or upgrade attempt would show.
    const QByteArray avant = empreinte(chemin);
    {
        BaseDeDonnees base(chemin);
        bool echec = false;
        try {
            // Only ErreurOuverture is caught here. Any other exception escapes and fails the test.
            ouvrir(base);
        } catch (const ErreurOuverture &e) {
            echec = true;
            // The reason and the path carried by the error must both match.
            QCOMPARE(int(e.raison()), raison);
            QCOMPARE(e.chemin(), chemin);
        }
        QVERIFY(echec);
        // Later jobs fail the same way and still write nothing.
        QVERIFY_THROWS_EXCEPTION(ErreurOuverture, base.resynchroniserActesParDefaut(QStringLiteral("en")).result());
    }
    // The file is unchanged byte for byte.
    QCOMPARE(empreinte(chemin), avant);
    // SQLite names its rollback journal after the database with '-journal' appended. Its absence
    // shows that no write transaction was left behind.
    QVERIFY(!QFile::exists(chemin + QStringLiteral("-journal")));
}

void TestSchema::dossierSansDroitEcriture_refuse()
{
    // A parent that is a plain file cannot hold the database, even for root.
    const QString fichier = m_dir.filePath(QStringLiteral("pas-un-dossier"));
    {
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    {
        // The path runs through a regular file, so no directory entry can be created there.
        BaseDeDonnees base(QDir(fichier).filePath(QStringLiteral("suivi_patients.sqlite")));
        QVERIFY_THROWS_EXCEPTION(ErreurOuverture, ouvrir(base));
    }
    // An effective user id of 0 ignores permission bits, so the second half cannot fail as
    // expected under root.
    if (geteuid() == 0)
        QSKIP("permission bits do not apply to root");
    const QString dossier = m_dir.filePath(QStringLiteral("protege"));
    QVERIFY(QDir().mkpath(dossier));
    // With read and execute only, the directory can be listed but no file can be created in it.
    QFile::setPermissions(dossier, QFile::ReadOwner | QFile::ExeOwner);
    BaseDeDonnees base(QDir(dossier).filePath(QStringLiteral("suivi_patients.sqlite")));
    QVERIFY_THROWS_EXCEPTION(ErreurOuverture, ouvrir(base));
    // Write permission is restored so that m_dir can delete this directory when it is cleaned up.
    QFile::setPermissions(dossier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Another copy of the program in the middle of a write: the open waits for it instead of calling
// the file damaged.
void TestSchema::fichierOccupe_attendLaFinDeLEcriture()
{
    const QString chemin = m_dir.filePath(QStringLiteral("occupe.sqlite"));
    {
        // Creates a file at the current schema and closes it, so the second connection finds its
        // tables.
        BaseDeDonnees base(chemin);
        ouvrir(base);
    }
    SQLite::Database autre(chemin.toStdString(), SQLite::OPEN_READWRITE);
    // An exclusive transaction blocks other connections, including readers, until it ends.
    autre.exec("BEGIN EXCLUSIVE");
    autre.exec("INSERT INTO table_patients (nom, prenom) VALUES ('Autre', 'Copie')");
    BaseDeDonnees base(chemin);
    // The call returns a future at once, and the open runs as a job.
    QFuture<void> ouverture = base.semerActesSiVide(QStringLiteral("fr"));
    QTest::qWait(300);
    // After 300 ms the open is still waiting, rather than failing or reporting the file damaged.
    QVERIFY(!ouverture.isFinished());
    // The commit releases the lock, and the waiting open then proceeds.
    autre.exec("COMMIT");
    ouverture.waitForFinished();
    // The row committed by the other connection is visible, so the count is 1.
    QCOMPARE(base.listerPatients().result().size(), 1);
}

void TestSchema::dateAvecMillisecondes_relueTronquee()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const QDateTime avec = QDateTime(QDate(2024, 3, 31), QTime(14, 30, 15, 999));
    // executer runs the lambda in a session on the internal connection, and result() blocks until
    // it returns the date.
    const QDateTime relue = connexionInterne(base)
                                .executer([avec](Session &s) {
                                    SQLite::Statement &ins = s.requete(
                                        "INSERT INTO table_patients (nom, prenom, date_naissance) VALUES ('a', 'b', ?)");
                                    valeurs::lier(ins, 1, avec);
                                    ins.exec();
                                    SQLite::Statement &q = s.requete("SELECT date_naissance FROM table_patients");
                                    q.executeStep();
                                    return valeurs::date(q, 0);
                                })
                                .result();
    // Dates are stored to the whole second: 14:30:15.999 reads back as 14:30:15.000, which is 999
    // ms earlier.
    QCOMPARE(relue, avec.addMSecs(-999));
    // The value read back is in local time.
    QCOMPARE(relue.timeSpec(), Qt::LocalTime);
}

// Runs the tests with a QCoreApplication, whose event loop serves QTest::qWait and the QTRY
// checks.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
