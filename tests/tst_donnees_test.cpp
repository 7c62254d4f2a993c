// The demonstration practice: the price scale, the quotes it writes for each kind of catalogue, its
// dates against the present moment, and what a second run adds.
#include "tst_operations_outils.h"

#include "donnees/donnees_test.h"
#include "modeles/actes.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Registers BaremeActe with Qt's meta-type system so that bareme_data can use it as a column type
// and QFETCH can read it back.
Q_DECLARE_METATYPE(donnees_test::BaremeActe)

namespace {

using donnees_test::BaremeActe;

// Runs sql on the base's internal connection and returns column 0 of each row as text, in the
// order the statement yields the rows; a query with no rows gives an empty list.
QStringList colonneTexte(BaseDeDonnees &base, const std::string &sql)
{
    // The SQL text is copied into the lambda that executer runs with a Session; attendre blocks
    // until that result is ready and hands it back.
    return attendre(connexionInterne(base).executer([sql](Session &s) {
        QStringList r;
        SQLite::Statement q(s.db(), sql);
        while (q.executeStep())
            r.append(QString::fromStdString(q.getColumn(0).getString()));
        return r;
    }));
}

} // namespace

class TestDonneesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bareme_data();
    void bareme();
    void catalogueFrancais_detartragePourLes500PremiersEtChiffresPlausibles();
    void catalogueAnglais_detartrageSousSonLibelleAnglais();
    void catalogueVide_devisDeSoinsSansActe();
    void aucuneDateFuture_data();
    void aucuneDateFuture();
    void deuxiemeLancement_ajouteSansDoublerLesCorrespondants();
    void echec_neLaisseRien();

private:
    // Seeds the procedure catalogue in the given language only when it is empty, and waits so that
    // the generation which follows sees it.
    void semer(const QString &langue) { attendre(m_base->semerActesSiVide(langue)); }

    // One temporary folder serves the whole run; each test gets its own database file inside it.
    QTemporaryDir m_dossier;
    std::unique_ptr<BaseDeDonnees> m_base;
    // A fixed present moment, 15 June 2026 at noon, so generated dates can be checked against
    // known year boundaries.
    const QDateTime m_maintenant = dateLocale(2026, 6, 15, 12, 0);
};

void TestDonneesTest::init()
{
    // The counter outlives each call, so every test function and every data row opens a new file
    // (base1.sqlite, base2.sqlite, ...) and sees no rows left by the one before.
    static int numero = 0;
    m_base = std::make_unique<BaseDeDonnees>(m_dossier.filePath(QStringLiteral("base%1.sqlite").arg(++numero)));
}

void TestDonneesTest::cleanup()
{
    // Closes the database after each test, before init opens the next file.
    m_base.reset();
}

void TestDonneesTest::bareme_data()
{
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<BaremeActe>("attendu");
    // 5000 is 50 € in cents, as the scaling test below reads it: no cost and 45 minutes.
    QTest::newRow("table, no cost") << "Détartrage" << BaremeActe{5000, 0, 45};
    QTest::newRow("English default label priced as French") << "Scaling" << BaremeActe{5000, 0, 45};
    // Cost 12 % to 30 % of the price, from the label's hash.
    QTest::newRow("table, with cost") << "Implant" << BaremeActe{100000, 19000, 60};
    // The table's key has a small c: the default label takes the hash price.
    QTest::newRow("default label not in table") << "Couronne Céramo-céramique" << BaremeActe{35800, 5728, 56};
    // A label outside the table is priced from its hash: 4462 is 23 % of 19400, inside the 12 % to
    // 30 % band, as are 19000 of 100000 (19 %) and 5728 of 35800 (16 %).
    QTest::newRow("label of the practice") << "Blanchiment" << BaremeActe{19400, 4462, 37};
}

void TestDonneesTest::bareme()
{
    QFETCH(QString, libelle);
    QFETCH(BaremeActe, attendu);
    // Compared field by field, so a failure names the field that differs.
    const BaremeActe b = donnees_test::baremeActeTest(libelle);
    QCOMPARE(b.montant, attendu.montant);
    QCOMPARE(b.cout, attendu.cout);
    QCOMPARE(b.minutes, attendu.minutes);
}

