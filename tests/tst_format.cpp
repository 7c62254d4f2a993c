// Money, dates, typed amounts and column headings, as every view writes them.
#include "fuseau_temporaire.h"
#include "services/format.h"

#include <QLocale>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Lets the tables be written with plain spaces: a space between two digits is the group
// separator (U+202F), the space before "€" a no-break space (U+00A0).
QString francais(QString texte)
{
    // The lookbehind and lookahead leave the digits out of the match, so only a lone space with a
    // digit on each side is swapped for U+202F. A space beside a letter, a sign or "€" stays as
    // written. The pattern is static, so it is compiled once for every row.
    static const QRegularExpression groupe(QStringLiteral("(?<=[0-9]) (?=[0-9])"));
    texte.replace(groupe, QString(QChar(0x202F)));
    texte.replace(QStringLiteral(" €"), QString(QChar(0x00A0)) + QChar(0x20AC));
    return texte;
}

} // namespace

class TestFormat : public QObject
{
    Q_OBJECT

private slots:
    void grouperParTrois_data();
    void grouperParTrois();
    void formaterCentimes_data();
    void formaterCentimes();
    void formaterCentimes_memeTexteDansChaqueLangue();
    void formaterDate_data();
    void formaterDate();
    void parserMontant_data();
    void parserMontant();
    void dateDefautNaissance_data();
    void dateDefautNaissance();
    void dateDefautNaissance_minuitAbsent();
    void enteteColonne_data();
    void enteteColonne();
};

// Groups are counted from the right, and digits are kept as given. "0001" therefore becomes
// "0.001", leading zeros included, and empty input stays empty.
void TestFormat::grouperParTrois_data()
{
    QTest::addColumn<QString>("chiffres");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("vide") << "" << "";
    QTest::newRow("un chiffre") << "7" << "7";
    QTest::newRow("trois") << "999" << "999";
    QTest::newRow("quatre") << "1000" << "1.000";
    QTest::newRow("six") << "123456" << "123.456";
    QTest::newRow("sept") << "1234567" << "1.234.567";
    QTest::newRow("zéros en tête gardés") << "0001" << "0.001";
    // The 19 digits of the largest qint64 make six full groups after a leading single digit, so
    // six separators go in.
    QTest::newRow("plus grand qint64") << "9223372036854775807" << "9.223.372.036.854.775.807";
}

void TestFormat::grouperParTrois()
{
    QFETCH(QString, chiffres);
    QFETCH(QString, attendu);
    // The '.' separator keeps the expected strings readable. The second call leaves out the
    // separator, and the expected text is a copy with every '.' replaced by U+202F, because
    // replace changes the string it is called on.
    QCOMPARE(::grouperParTrois(chiffres, QLatin1Char('.')), attendu);
    // The amounts' own separator unless told otherwise.
    QCOMPARE(::grouperParTrois(chiffres), QString(attendu).replace(QLatin1Char('.'), QChar(0x202F)));
}

// Each expected text is written with plain spaces and is turned into the real characters by
// francais when it is compared.
void TestFormat::formaterCentimes_data()
{
    QTest::addColumn<qint64>("centimes");
    QTest::addColumn<QString>("entier");
    QTest::addColumn<QString>("deuxDecimales");

    QTest::newRow("zéro") << qint64(0) << "0 €" << "0,00 €";
    // 123456789 cents is 1 234 567,89 €. The whole-euro form rounds the 89 cents up, to 1 234 568
    // €.
    QTest::newRow("groupes") << qint64(123456789) << "1 234 568 €" << "1 234 567,89 €";
    // Half a euro rounds away from zero: 149950 cents is 1 499,50 €, which becomes 1 500 €. The
    // next rows check the edge at 50 and 49 cents.
    QTest::newRow("demi arrondi vers le haut") << qint64(149950) << "1 500 €" << "1 499,50 €";
    QTest::newRow("50 centimes") << qint64(50) << "1 €" << "0,50 €";
    QTest::newRow("49 centimes") << qint64(49) << "0 €" << "0,49 €";
    QTest::newRow("un centime") << qint64(1) << "0 €" << "0,01 €";
    QTest::newRow("trois chiffres") << qint64(99999) << "1 000 €" << "999,99 €";
    QTest::newRow("négatif") << qint64(-250000) << "-2 500 €" << "-2 500,00 €";
    // -150 cents is -1,50 €. Rounding away from zero gives -2 €, not -1 €.
    QTest::newRow("demi négatif loin de zéro") << qint64(-150) << "-2 €" << "-1,50 €";
    // -49 cents rounds to zero, and the whole form shows "0 €" with no minus sign. The two-decimal
    // form keeps "-0,49 €".
    QTest::newRow("négatif arrondi à zéro") << qint64(-49) << "0 €" << "-0,49 €";
    // qint64's minimum has no positive counterpart in the type. Its 08 cents round toward zero in
    // the whole form, which gives ...758 €.
    QTest::newRow("plus petit entier") << std::numeric_limits<qint64>::min()
                                       << "-92 233 720 368 547 758 €" << "-92 233 720 368 547 758,08 €";
}

