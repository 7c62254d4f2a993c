// The daily automatic copies: at most one a day, kept 7 days, 4 weeks and 6 months.
#include "donnees/base_de_donnees.h"
#include "donnees/sauvegarde.h"
#include "services/sauvegardes_auto.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace sauvegardes_auto;

namespace {

QList<QDate> jours(std::initializer_list<const char *> textes)
{
    QList<QDate> l;
    for (const char *t : textes)
        l.append(QDate::fromString(QString::fromLatin1(t), Qt::ISODate));
    return l;
}

QList<QDate> joursDesCopies(const QString &dossier)
{
    QList<QDate> l;
    for (const Copie &c : lister(dossier))
        l.append(c.jour);
    return l;
}

} // namespace

class TestSauvegardesAuto : public QObject
{
    Q_OBJECT

private slots:
    void uneAnneeDUsage_data();
    void uneAnneeDUsage();
    void auPlusUneParJour_etFichiersEtrangersLaisses();
    void dossierInutilisable_echecEtAnciennesCopiesIntactes();
    void sauvegardeDuJour_relueCommeUneSauvegarde();
    void echec_resteSignaleJusquAUneCopie();
};

void TestSauvegardesAuto::uneAnneeDUsage_data()
{
    QTest::addColumn<QList<QDate>>("utilisation");
    QTest::addColumn<QList<QDate>>("attendus");

    // Every day of 2026, which ends in ISO week 53 (Monday 28 December).
    QList<QDate> annee;
    for (QDate d(2026, 1, 1); d.year() == 2026; d = d.addDays(1))
        annee.append(d);
    QTest::newRow("tous les jours")
        << annee
        << jours({"2026-12-31", "2026-12-30", "2026-12-29", "2026-12-28", "2026-12-27", "2026-12-26", "2026-12-25",
                  "2026-12-20", "2026-12-13", "2026-11-30", "2026-10-31", "2026-09-30", "2026-08-31", "2026-07-31"});

    // Weekdays only: the weekly copy is the Friday's, the monthly one the last working day's.
    QList<QDate> ouvres;
    for (QDate d(2026, 1, 1); d.year() == 2026; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            ouvres.append(d);
    QTest::newRow("jours ouvrés")
        << ouvres
        << jours({"2026-12-31", "2026-12-30", "2026-12-29", "2026-12-28", "2026-12-25", "2026-12-24", "2026-12-23",
                  "2026-12-18", "2026-12-11", "2026-11-30", "2026-10-30", "2026-09-30", "2026-08-31", "2026-07-31"});

    // A program opened now and then: every copy is one of the 7 most recent, whatever its age.
    QTest::newRow("rarement") << jours({"2024-02-29", "2025-07-01", "2026-12-01"})
                              << jours({"2026-12-01", "2025-07-01", "2024-02-29"});
}

// Run day by day as the program would: a copy when due, then the rotation.
void TestSauvegardesAuto::uneAnneeDUsage()
{
    QFETCH(QList<QDate>, utilisation);
    QFETCH(QList<QDate>, attendus);
    QTemporaryDir dir;
    for (const QDate &jour : utilisation) {
        QVERIFY(due(dir.path(), jour));
        QVERIFY(enregistrer(dir.path(), jour, QByteArrayLiteral("{}")));
        QVERIFY(!due(dir.path(), jour));
    }
    QCOMPARE(joursDesCopies(dir.path()), attendus);
    QCOMPARE(joursAGarder(utilisation), attendus);
}

void TestSauvegardesAuto::auPlusUneParJour_etFichiersEtrangersLaisses()
{
    QTemporaryDir dir;
    const QStringList etrangers = {QStringLiteral("notes.txt"), QStringLiteral("praxelio-auto-hier.json"),
                                   QStringLiteral("praxelio-auto-2026-13-01.json")};
    for (const QString &nom : etrangers) {
        QFile f(QDir(dir.path()).filePath(nom));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QDate jour(2026, 12, 16);
    QVERIFY(enregistrer(dir.path(), jour, QByteArrayLiteral("premier")));
    QVERIFY(!due(dir.path(), jour));
    QVERIFY(due(dir.path(), jour.addDays(1)));
    // Forty days later the first copy is still one of the seven most recent.
    for (int i = 1; i <= 40; i += 8)
        QVERIFY(enregistrer(dir.path(), jour.addDays(i), QByteArrayLiteral("suivant")));
    QCOMPARE(lister(dir.path()).size(), 6);
    QCOMPARE(lister(dir.path()).constLast().taille, qint64(7));
    for (const QString &nom : etrangers)
        QVERIFY(QFile::exists(QDir(dir.path()).filePath(nom)));
}

void TestSauvegardesAuto::dossierInutilisable_echecEtAnciennesCopiesIntactes()
{
    QTemporaryDir dir;
    const QString fichier = QDir(dir.path()).filePath(QStringLiteral("pas-un-dossier"));
    {
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(!enregistrer(fichier, QDate(2026, 12, 16), QByteArrayLiteral("{}")));

    // A copy that cannot replace today's leaves the earlier ones alone.
    QVERIFY(enregistrer(dir.path(), QDate(2026, 12, 15), QByteArrayLiteral("hier")));
    QVERIFY(QDir(dir.path()).mkdir(nomFichier(QDate(2026, 12, 16))));
    QVERIFY(!enregistrer(dir.path(), QDate(2026, 12, 16), QByteArrayLiteral("aujourd'hui")));
    QCOMPARE(joursDesCopies(dir.path()), QList<QDate>({QDate(2026, 12, 15)}));
}

void TestSauvegardesAuto::sauvegardeDuJour_relueCommeUneSauvegarde()
{
    QTemporaryDir dir;
    BaseDeDonnees base(QStringLiteral(":memory:"));
    base.creerPatient(QStringLiteral("Durand"), QStringLiteral("Léa")).waitForFinished();
    const QDate jour(2026, 12, 16);
    QVERIFY(sauvegarderSiDue(base, dir.path(), jour).result());
    // Done for the day: a second start the same day writes nothing.
    QVERIFY(!sauvegarderSiDue(base, dir.path(), jour).result());
    const QList<Copie> copies = lister(dir.path());
    QCOMPARE(copies.size(), 1);
    QFile fichier(copies.first().chemin);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    const nlohmann::ordered_json document = sauvegarde::decoder(fichier.readAll());
    QCOMPARE(document["patients"].size(), std::size_t(1));
    QCOMPARE(document["patients"][0]["nom"].get<std::string>(), std::string("Durand"));
}

// A copy that could not be written stays on record (for the settings and the sidebar) until one is.
void TestSauvegardesAuto::echec_resteSignaleJusquAUneCopie()
{
    QTemporaryDir dir;
    const QString fichier = QDir(dir.path()).filePath(QStringLiteral("pas-un-dossier"));
    {
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    BaseDeDonnees base(QStringLiteral(":memory:"));
    QSignalSpy changements(&etat(), &Etat::change);
    const QDate jour(2026, 12, 16);
    QVERIFY_THROWS_EXCEPTION(std::exception, sauvegarderSiDue(base, fichier, jour).waitForFinished());
    QCOMPARE(etat().echec(), std::optional(jour));
    QTRY_COMPARE(changements.size(), 1);
    // Another failure changes nothing to show.
    QVERIFY_THROWS_EXCEPTION(std::exception, sauvegarderSiDue(base, fichier, jour).waitForFinished());
    QCOMPARE(etat().echec(), std::optional(jour));

    QVERIFY(sauvegarderSiDue(base, dir.path(), jour).result());
    QCOMPARE(etat().echec(), std::nullopt);
    QTRY_COMPARE(changements.size(), 2);
    // A day already copied is no failure either.
    QVERIFY_THROWS_EXCEPTION(std::exception, sauvegarderSiDue(base, fichier, jour.addDays(1)).waitForFinished());
    QVERIFY(!sauvegarderSiDue(base, dir.path(), jour).result());
    QCOMPARE(etat().echec(), std::nullopt);
}

QTEST_GUILESS_MAIN(TestSauvegardesAuto)
#include "tst_sauvegardes_auto.moc"
