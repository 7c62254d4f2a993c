// The quote form's save as one operation: the order of its writes, and nothing kept when one fails.
#include "tst_operations_outils.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// Every insert and update of the three tables, in the order the worker ran them.
void journaliserEcritures(BaseDeDonnees &base)
{
    // Journal rows get rising values of n from the INTEGER PRIMARY KEY, so ordering by n replays
    // the writes in the order the triggers fired; being TEMP, the table exists only on the
    // worker's connection.
    executerSql(base, "CREATE TEMP TABLE journal (n INTEGER PRIMARY KEY, quoi TEXT)");
    for (const char *table : {"table_patients", "table_correspondants", "table_devis"}) {
        for (const char *genre : {"INSERT", "UPDATE"}) {
            // Six AFTER triggers, one per table and kind of write, each appending a line such as
            // "INSERT table_devis" to the journal.
            executerSql(base, std::string("CREATE TEMP TRIGGER journal_") + table + "_" + genre + " AFTER " + genre +
                                  " ON " + table + " BEGIN INSERT INTO journal (quoi) VALUES ('" + genre + " " +
                                  table + "'); END");
        }
    }
}

QStringList journal(BaseDeDonnees &base)
{
    // Read through connexionInterne because the TEMP journal is only visible on the connection
    // that created it.
    return attendre(connexionInterne(base).executer([](Session &s) {
        QStringList lignes;
        SQLite::Statement r(s.db(), "SELECT quoi FROM journal ORDER BY n");
        while (r.executeStep())
            lignes.append(QString::fromStdString(r.getColumn(0).getString()));
        return lignes;
    }));
}

// Builds a save that creates both a patient and a referrer; the referrer's name carries
// surrounding spaces, which the first test expects to come back trimmed.
EnregistrementDevis nouveauPatientEtCorrespondant()
{
    EnregistrementDevis e;
    e.nouveauPatient = NouveauPatientDevis{QStringLiteral("DURAND"), QStringLiteral("Léa"), dateLocale(1990, 4, 2)};
    e.provenance = QStringLiteral("internet");
    e.nouveauCorrespondant = QStringLiteral("  Dr Morel ");
    e.devis.montantDevis = 120000;
    e.devis.actes = QStringLiteral("Implant");
    return e;
}

} // namespace

class TestOperationsFormulaire : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void nouveauPatient_ecritPatientCorrespondantPuisDevis();
    void patientExistant_majOrigineEtDevis();
    void echec_data();
    void echec();
    void patientDisparu_refuseSansRienEcrire();
};

void TestOperationsFormulaire::nouveauPatient_ecritPatientCorrespondantPuisDevis()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    // The count is discarded; the call only makes a first round trip to the worker before the TEMP
    // triggers are attached to the three tables.
    compter(base, "table_patients");
    journaliserEcritures(base);
    const DevisEnregistre r = attendre(base.enregistrerFormulaireDevis(nouveauPatientEtCorrespondant()));

    // Exactly three inserts and no update: the patient first, then the referrer, then the quote
    // that points to both ids.
    QCOMPARE(journal(base), QStringList({"INSERT table_patients", "INSERT table_correspondants", "INSERT table_devis"}));
    const QList<Patient> patients = attendre(base.listerPatients());
    QCOMPARE(patients.size(), 1);
    QCOMPARE(patients.at(0).id, r.patientId);
    QCOMPARE(patients.at(0).nom, QStringLiteral("DURAND"));
    QCOMPARE(patients.at(0).dateNaissance, std::optional(dateLocale(1990, 4, 2)));
    QCOMPARE(patients.at(0).provenance, std::optional(QStringLiteral("internet")));
    const QList<Correspondant> correspondants = attendre(base.listerCorrespondants());
    QCOMPARE(correspondants.size(), 1);
    QCOMPARE(correspondants.at(0).nom, QStringLiteral("Dr Morel"));
    QCOMPARE(r.correspondantId, std::optional(correspondants.at(0).id));
    // entierSql reads the first row, and with a single quote stored this is the one just written.
    QCOMPARE(entierSql(base, "SELECT patient_id FROM table_devis"), r.patientId);
    QCOMPARE(entierSql(base, "SELECT correspondant_id FROM table_devis"), correspondants.at(0).id);
    QCOMPARE(entierSql(base, "SELECT id FROM table_devis"), r.devisId);

    // The same name again finds that referrer instead of creating a second one.
    EnregistrementDevis encore = nouveauPatientEtCorrespondant();
    // Given without the spaces, this name must still match the stored, trimmed "Dr Morel".
    encore.nouveauCorrespondant = QStringLiteral("Dr Morel");
    const DevisEnregistre r2 = attendre(base.enregistrerFormulaireDevis(encore));
    QCOMPARE(r2.correspondantId, r.correspondantId);
    // This second save still writes a second patient and quote; only the referrer count is held at
    // one.
    QCOMPARE(compter(base, "table_correspondants"), 1);
}