void TestFormat::formaterCentimes()
{
    QFETCH(qint64, centimes);
    QFETCH(QString, entier);
    QFETCH(QString, deuxDecimales);
    QCOMPARE(formaterCentimesEntier(centimes), francais(entier));
    QCOMPARE(::formaterCentimes(centimes), francais(deuxDecimales));
}

// A formatted amount or date must come out the same whatever the default locale. The locale in
// force beforehand is kept in avant and set back after the loop.
void TestFormat::formaterCentimes_memeTexteDansChaqueLangue()
{
    const QLocale avant;
    const QDateTime jour(QDate(2025, 3, 4), QTime(15, 30));
    for (const char *nom : {"en_US", "es_ES", "fr_FR", "it_IT", "pt_PT", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(nom)));
        // 1234567 cents must always read 12 345,67 €, with French separators, even under en_US or
        // de_DE.
        QCOMPARE(::formaterCentimes(1234567), francais(QStringLiteral("12 345,67 €")));
        // Day, month and four-digit year, separated by slashes; the 15:30 is dropped.
        QCOMPARE(::formaterDate(jour), QStringLiteral("04/03/2025"));
    }
    QLocale::setDefault(avant);
}

void TestFormat::formaterDate_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("jour et mois sur deux chiffres") << QDateTime(QDate(2024, 1, 5), QTime(0, 0)) << "05/01/2024";
    QTest::newRow("heure ignorée") << QDateTime(QDate(1999, 12, 31), QTime(23, 59)) << "31/12/1999";
    // Year 987 is padded to four digits: "0987".
    QTest::newRow("année sur quatre chiffres") << QDateTime(QDate(987, 6, 7), QTime(0, 0)) << "07/06/0987";
    // An invalid QDateTime gives an empty string rather than a partial date.
    QTest::newRow("invalide") << QDateTime() << "";
}

void TestFormat::formaterDate()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, attendu);
    QCOMPARE(::formaterDate(date), attendu);
    // The optional overload gives the same text as the plain one when it holds a value, even an
    // invalid date. An empty optional gives an empty QString.
    QCOMPARE(::formaterDate(std::optional<QDateTime>(date)), attendu);
    QCOMPARE(::formaterDate(std::optional<QDateTime>()), QString());
}

void TestFormat::parserMontant_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("valeur");
    QTest::addColumn<qint64>("centimes");

    // Input that is empty or only blank gives no value, and so does input with no digits.
    QTest::newRow("vide") << "" << false << qint64(0);
    QTest::newRow("blancs") << "  \t " << false << qint64(0);
    QTest::newRow("zéro") << "0" << true << qint64(0);
    // Ordinary spaces and the euro sign are skipped. A single decimal counts tens of cents: 1
    // 234,5 gives 123450.
    QTest::newRow("euros et espaces") << "1 234,5 €" << true << qint64(123450);
    // After francais the text holds U+202F and U+00A0, and those are skipped as well.
    QTest::newRow("espaces fines et insécables") << francais("1 234,56 €") << true << qint64(123456);
    // A point is accepted as the decimal mark when it is the only separator. With both a point and
    // a comma, as in the next row, the text is refused.
    QTest::newRow("point décimal") << "12.30" << true << qint64(1230);
    QTest::newRow("deux points") << "1.234,56" << false << qint64(0);
    QTest::newRow("lettres") << "abc" << false << qint64(0);
    QTest::newRow("séparateur seul") << "," << false << qint64(0);
    // A missing integer part or fractional part counts as zero: ",5" is 50 cents and "12," is
    // 1200.
    QTest::newRow("virgule en tête") << ",5" << true << qint64(50);
    QTest::newRow("virgule en fin") << "12," << true << qint64(1200);
    QTest::newRow("négatif") << "-3,5" << true << qint64(-350);
    // Half a cent rounds away from zero on both sides: 1,005 gives 101 and -0,005 gives -1. 2,0049
    // is under the half and stays at 200.
    QTest::newRow("demi centime vers le haut") << "1,005" << true << qint64(101);
    QTest::newRow("demi centime négatif") << "-0,005" << true << qint64(-1);
    QTest::newRow("sous le demi centime") << "2,0049" << true << qint64(200);
    // Exponent notation is read: 1e3 euros is 100000 cents.
    QTest::newRow("exposant") << "1e3" << true << qint64(100000);
    QTest::newRow("infini") << "inf" << false << qint64(0);
    QTest::newRow("pas un nombre") << "nan" << false << qint64(0);
    // 21 nines of euros, times 100, is far beyond qint64's roughly 9.22e18 cents, so no value
    // comes back.
    QTest::newRow("trop grand") << "999999999999999999999" << false << qint64(0);
    // 92233720368547758,07 euros is exactly qint64's maximum in cents, so the upper bound is
    // inclusive.
    QTest::newRow("plus grand montant") << "92233720368547758,07" << true << std::numeric_limits<qint64>::max();
}