void TestDonneesTest::catalogueFrancais_detartragePourLes500PremiersEtChiffresPlausibles()
{
    semer(QStringLiteral("fr"));
    // The returned count is checked against the rows actually written to table_patients.
    QCOMPARE(attendre(m_base->genererPatientsTest(42, m_maintenant)), 1200);
    QCOMPARE(compter(*m_base, "table_patients"), 1200);
    const qint64 devis = compter(*m_base, "table_devis");
    // Bounds rather than an exact count: for 1200 patients this is between 1.25 and about 1.58
    // quotes each; the message prints the count when it falls outside.
    QVERIFY2(devis > 1500 && devis < 1900, qPrintable(QString::number(devis)));

    // The first 500 patients each have a scaling quote: 50 €, 45 minutes, no cost (a partial
    // agreement scales the minutes down with the accepted amount).
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(DISTINCT patient_id) FROM table_devis WHERE actes = 'Détartrage' "
                                "AND patient_id <= (SELECT MIN(id) + 499 FROM table_patients)"),
             500);
    // A partial agreement scales the minutes by accepted over quoted: 45 × 3000 / 5000 = 27; any
    // other combination on a scaling quote is counted.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis WHERE actes = 'Détartrage' AND NOT ("
                                "montant_devis = 5000 AND cout_elements = 0 AND (temps_estime_min = 45 OR "
                                "(montant_accepte = 3000 AND temps_estime_min = 27)))"),
             0);
    // Ids are taken from MIN(id), so the check does not depend on where numbering starts.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis WHERE actes = 'Détartrage' AND patient_id > "
                                "(SELECT MIN(id) + 499 FROM table_patients)"),
             0);

    // Pending quotes only this year; last years' revenue brought under their targets.
    const qint64 debutAnnee = valeurs::secondes(dateLocale(2026, 1, 1));
    // A quote still pending must be dated 1 January 2026 or later.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis WHERE montant_accepte IS NULL AND date_rdv < " +
                                    std::to_string(debutAnnee)),
             0);
    // Sums accepted amounts dated in [1 January of annee, 1 January of annee + 1); COALESCE turns
    // a year without quotes into 0 rather than NULL.
    const auto caAnnee = [&](int annee) {
        return entierSql(*m_base, "SELECT COALESCE(SUM(montant_accepte), 0) FROM table_devis WHERE date_rdv >= " +
                                      std::to_string(valeurs::secondes(dateLocale(annee, 1, 1))) + " AND date_rdv < " +
                                      std::to_string(valeurs::secondes(dateLocale(annee + 1, 1, 1))));
    };
    // Amounts are in cents: 2024 lands above 160 000 € and at most 180 000 €, 2025 above 170 000 €
    // and at most 189 000 €.
    QVERIFY(caAnnee(2024) <= 18'000'000 && caAnnee(2024) > 16'000'000);
    QVERIFY(caAnnee(2025) <= 18'900'000 && caAnnee(2025) > 17'000'000);
    // With the present at mid-June, the current year is only required to have some revenue.
    QVERIFY(caAnnee(2026) > 0);
    // A referrer only for the patients who came through one.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis d JOIN table_patients p ON p.id = d.patient_id "
                                "WHERE (d.correspondant_id IS NOT NULL) <> (p.provenance IS 'correspondant')"),
             0);
    // Generated quotes carry no comment and no validated appointment.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis WHERE commentaires <> '' OR date_rdv_validee <> 0"), 0);
}

void TestDonneesTest::catalogueAnglais_detartrageSousSonLibelleAnglais()
{
    semer(QStringLiteral("en"));
    attendre(m_base->genererPatientsTest(7, m_maintenant));
    // Under the English catalogue the scaling quote keeps the French price and cost, with the
    // label 'Scaling'.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(DISTINCT patient_id) FROM table_devis WHERE actes = 'Scaling' "
                                "AND montant_devis = 5000 AND cout_elements = 0"),
             500);
    // Treatment quotes draw from the English catalogue.
    const QStringList actes = colonneTexte(*m_base, "SELECT DISTINCT actes FROM table_devis");
    // Each distinct actes text may hold several labels; decoderActes splits it, and each label
    // must be among the English defaults.
    const QStringList anglais = actesParDefautPour(QStringLiteral("en"));
    for (const QString &texte : actes) {
        for (const QString &l : decoderActes(texte))
            QVERIFY2(anglais.contains(l), qPrintable(l));
    }
}

