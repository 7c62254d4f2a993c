// The period choice and the interval that filters quotes by appointment date.
#include "fuseau_temporaire.h"
#include "modeles/periode.h"

#include <QtTest>

// Lets Periode and std::optional<QDateTime> be used as test data columns and with QFETCH.
Q_DECLARE_METATYPE(Periode)
Q_DECLARE_METATYPE(std::optional<QDateTime>)

namespace {

// Local date-time from year, month, day and an optional hour and minute, each defaulting to 0.
QDateTime le(int a, int m, int j, int h = 0, int min = 0)
{
    return QDateTime(QDate(a, m, j), QTime(h, min));
}

using Date = std::optional<QDateTime>;

} // namespace

class TestPeriode : public QObject
{
    Q_OBJECT

private slots:
    void intervalleDe_data();
    void intervalleDe();
    void contient_data();
    void contient();
    void minuitAbsent();
    void semaineDe_data();
    void semaineDe();
};

// Every row uses "now" = 14 August 2025 10:30. "tout" drops the given bounds. The current year and
// the current month both end at now and ignore any given start. "personnalisé" keeps each bound as
// given, independently of the other.
void TestPeriode::intervalleDe_data()
{
    QTest::addColumn<Periode>("periode");
    QTest::addColumn<Date>("debut");
    QTest::addColumn<Date>("fin");
    QTest::addColumn<Date>("attenduDebut");
    QTest::addColumn<Date>("attenduFin");

    // Must equal the value passed in intervalleDe, since the expected ends of the year and month
    // rows are this instant.
    const QDateTime maintenant = le(2025, 8, 14, 10, 30);
    QTest::newRow("tout ignore les bornes") << Periode::tout << Date(le(2020, 1, 1)) << Date(le(2021, 1, 1))
                                            << Date() << Date();
    QTest::newRow("année en cours") << Periode::anneeEnCours << Date() << Date() << Date(le(2025, 1, 1))
                                    << Date(maintenant);
    QTest::newRow("mois en cours") << Periode::moisEnCours << Date(le(2020, 1, 1)) << Date()
                                   << Date(le(2025, 8, 1)) << Date(maintenant);
    QTest::newRow("personnalisé complet") << Periode::personnalise << Date(le(2024, 2, 3)) << Date(le(2024, 5, 6))
                                          << Date(le(2024, 2, 3)) << Date(le(2024, 5, 6));
    QTest::newRow("personnalisé début seul") << Periode::personnalise << Date(le(2024, 2, 3)) << Date()
                                             << Date(le(2024, 2, 3)) << Date();
    QTest::newRow("personnalisé fin seule") << Periode::personnalise << Date() << Date(le(2024, 5, 6)) << Date()
                                            << Date(le(2024, 5, 6));
    QTest::newRow("personnalisé sans borne") << Periode::personnalise << Date() << Date() << Date() << Date();
}

void TestPeriode::intervalleDe()
{
    QFETCH(Periode, periode);
    QFETCH(Date, debut);
    QFETCH(Date, fin);
    QFETCH(Date, attenduDebut);
    QFETCH(Date, attenduFin);
    // Now is fixed, so no row depends on the real clock.
    const Intervalle i = ::intervalleDe(periode, debut, fin, le(2025, 8, 14, 10, 30));
    QCOMPARE(i.debut, attenduDebut);
    QCOMPARE(i.fin, attenduFin);
}

// Both bounds are inclusive. A quote with no date is inside only when the interval has no bound at
// all; with one bound or two it is outside.
void TestPeriode::contient_data()
{
    QTest::addColumn<Periode>("periode");
    QTest::addColumn<Date>("debut");
    QTest::addColumn<Date>("fin");
    QTest::addColumn<Date>("date");
    QTest::addColumn<bool>("dedans");

    const Date debut = le(2024, 3, 1);
    const Date fin = le(2024, 3, 31, 18);
    QTest::newRow("tout, sans date") << Periode::tout << Date() << Date() << Date() << true;
    QTest::newRow("tout, date lointaine") << Periode::tout << Date() << Date() << Date(le(1901, 1, 1)) << true;
    QTest::newRow("sans borne, sans date") << Periode::personnalise << Date() << Date() << Date() << true;
    // A missing date falls outside any bounded interval, even one with only a start (next row).
    QTest::newRow("borné, sans date") << Periode::personnalise << debut << fin << Date() << false;
    QTest::newRow("début seul, sans date") << Periode::personnalise << debut << Date() << Date() << false;
    QTest::newRow("égal au début") << Periode::personnalise << debut << fin << debut << true;
    QTest::newRow("égal à la fin") << Periode::personnalise << debut << fin << fin << true;
    // One minute before the start, then one minute after the end, are both outside, which shows
    // that the bounds are compared to the minute.
    QTest::newRow("une minute avant") << Periode::personnalise << debut << fin << Date(le(2024, 2, 29, 23, 59))
                                      << false;
    QTest::newRow("une minute après") << Periode::personnalise << debut << fin << Date(le(2024, 3, 31, 18, 1))
                                      << false;
    // A single bound leaves the other side open, whatever the distance.
    QTest::newRow("début seul, bien plus tard") << Periode::personnalise << debut << Date()
                                                << Date(le(2090, 1, 1)) << true;
    QTest::newRow("fin seule, bien plus tôt") << Periode::personnalise << Date() << fin << Date(le(1950, 1, 1))
                                              << true;
    // The current month ends at now (10:30), so 16:00 the same day is outside and 08:00 is inside.
    QTest::newRow("mois en cours, plus tard aujourd'hui")
        << Periode::moisEnCours << Date() << Date() << Date(le(2025, 8, 14, 16)) << false;
    QTest::newRow("mois en cours, ce matin") << Periode::moisEnCours << Date() << Date()
                                             << Date(le(2025, 8, 14, 8)) << true;
    QTest::newRow("mois en cours, mois précédent") << Periode::moisEnCours << Date() << Date()
                                                   << Date(le(2025, 7, 31, 23, 59)) << false;
    // The start of the year is inclusive at exactly midnight; 1 December is after now, so it is
    // outside.
    QTest::newRow("année en cours, 1er janvier minuit") << Periode::anneeEnCours << Date() << Date()
                                                        << Date(le(2025, 1, 1)) << true;
    QTest::newRow("année en cours, futur") << Periode::anneeEnCours << Date() << Date()
                                           << Date(le(2025, 12, 1)) << false;
}