void TestOperationsFormulaire::patientExistant_majOrigineEtDevis()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 patient = attendre(base.creerPatient(QStringLiteral("Roy"), QStringLiteral("Paul"), std::nullopt,
                                                      QStringLiteral("doctolib")));
    TableDevisCompanion initial;
    initial.patientId = patient;
    initial.montantDevis = 5000;
    initial.commentaires = QStringLiteral("avant");
    const qint64 devis = attendre(base.creerDevis(initial));
    // Stamps the patient at 1000 seconds so the check on modifieLe proves the save restamped it;
    // run before the triggers exist, so this update is not journaled.
    executerSql(base, "UPDATE table_patients SET modifie_le = 1000");
    journaliserEcritures(base);

    EnregistrementDevis e;
    e.patientId = patient;
    e.devisId = devis;
    e.devis.montantDevis = 7000;
    e.devis.montantAccepte = std::optional<Centimes>(7000);
    // An empty referrer, which the result reports as no referrer.
    e.devis.correspondantId = std::optional<qint64>();
    e.devis.commentaires = QStringLiteral("après");
    const DevisEnregistre r = attendre(base.enregistrerFormulaireDevis(e));

    // Nothing is inserted: the existing patient and quote are updated in place, patient before
    // quote, and no referrer row is touched.
    QCOMPARE(journal(base), QStringList({"UPDATE table_patients", "UPDATE table_devis"}));
    QCOMPARE(r.patientId, patient);
    QCOMPARE(r.devisId, devis);
    QCOMPARE(r.correspondantId, std::nullopt);
    // No origin clears the stored one and stamps the patient.
    const Patient p = attendre(base.listerPatients()).at(0);
    QCOMPARE(p.provenance, std::nullopt);
    QVERIFY(p.modifieLe.toSecsSinceEpoch() > 1000);
    QCOMPARE(compter(base, "table_devis"), 1);
    QCOMPARE(entierSql(base, "SELECT montant_accepte FROM table_devis"), 7000);
    // The comparison runs in SQL and yields 1 or 0, which lets entierSql check a text column,
    // accent included.
    QCOMPARE(entierSql(base, "SELECT commentaires = 'après' FROM table_devis"), 1);
}

void TestOperationsFormulaire::echec_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("colonne");
    QTest::addColumn<QString>("valeur");
    // Each row aborts one of the three inserts, matching the value the form sends to that table.
    QTest::newRow("patient") << "table_patients" << "nom" << "DURAND";
    QTest::newRow("correspondant") << "table_correspondants" << "nom" << "Dr Morel";
    QTest::newRow("devis") << "table_devis" << "actes" << "Implant";
}

// A failure at any of the three writes leaves the base as it was.
void TestOperationsFormulaire::echec()
{
    QFETCH(QString, table);
    QFETCH(QString, colonne);
    QFETCH(QString, valeur);
    BaseDeDonnees base(QStringLiteral(":memory:"));
    // One patient and one referrer exist beforehand, so counts of 1 show they were kept and the
    // failing save added nothing.
    attendre(base.creerPatient(QStringLiteral("Roy"), QStringLiteral("Paul")));
    attendre(base.creerCorrespondant(QStringLiteral("Dr Petit")));
    fairEchouerInsertion(base, table.toUtf8().constData(), colonne.toUtf8().constData(), valeur.toUtf8().constData());

    QFuture<DevisEnregistre> f = base.enregistrerFormulaireDevis(nouveauPatientEtCorrespondant());
    // The worker's exception surfaces through waitForFinished; in the "devis" row the patient and
    // referrer inserts had already run, so their counts of 1 show they were undone as well.
    QVERIFY_THROWS_EXCEPTION(std::exception, f.waitForFinished());
    QCOMPARE(compter(base, "table_patients"), 1);
    QCOMPARE(compter(base, "table_correspondants"), 1);
    QCOMPARE(compter(base, "table_devis"), 0);
}

void TestOperationsFormulaire::patientDisparu_refuseSansRienEcrire()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    EnregistrementDevis e;
    // No patient has id 42 in this empty base.
    e.patientId = 42;
    e.nouveauCorrespondant = QStringLiteral("Dr Morel");
    QFuture<DevisEnregistre> f = base.enregistrerFormulaireDevis(e);
    QVERIFY_THROWS_EXCEPTION(ErreurBase, f.waitForFinished());
    // A referrer count of 0 shows the missing patient is refused before any write, the referrer's
    // included.
    QCOMPARE(compter(base, "table_correspondants"), 0);
    QCOMPARE(compter(base, "table_devis"), 0);
}

QTEST_GUILESS_MAIN(TestOperationsFormulaire)
#include "tst_operations_formulaire.moc"