void TestDonneesTest::catalogueVide_devisDeSoinsSansActe()
{
    // No seeding here, so the catalogue is empty.
    attendre(m_base->genererPatientsTest(3, m_maintenant));
    // Still 1200 patients; among the first 500 ids, 250 × 1 + 250 × 2 = 750 quotes are expected
    // below.
    QCOMPARE(compter(*m_base, "table_patients"), 1200);
    // With no catalogue, treatment quotes have no procedures and a flat 20000; the next check
    // accepts a partial agreement of 12000, a factor of 0.6: cost 6000 × 0.6 = 3600 and 30 minutes
    // × 0.6 = 18.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis WHERE actes <> '' OR montant_devis <> 20000"), 0);
    // Full cost and time, or scaled with a partial agreement.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis WHERE NOT ((cout_elements = 6000 AND temps_estime_min = 30) "
                                "OR (montant_accepte = 12000 AND cout_elements = 3600 AND temps_estime_min = 18))"),
             0);
    // Patients 0 to 249 have one quote, 250 to 499 two.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis WHERE patient_id < (SELECT MIN(id) + 500 FROM table_patients)"),
             750);
}

void TestDonneesTest::aucuneDateFuture_data()
{
    QTest::addColumn<QDateTime>("maintenant");
    // The present at the very start of a year, with almost the whole year still ahead.
    QTest::newRow("1 January, morning") << dateLocale(2026, 1, 1, 8, 30);
    QTest::newRow("mid-year") << dateLocale(2026, 6, 15, 12, 0);
    // The last day of a leap year, so the two earlier years reach back to 1 January 2022.
    QTest::newRow("31 December of a leap year") << dateLocale(2024, 12, 31, 23, 0);
}

void TestDonneesTest::aucuneDateFuture()
{
    QFETCH(QDateTime, maintenant);
    semer(QStringLiteral("fr"));
    attendre(m_base->genererPatientsTest(11, maintenant));
    const std::string limite = std::to_string(valeurs::secondes(maintenant));
    // Any appointment or agreement later than the present, or a quote without an appointment date,
    // is counted; the next check's lower bound is 1 January of the year two before, 1 January 2024
    // for the mid-year row.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis WHERE date_rdv > " + limite +
                                    " OR date_accord > " + limite + " OR date_rdv IS NULL"),
             0);
    // Every quote lies in the current year or the two before it.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis WHERE date_rdv < " +
                                    std::to_string(valeurs::secondes(dateLocale(maintenant.date().year() - 2, 1, 1)))),
             0);
    // A pending quote has no agreement date; an answered one has one.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis WHERE (montant_accepte IS NULL) <> (date_accord IS NULL)"), 0);
}

void TestDonneesTest::deuxiemeLancement_ajouteSansDoublerLesCorrespondants()
{
    semer(QStringLiteral("fr"));
    // A referrer of the practice with the name of a generated one is reused.
    attendre(m_base->creerCorrespondant(QStringLiteral("Dr FERRAND")));
    // A patient that exists before generation; its id is checked to survive both runs.
    const qint64 dejaLa = attendre(m_base->creerPatient(QStringLiteral("GARDE"), QStringLiteral("Lucie")));
    // No first argument and the fixed present; the later call uses the defaults for both.
    attendre(m_base->genererPatientsTest(std::nullopt, m_maintenant));
    // The count includes the referrer created above, reused by its name rather than added again.
    QCOMPARE(compter(*m_base, "table_correspondants"), 10);
    attendre(m_base->genererPatientsTest());
    // 2401 = the patient created above + 1200 per run × 2 runs.
    QCOMPARE(compter(*m_base, "table_patients"), 2401);
    // The second run adds patients but no referrers.
    QCOMPARE(compter(*m_base, "table_correspondants"), 10);
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_patients WHERE id = " + std::to_string(dejaLa)), 1);
}

void TestDonneesTest::echec_neLaisseRien()
{
    semer(QStringLiteral("fr"));
    // The first scaling quote fails: patients and referrers already written go with it.
    executerSql(*m_base, "CREATE TEMP TRIGGER echec BEFORE INSERT ON table_devis WHEN NEW.montant_devis = 5000 "
                         "BEGIN SELECT RAISE(ABORT, 'echec voulu'); END");
    // The SQL abort raised by the trigger reaches the caller as an exception through attendre.
    QVERIFY_THROWS_EXCEPTION(std::exception, attendre(m_base->genererPatientsTest(5, m_maintenant)));
    // Nothing of the run remains: patients and referrers written before the failing quote are
    // rolled back with it.
    QCOMPARE(compter(*m_base, "table_patients"), 0);
    QCOMPARE(compter(*m_base, "table_correspondants"), 0);
}

// Runs under a QCoreApplication, so no windowing system is needed.
QTEST_GUILESS_MAIN(TestDonneesTest)
#include "tst_donnees_test.moc"
