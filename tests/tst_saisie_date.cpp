// Typed dates: what each way of typing reads as, for ordinary dates and for birth dates.
#include "l10n/app_localizations.h"
#include "services/saisie_date.h"

#include <QtTest>

// Registering both enums lets QTest hold them in data-table columns and hand them back through
// QFETCH in lire().
Q_DECLARE_METATYPE(GenreDate)
Q_DECLARE_METATYPE(EtatSaisieDate)

class TestSaisieDate : public QObject
{
    Q_OBJECT

private slots:
    void lire_data();
    void lire();
    void messages_chaqueEtatRefuseADuTexte();
};

namespace {
// A fixed "today" for every row, so the outcome of two-digit years and of future birth dates does
// not depend on the day the tests run. It is 17 December 2026, so 17/12/26 as a birth date is
// today and 18/12/26 is tomorrow.
const QDate kAujourdhui(2026, 12, 17);
}

void TestSaisieDate::lire_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<GenreDate>("genre");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<EtatSaisieDate>("etat");
    QTest::addColumn<QDate>("jour");

    // Short aliases keep each data row on one line.
    const auto o = GenreDate::ordinaire;
    const auto n = GenreDate::naissance;
    const auto ok = EtatSaisieDate::valide;
    const QString fr = QStringLiteral("fr_FR");

    QTest::newRow("dd/mm/yyyy") << "15/06/2025" << o << fr << ok << QDate(2025, 6, 15);
    QTest::newRow("ddmmyyyy") << "15061990" << o << fr << ok << QDate(1990, 6, 15);
    // Six digits read as day, month and a two-digit year: 25 falls inside the ordinary window
    // around 2026, so it gives 2025.
    QTest::newRow("ddmmyy") << "150625" << o << fr << ok << QDate(2025, 6, 15);
    QTest::newRow("d.m.yyyy") << "1.2.2024" << o << fr << ok << QDate(2024, 2, 1);
    QTest::newRow("tirets") << "15-06-2025" << o << fr << ok << QDate(2025, 6, 15);
    QTest::newRow("espaces autour et entre") << "  15 06  2025 " << o << fr << ok << QDate(2025, 6, 15);
    QTest::newRow("ISO") << "2025-06-15" << o << fr << ok << QDate(2025, 6, 15);
    QTest::newRow("29 février bissextile") << "29/02/2024" << o << fr << ok << QDate(2024, 2, 29);
    // Together with the rows for 1850 and 02/01/2100, this pins the accepted range as 1900-01-01
    // to 2100-01-01, both ends included.
    QTest::newRow("dernier jour permis") << "01/01/2100" << o << fr << ok << QDate(2100, 1, 1);
    QTest::newRow("premier jour permis") << "01/01/1900" << o << fr << ok << QDate(1900, 1, 1);

    // Two-digit years: ordinary dates fall within 80 years before and 20 after this year…
    QTest::newRow("yy ordinaire, passé") << "15/06/90" << o << fr << ok << QDate(1990, 6, 15);
    // 30 as 2030 is four years ahead of 2026, inside the 20 years allowed after this year.
    QTest::newRow("yy ordinaire, proche avenir") << "15/06/30" << o << fr << ok << QDate(2030, 6, 15);
    // 2046 would be exactly 20 years ahead, which the window does not take, so 46 falls back to
    // 1946, which is 80 years before 2026.
    QTest::newRow("yy ordinaire, 20 ans plus tard") << "15/06/46" << o << fr << ok << QDate(1946, 6, 15);
    // … birth dates are never in the future.
    QTest::newRow("yy naissance 32") << "15/06/32" << n << fr << ok << QDate(1932, 6, 15);
    // The choice is made on the whole day, not the year: 15 June 2026 is already past on 17
    // December 2026, so it stays in 2026.
    QTest::newRow("yy naissance cette année") << "15/06/26" << n << fr << ok << QDate(2026, 6, 15);
    QTest::newRow("yy naissance aujourd'hui") << "17/12/26" << n << fr << ok << QDate(2026, 12, 17);
    // 18 December 2026 is one day after kAujourdhui, so the birth date moves back a century to
    // 1926.
    QTest::newRow("yy naissance demain") << "18/12/26" << n << fr << ok << QDate(1926, 12, 18);
    QTest::newRow("yy naissance 00") << "010100" << n << fr << ok << QDate(2000, 1, 1);
    // 2024 is a leap year and not in the future, so 29 February is kept in 2024.
    QTest::newRow("yy naissance 29/02/24") << "29/02/24" << n << fr << ok << QDate(2024, 2, 29);
    // Neither reading has a 29 February: 2027 is after today and not a leap year, and 1927 is not
    // a leap year either. The result is impossible rather than future.
    QTest::newRow("yy naissance 29/02/27") << "29/02/27" << n << fr << EtatSaisieDate::impossible << QDate();

    // Empty and blank input both give vide; lire() checks that vide counts as acceptable.
    QTest::newRow("vide") << "" << o << fr << EtatSaisieDate::vide << QDate();
    QTest::newRow("blanc") << "   " << n << fr << EtatSaisieDate::vide << QDate();
    // Each of these rows stops short of a full date: a missing year, too few digits, a three-digit
    // year or a trailing separator give incomplete, not illisible.
    QTest::newRow("jour et mois") << "15/06" << o << fr << EtatSaisieDate::incomplete << QDate();
    QTest::newRow("quatre chiffres") << "1506" << o << fr << EtatSaisieDate::incomplete << QDate();
    QTest::newRow("sept chiffres") << "1506199" << n << fr << EtatSaisieDate::incomplete << QDate();
    QTest::newRow("année à trois chiffres") << "15/06/199" << n << fr << EtatSaisieDate::incomplete << QDate();
    QTest::newRow("séparateur final") << "15/06/" << o << fr << EtatSaisieDate::incomplete << QDate();
    // The pieces are read, but the date they name does not exist.
    QTest::newRow("31 février") << "31/02/2024" << o << fr << EtatSaisieDate::impossible << QDate();
    QTest::newRow("29 février 2023") << "29/02/2023" << o << fr << EtatSaisieDate::impossible << QDate();
    QTest::newRow("mois 13") << "15/13/2024" << o << fr << EtatSaisieDate::impossible << QDate();
    QTest::newRow("jour 0") << "00/01/2024" << o << fr << EtatSaisieDate::impossible << QDate();
    QTest::newRow("ddmmyyyy impossible") << "32011990" << n << fr << EtatSaisieDate::impossible << QDate();
    QTest::newRow("avant 1900") << "15/06/1850" << n << fr << EtatSaisieDate::horsBornes << QDate();
    QTest::newRow("après 2100") << "02/01/2100" << o << fr << EtatSaisieDate::horsBornes << QDate();
    // A four-digit year is never moved to another century, so a birth year after today is refused
    // as future. Compare row 57, where the two-digit 26 is moved.
    QTest::newRow("naissance future") << "15/06/2030" << n << fr << EtatSaisieDate::future << QDate();
    QTest::newRow("naissance demain") << "18/12/2026" << n << fr << EtatSaisieDate::future << QDate();
    QTest::newRow("lettres") << "abc" << o << fr << EtatSaisieDate::illisible << QDate();
    QTest::newRow("nom de mois") << "15 juin 2025" << o << fr << EtatSaisieDate::illisible << QDate();
    QTest::newRow("quatre parties") << "15/06/2025/1" << o << fr << EtatSaisieDate::illisible << QDate();
    // Nine digits match neither the six-digit nor the eight-digit form, so the result is illisible
    // rather than incomplete.
    QTest::newRow("neuf chiffres") << "150619901" << o << fr << EtatSaisieDate::illisible << QDate();
    QTest::newRow("année à cinq chiffres") << "15/06/19900" << o << fr << EtatSaisieDate::illisible << QDate();
    // Digits outside ASCII are not taken as digits here, even though the layout matches
    // dd/mm/yyyy.
    QTest::newRow("chiffres arabes orientaux") << QString::fromUtf8("١٥/٠٦/٢٠٢٥") << o << fr
                                               << EtatSaisieDate::illisible << QDate();

    // The locale's short form, month first, when day first reads as no date.
    const QString us = QStringLiteral("en_US");
    // Read day first, month 15 does not exist, so the en_US short form is tried, month first, and
    // gives 15 June.
    QTest::newRow("en_US mois d'abord") << "06/15/1990" << n << us << ok << QDate(1990, 6, 15);
    // Day first already gives a real date, so the locale's month-first form is never tried and the
    // result is 5 June.
    QTest::newRow("en_US ambigu: jour d'abord") << "05/06/1990" << n << us << ok << QDate(1990, 6, 5);
    // fr_FR gets no month-first attempt, so the same text stays impossible.
    QTest::newRow("fr: pas de mois 15") << "06/15/1990" << n << fr << EtatSaisieDate::impossible << QDate();
    // Month 31 fails both ways, so the result is impossible.
    QTest::newRow("en_US impossible des deux façons") << "31/31/1990" << n << us << EtatSaisieDate::impossible
                                                      << QDate();
}