void TestFormat::parserMontant()
{
    QFETCH(QString, texte);
    QFETCH(bool, valeur);
    QFETCH(qint64, centimes);
    const std::optional<Centimes> lu = parserMontantEnCentimes(texte);
    QCOMPARE(lu.has_value(), valeur);
    // The value is read only when one is expected. Rows without a value put 0 in the centimes
    // column, and that 0 is never checked.
    if (valeur)
        QCOMPARE(*lu, centimes);
}

void TestFormat::dateDefautNaissance_data()
{
    QTest::addColumn<QDate>("aujourdhui");
    QTest::addColumn<QDate>("attendu");
    // Eighteen years before the given day, at local midnight: 15 June 2025 gives 15 June 2007.
    QTest::newRow("jour ordinaire") << QDate(2025, 6, 15) << QDate(2007, 6, 15);
    // 2006 has no 29 February, so the day after it, 1 March, is expected. The same holds for 2032
    // to 2014.
    QTest::newRow("29 février vers année non bissextile") << QDate(2024, 2, 29) << QDate(2006, 3, 1);
    QTest::newRow("29 février, autre siècle") << QDate(2032, 2, 29) << QDate(2014, 3, 1);
    QTest::newRow("1er janvier") << QDate(2025, 1, 1) << QDate(2007, 1, 1);
}

void TestFormat::dateDefautNaissance()
{
    QFETCH(QDate, aujourdhui);
    QFETCH(QDate, attendu);
    const QDateTime d = ::dateDefautNaissance(aujourdhui);
    QCOMPARE(d.date(), attendu);
    QCOMPARE(d.time(), QTime(0, 0));
    // The result is in local time, not UTC or a fixed offset. The next test relies on that to
    // reach a day whose midnight does not exist.
    QCOMPARE(d.timeSpec(), Qt::LocalTime);
}

// Brazil's clocks went from 23:59 to 01:00 on 15 October 2017: that day starts at 01:00.
void TestFormat::dateDefautNaissance_minuitAbsent()
{
    // The zone is named by its IANA id and stays set while fuseau lives, that is, for this whole
    // test.
    const FuseauTemporaire fuseau("America/Sao_Paulo");
    // 2035 minus 18 years is 15 October 2017, the day with no midnight. The result must still be
    // valid and fall on the first hour that exists.
    const QDateTime d = ::dateDefautNaissance(QDate(2035, 10, 15));
    QVERIFY(d.isValid());
    QCOMPARE(d.date(), QDate(2017, 10, 15));
    QCOMPARE(d.time(), QTime(1, 0));
    QVERIFY(!::formaterDate(d).isEmpty());
}

// Outer blanks are trimmed and the words are split over two lines, with the first line taking half
// the words rounded down. Two words give 1+1, three give 1+2 and four give 2+2.
void TestFormat::enteteColonne_data()
{
    const QString nbsp(QChar(0x00A0));
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("vide") << "" << "";
    // Text made only of blanks is returned untouched, not trimmed to empty.
    QTest::newRow("blancs rendus tels quels") << "   " << "   ";
    QTest::newRow("un mot") << "  Month " << "Month";
    QTest::newRow("deux mots") << "Net margin" << "Net\nmargin";
    QTest::newRow("trois mots") << "Number of quotes" << "Number\nof quotes";
    // A short unit in parentheses is joined to the word before it by U+00A0 and counts as part of
    // that word. "Quoted amount (€)" is therefore split like two words.
    QTest::newRow("unité collée") << "Quoted amount (€)" << "Quoted\namount" + nbsp + "(€)";
    // A unit that starts the heading has no word before it to join, so it counts as a word of its
    // own: 1+2.
    QTest::newRow("unité en tête reste seule") << "(€) quoted amount" << "(€)\nquoted amount";
    // The rows expect "(net)" to stay a separate word, unlike "(€)" and "(h)".
    QTest::newRow("parenthèse longue non collée") << "Margin (net)" << "Margin\n(net)";
    // Runs of spaces and tabs count as one separator, and the output is rebuilt with single
    // spaces.
    QTest::newRow("blancs multiples") << "Time \t estimated   (h)" << "Time\nestimated" + nbsp + "(h)";
    QTest::newRow("quatre mots") << "a b c d" << "a b\nc d";
    // A word plus its unit is a single word, so no line break is put in.
    QTest::newRow("mot et unité seulement") << "Amount (€)" << "Amount" + nbsp + "(€)";
    // U+00A0 and U+202F between words count as separators, just like an ordinary space.
    QTest::newRow("espace insécable entre les mots") << "Montant" + nbsp + "émis" << "Montant\némis";
    QTest::newRow("espace fine entre les mots") << "Montant" + QString(QChar(0x202F)) + "émis (€)"
                                                 << "Montant\némis" + nbsp + "(€)";
}

void TestFormat::enteteColonne()
{
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QCOMPARE(::enteteColonne(texte), attendu);
}

// A QCoreApplication is enough here because nothing in this file creates a widget.
QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
