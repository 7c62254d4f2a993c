// Quote status, delay in days and patient origin codes.
#include "modeles/provenance.h"
#include "modeles/statut.h"

#include <QtTest>

// Checks the quote status, the delay in days and the origin code parsing against table-driven
// rows, with no widgets involved.
class TestStatut : public QObject
{
    Q_OBJECT

private slots:
    void statut_data();
    void statut();
    void delaiJours_data();
    void delaiJours();
    void provenanceDepuisCode_data();
    void provenanceDepuisCode();
};

void TestStatut::statut_data()
{
    // Amounts are integer cents; an empty montantAccepte means the quote has not been answered.
    QTest::addColumn<qint64>("montantDevis");
    QTest::addColumn<std::optional<qint64>>("montantAccepte");
    QTest::addColumn<int>("attendu");
    // Accepting 99999 of 100000 cents is partial; accepting the full amount or more is accepted; 0
    // is declined; no value is pending.
    QTest::newRow("presque tout") << qint64(100000) << std::optional<qint64>(99999) << int(StatutDevis::partiel);
    QTest::newRow("tout") << qint64(100000) << std::optional<qint64>(100000) << int(StatutDevis::accepte);
    QTest::newRow("plus") << qint64(100000) << std::optional<qint64>(120000) << int(StatutDevis::accepte);
    QTest::newRow("zéro") << qint64(100000) << std::optional<qint64>(0) << int(StatutDevis::refuse);
    QTest::newRow("sans réponse") << qint64(100000) << std::optional<qint64>() << int(StatutDevis::enAttente);
    // A zero-amount quote accepted for 0 counts as declined, not as fully covered.
    QTest::newRow("devis nul refusé") << qint64(0) << std::optional<qint64>(0) << int(StatutDevis::refuse);
    // An accepted amount of -5 is classed as partial, not declined; only 0 leads to declined in
    // these rows.
    QTest::newRow("négatif") << qint64(100000) << std::optional<qint64>(-5) << int(StatutDevis::partiel);
}

void TestStatut::statut()
{
    QFETCH(qint64, montantDevis);
    QFETCH(std::optional<qint64>, montantAccepte);
    QFETCH(int, attendu);
    Devis d;
    d.montantDevis = montantDevis;
    d.montantAccepte = montantAccepte;
    // Dates and comments never enter the status.
    d.dateAccord = QDateTime::currentDateTime();
    d.commentaires = QStringLiteral("accepté");
    // The result is compared as an int because the rows store StatutDevis values as ints.
    QCOMPARE(int(::statut(d)), attendu);
}

void TestStatut::delaiJours_data()
{
    QTest::addColumn<QDateTime>("rdv");
    QTest::addColumn<QDateTime>("accord");
    QTest::addColumn<std::optional<qint64>>("attendu");
    const QDate mars(2025, 3, 10);
    // 23:00 to 08:00 the next day is 9 hours, so the count is 0: whole days are counted, not
    // calendar days crossed.
    QTest::newRow("moins d'un jour") << QDateTime(mars, QTime(23, 0)) << QDateTime(mars.addDays(1), QTime(8, 0))
                                     << std::optional<qint64>(0);
    // Midnight to midnight three days later is exactly 72 hours, giving 3.
    QTest::newRow("trois jours") << QDateTime(mars.addDays(-1), QTime(0, 0)) << QDateTime(mars.addDays(2), QTime(0, 0))
                                 << std::optional<qint64>(3);
    // An agreement 49 hours before the appointment gives -2, not -3, so the negative count goes
    // toward zero.
    QTest::newRow("accord avant le rdv") << QDateTime(mars, QTime(12, 0)) << QDateTime(mars.addDays(-2), QTime(11, 0))
                                         << std::optional<qint64>(-2);
    // Europe/Paris moves to summer time on 30 March 2025: same clock time, one hour short of 2 days.
    QTest::newRow("passage à l'heure d'été") << QDateTime(QDate(2025, 3, 29), QTime(10, 0))
                                             << QDateTime(QDate(2025, 3, 31), QTime(10, 0))
                                             << std::optional<qint64>(1);
    // An invalid QDateTime marks the row as having no agreement, and the expected delay is then
    // nullopt.
    QTest::newRow("sans accord") << QDateTime(mars, QTime(10, 0)) << QDateTime() << std::optional<qint64>();
}

void TestStatut::delaiJours()
{
    QFETCH(QDateTime, rdv);
    QFETCH(QDateTime, accord);
    QFETCH(std::optional<qint64>, attendu);
    Devis d;
    d.dateRdv = rdv;
    // dateAccord is set only for valid dates, so the row with no agreement leaves it unset.
    if (accord.isValid())
        d.dateAccord = accord;
    QCOMPARE(::delaiJours(d), attendu);
}

void TestStatut::provenanceDepuisCode_data()
{
    QTest::addColumn<std::optional<QString>>("code");
    QTest::addColumn<int>("attendu");
    QTest::newRow("doctolib") << std::optional<QString>("doctolib") << int(Provenance::doctolib);
    // Codes are matched with case: "Doctolib" is unknown.
    QTest::newRow("majuscule") << std::optional<QString>("Doctolib") << -1;
    QTest::newRow("siteWeb") << std::optional<QString>("siteWeb") << int(Provenance::siteWeb);
    QTest::newRow("inconnu") << std::optional<QString>("bouche-à-oreille") << -1;
    QTest::newRow("absent") << std::optional<QString>() << -1;
}

void TestStatut::provenanceDepuisCode()
{
    QFETCH(std::optional<QString>, code);
    QFETCH(int, attendu);
    const auto p = ::provenanceDepuisCode(code);
    // -1 stands for "no provenance", so absent and unknown codes share one expected value.
    QCOMPARE(p ? int(*p) : -1, attendu);
    if (p)
        QCOMPARE(codeProvenance(*p), *code);
}

// Runs without a GUI application, since only pure functions are checked.
QTEST_GUILESS_MAIN(TestStatut)
#include "tst_statut.moc"