// Each row goes through lireSaisieDate with the fixed day and a QLocale built from the locale
// name. Both the state and the day are compared, so a refused row must also leave jour as an
// invalid QDate.
void TestSaisieDate::lire()
{
    QFETCH(QString, texte);
    QFETCH(GenreDate, genre);
    QFETCH(QString, locale);
    QFETCH(EtatSaisieDate, etat);
    QFETCH(QDate, jour);
    const SaisieDate lue = lireSaisieDate(texte, genre, kAujourdhui, QLocale(locale));
    QCOMPARE(lue.etat, etat);
    QCOMPARE(lue.jour, jour);
    // acceptable() must be true for exactly two states, vide and valide, and false for every
    // refusal.
    QCOMPARE(lue.acceptable(), etat == EtatSaisieDate::vide || etat == EtatSaisieDate::valide);
}

// For each of the five languages: vide and valide have no message, and each of the five refusal
// states has a message of its own.
void TestSaisieDate::messages_chaqueEtatRefuseADuTexte()
{
    for (const char *langue : {"en", "fr", "es", "it", "pt"}) {
        // The language is installed before AppLocalizations::of() is read, so the messages below
        // come from that language.
        AppLocalizations::installer(QString::fromLatin1(langue));
        const AppLocalizations &l = AppLocalizations::of();
        QVERIFY(messageSaisieDate(EtatSaisieDate::vide, l).isEmpty());
        QVERIFY(messageSaisieDate(EtatSaisieDate::valide, l).isEmpty());
        QSet<QString> vus;
        for (EtatSaisieDate e : {EtatSaisieDate::incomplete, EtatSaisieDate::impossible, EtatSaisieDate::illisible,
                                 EtatSaisieDate::horsBornes, EtatSaisieDate::future}) {
            const QString message = messageSaisieDate(e, l);
            QVERIFY2(!message.isEmpty(), langue);
            vus.insert(message);
        }
        // Five messages in the set means no two refusal states share a text in this language.
        QCOMPARE(vus.size(), 5);
    }
}

// The test runs with a QCoreApplication and no windows.
QTEST_GUILESS_MAIN(TestSaisieDate)
#include "tst_saisie_date.moc"