void TestPeriode::contient()
{
    QFETCH(Periode, periode);
    QFETCH(Date, debut);
    QFETCH(Date, fin);
    QFETCH(Date, date);
    QFETCH(bool, dedans);
    const Intervalle i = ::intervalleDe(periode, debut, fin, le(2025, 8, 14, 10, 30));
    QCOMPARE(::contient(i, date), dedans);
}

// Where the clock jumps from 23:59 to 01:00 on the first of the month, the month starts at 01:00;
// 00:00 that day is an invalid date-time, which would leave the month without a lower bound.
void TestPeriode::minuitAbsent()
{
    const FuseauTemporaire fuseau("America/Asuncion");
    // Now is 15 October 2023 09:00, so the current month is October 2023.
    const QDateTime maintenant(QDate(2023, 10, 15), QTime(9, 0));
    const Intervalle mois = ::intervalleDe(Periode::moisEnCours, std::nullopt, std::nullopt, maintenant);
    QVERIFY(mois.debut && mois.debut->isValid());
    // Only the date of the start is checked, since its time depends on the clock change.
    QCOMPARE(mois.debut->date(), QDate(2023, 10, 1));
    // 20 September can only be excluded if a lower bound exists. Noon on 1 October, after the gap,
    // must be inside.
    QVERIFY(!::contient(mois, le(2023, 9, 20, 10)));
    QVERIFY(::contient(mois, le(2023, 10, 1, 12)));
}

// Each row gives a day, the first day of the week, and the expected first and last days, seven
// days apart with both included.
void TestPeriode::semaineDe_data()
{
    QTest::addColumn<QDate>("jour");
    QTest::addColumn<int>("premierJour");
    QTest::addColumn<QDate>("premier");
    QTest::addColumn<QDate>("dernier");
    // Thursday 14 May 2026.
    QTest::newRow("lundi d'abord") << QDate(2026, 5, 14) << int(Qt::Monday) << QDate(2026, 5, 11) << QDate(2026, 5, 17);
    // With Sunday first, Thursday 14 May belongs to Sunday 10 to Saturday 16.
    QTest::newRow("dimanche d'abord") << QDate(2026, 5, 14) << int(Qt::Sunday) << QDate(2026, 5, 10) << QDate(2026, 5, 16);
    QTest::newRow("le premier jour même") << QDate(2026, 5, 11) << int(Qt::Monday) << QDate(2026, 5, 11) << QDate(2026, 5, 17);
    QTest::newRow("le dernier jour même") << QDate(2026, 5, 17) << int(Qt::Monday) << QDate(2026, 5, 11) << QDate(2026, 5, 17);
    // With Saturday first, Friday 15 May is the last day of the week that starts on Saturday 9.
    QTest::newRow("samedi d'abord, un vendredi") << QDate(2026, 5, 15) << int(Qt::Saturday) << QDate(2026, 5, 9) << QDate(2026, 5, 15);
    // The week of Thursday 1 January 2026 starts on Monday 29 December 2025 and ends on Sunday 4
    // January 2026.
    QTest::newRow("à cheval sur l'année") << QDate(2026, 1, 1) << int(Qt::Monday) << QDate(2025, 12, 29) << QDate(2026, 1, 4);
}

void TestPeriode::semaineDe()
{
    QFETCH(QDate, jour);
    QFETCH(int, premierJour);
    QFETCH(QDate, premier);
    QFETCH(QDate, dernier);
    // The weekday is stored as int in the table and cast back here. The extra parentheses stop the
    // macro from splitting the braced initializer at its comma.
    QCOMPARE(::semaineDe(jour, Qt::DayOfWeek(premierJour)), (Semaine{premier, dernier}));
}

QTEST_GUILESS_MAIN(TestPeriode)
#include "tst_periode.moc"
