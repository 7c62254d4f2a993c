// The export of quote lists: the CSV text and its quoting, amounts without grouping, the xlsx
// workbook read back cell by cell, and writes that fail without touching the existing file.
#include "l10n/app_localizations.h"
#include "services/export_devis.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <zip.h>

#include <clocale>
#include <cstdio>

namespace {

// Builds a quote row; accepte left empty gives a pending quote, which the CSV shows as 'Pending'.
LigneDevis devis(const QString &nom, const QString &prenom, Centimes montant, std::optional<Centimes> accepte = std::nullopt)
{
    LigneDevis l;
    l.patient.modifier().nom = nom;
    l.patient.modifier().prenom = prenom;
    l.devis.modifier().montantDevis = montant;
    l.devis.modifier().montantAccepte = accepte;
    return l;
}

QStringList rangees(const QString &csv)
{
    // Export rows end in CRLF; a field that itself holds CRLF would be split here too, which is
    // why the quoting test reads past the header with mid instead.
    return csv.split(QStringLiteral("\r\n"));
}

QByteArray lireDansZip(const QString &chemin, const char *entree)
{
    int erreur = 0;
    // Any failure, whether opening the archive, finding the entry or a short read, ends in an
    // empty array, so callers need only test for emptiness.
    zip_t *archive = zip_open(QFile::encodeName(chemin).constData(), ZIP_RDONLY, &erreur);
    if (!archive)
        return {};
    QByteArray contenu;
    zip_stat_t info;
    // The entry's size is read first so the buffer can be sized before reading.
    if (zip_stat(archive, entree, 0, &info) == 0) {
        if (zip_file_t *f = zip_fopen(archive, entree, 0)) {
            contenu.resize(qsizetype(info.size));
            // A read that returns fewer bytes than announced discards the partial content.
            if (zip_fread(f, contenu.data(), info.size) != zip_int64_t(info.size))
                contenu.clear();
            zip_fclose(f);
        }
    }
    zip_close(archive);
    return contenu;
}

// A cell of the sheet as written: its type attribute, style and value (text of <v> or of <is><t>).
struct Cellule {
    // Empty when the cell has no t attribute, which in SpreadsheetML means a number.
    QString type;
    QString style;
    QString valeur;
};

// Maps each cell reference such as "D2" to its Cellule. A <c> start opens the entry, and the text
// of each later <v> or <t> is appended to the last cell opened, so inline text split over several
// <t> pieces comes back whole. Cells never written are absent, which the tests use to check empty
// fields.
QHash<QString, Cellule> cellules(const QByteArray &feuille)
{
    QHash<QString, Cellule> resultat;
    QXmlStreamReader xml(feuille);
    QString reference;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"c") {
            reference = xml.attributes().value(QStringLiteral("r")).toString();
            resultat[reference] = {xml.attributes().value(QStringLiteral("t")).toString(),
                                   xml.attributes().value(QStringLiteral("s")).toString(), QString()};
        } else if (xml.name() == u"v" || xml.name() == u"t") {
            resultat[reference].valeur += xml.readElementText();
        }
    }
    return resultat;
}

// Makes a locale named "virgule" in `dossier` whose decimal separator is a comma, as on a French
// desktop, and points the C library at it: the machine running the tests may have no such locale
// installed. False when it cannot be made here.
bool preparerLocaleAVirgule(const QTemporaryDir &dossier)
{
    QFile source(dossier.filePath(QStringLiteral("virgule.def")));
    if (!source.open(QIODevice::WriteOnly))
        return false;
    // Defines only LC_NUMERIC: a decimal point of U+002C, an empty thousands separator and no
    // grouping.
    source.write("LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n");
    source.close();
    // Only the numeric category is defined: "-c" writes it in spite of the warnings for the others.
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-c"), QStringLiteral("-i"), source.fileName(), dossier.filePath(QStringLiteral("virgule"))});
    // If localedef is missing or runs past 30 s, the caller skips the test rather than failing it.
    if (!localedef.waitForFinished(30000))
        return false;
    // Points glibc's locale lookup at the folder, so setlocale can find "virgule" by name.
    qputenv("LOCPATH", QFile::encodeName(dossier.path()));
    // Success is judged by the compiled LC_NUMERIC file being there, not by localedef's exit
    // status.
    return QFile::exists(dossier.filePath(QStringLiteral("virgule/LC_NUMERIC")));
}

// Formats with the C library's printf, which follows LC_NUMERIC, so it shows the decimal separator
// the C library uses at that moment: "1,50" for 1.5 under "virgule".
QByteArray nombreEnTexte(double x)
{
    char texte[32];
    std::snprintf(texte, sizeof texte, "%.2f", x);
    return texte;
}

} // namespace

class TestExportDevis : public QObject
{
    Q_OBJECT

private slots:
    // Headers and status words come out in English, as the expected strings show.
    void initTestCase() { AppLocalizations::installer(QStringLiteral("en")); }
    void euros_deuxDecimalesSansGroupes_data();
    void euros_deuxDecimalesSansGroupes();
    void csv_guillemetsSeulementQuandIlLeFaut_data();
    void csv_guillemetsSeulementQuandIlLeFaut();
    void csv_listeVide_enTeteSeule();
    void csv_rangeesCompletesDansLOrdreDonne();
    void fichierTexte_marqueDOrdreDesOctets();
    void xlsx_relu_nombresDatesEtTextesDansLeursCellules();
    void xlsx_nombresAvecUnPointQuelleQueSoitLaLangueDuSysteme();
    void echecs_laissentLeFichierExistant();
};

void TestExportDevis::euros_deuxDecimalesSansGroupes_data()
{
    QTest::addColumn<Centimes>("centimes");
    QTest::addColumn<QString>("texte");
    QTest::newRow("zéro") << Centimes(0) << "0,00";
    // Cents below 10 keep their leading zero: 5 gives "0,05".
    QTest::newRow("5 centimes") << Centimes(5) << "0,05";
    QTest::newRow("1 500 €") << Centimes(150000) << "1500,00";
    // 1234567 cents is 12345 euros 67 cents, with no separator between thousands.
    QTest::newRow("sans groupes") << Centimes(1234567) << "12345,67";
    // The sign is kept even when the euro part is 0.
    QTest::newRow("négatif") << Centimes(-5) << "-0,05";
    // The smallest Centimes, -9223372036854775808, whose magnitude has no positive value of the
    // same type, must still come out digit for digit.
    QTest::newRow("plus petit entier") << std::numeric_limits<Centimes>::min() << "-92233720368547758,08";
}

void TestExportDevis::euros_deuxDecimalesSansGroupes()
{
    QFETCH(Centimes, centimes);
    QFETCH(QString, texte);
    QCOMPARE(eurosExport(centimes), texte);
}

void TestExportDevis::csv_guillemetsSeulementQuandIlLeFaut_data()
{
    QTest::addColumn<QString>("commentaire");
    QTest::addColumn<QString>("champ");
    QTest::newRow("simple") << "Rappeler lundi" << "Rappeler lundi";
    QTest::newRow("vide") << "" << "";
    // Fields are separated by semicolons, so a semicolon forces quotes while a comma does not, as
    // a later row shows.
    QTest::newRow("point-virgule") << "a;b" << "\"a;b\"";
    // Inner quotes are doubled and the field enclosed: dit "oui" becomes "dit ""oui""".
    QTest::newRow("guillemet doublé") << "dit \"oui\"" << "\"dit \"\"oui\"\"\"";
    QTest::newRow("CRLF") << "l1\r\nl2" << "\"l1\r\nl2\"";
    // A lone line feed ends the row in every spreadsheet unless enclosed.
    QTest::newRow("saut de ligne seul") << "l1\nl2" << "\"l1\nl2\"";
    QTest::newRow("retour chariot seul") << "l1\rl2" << "\"l1\rl2\"";
    QTest::newRow("virgule, rien à faire") << "a, b" << "a, b";
    // What a spreadsheet would run as a formula is shown as text behind an apostrophe.
    QTest::newRow("formule lien") << "=HYPERLINK(\"http://x\")" << "\"'=HYPERLINK(\"\"http://x\"\")\"";
    // A leading =, +, -, @, tab or CR gets an apostrophe in front; quotes are added only when the
    // field needs them anyway, as with the inner quotes of the link or the CR below.
    QTest::newRow("formule somme") << "=5+5" << "'=5+5";
    QTest::newRow("plus") << "+33 6 12" << "'+33 6 12";
    QTest::newRow("moins") << "-10 %" << "'-10 %";
    QTest::newRow("arobase") << "@SUM(A1)" << "'@SUM(A1)";
    QTest::newRow("tabulation") << "\tx" << "'\tx";
    QTest::newRow("retour chariot en tête") << "\rx" << "\"'\rx\"";
    // Only the first character matters: an equals sign further in is left alone.
    QTest::newRow("égal plus loin") << "a=b" << "a=b";
}

void TestExportDevis::csv_guillemetsSeulementQuandIlLeFaut()
{
    QFETCH(QString, commentaire);
    QFETCH(QString, champ);
    // 100 cents, so the expected row reads 1,00 with a cost of 0,00 and the status Pending; the
    // comment is the last column.
    LigneDevis l = devis(QStringLiteral("Martin"), QStringLiteral("Léa"), 100);
    l.devis.modifier().commentaires = commentaire;
    const QString csv = construireCsvDevis({l}, libellesExport(AppLocalizations::of()));
    // The header is skipped by its length plus the 2 characters of CRLF; splitting would break the
    // rows whose comment holds CRLF.
    const QString enTete = rangees(csv).first();
    QCOMPARE(csv.mid(enTete.size() + 2), QStringLiteral("Martin;Léa;;1,00;0,00;;;;;Pending;") + champ);
}

void TestExportDevis::csv_listeVide_enTeteSeule()
{
    // Header only, with no trailing CRLF: 11 names, in the column order of every row.
    QCOMPARE(construireCsvDevis({}, libellesExport(AppLocalizations::of())),
             QStringLiteral("Last name;First name;Appointment date;Quote amount;Cost;Estimated time (min);Procedures;"
                            "Acceptance date;Accepted amount;Status;Comments"));
}

void TestExportDevis::csv_rangeesCompletesDansLOrdreDonne()
{
    LigneDevis attente = devis(QStringLiteral("Zoé"), QStringLiteral("Anne"), 1234567);
    // The time of 23:30 is dropped: the CSV shows the date alone, day first, 09/03/2026.
    attente.devis.modifier().dateRdv = QDateTime(QDate(2026, 3, 9), QTime(23, 30));
    // 4550 cents is written as 45,50.
    attente.devis.modifier().coutElements = 4550;
    attente.devis.modifier().tempsEstimeMin = 45;
    // Procedures stored as "Bridge;Couronne" are written joined by ", ", so the field holds no
    // semicolon and needs no quotes.
    attente.devis.modifier().actes = QStringLiteral("Bridge;Couronne");
    // An accepted amount of 0 reads as Declined with 0,00; 20000 accepted of 50000 below reads as
    // Partial.
    LigneDevis refuse = devis(QStringLiteral("Abel"), QStringLiteral("Luc"), 50000, 0);
    refuse.devis.modifier().dateAccord = QDateTime(QDate(2026, 1, 2), QTime(8, 0));
    LigneDevis partiel = devis(QStringLiteral("Marin"), QStringLiteral("Paul"), 50000, 20000);
    const QStringList r = rangees(construireCsvDevis({attente, refuse, partiel}, libellesExport(AppLocalizations::of())));
    // A header and three rows, with no empty row after the last.
    QCOMPARE(r.size(), 4);
    QCOMPARE(r.at(1), QStringLiteral("Zoé;Anne;09/03/2026;12345,67;45,50;45;Bridge, Couronne;;;Pending;"));
    QCOMPARE(r.at(2), QStringLiteral("Abel;Luc;;500,00;0,00;;;02/01/2026;0,00;Declined;"));
    QCOMPARE(r.at(3), QStringLiteral("Marin;Paul;;500,00;0,00;;;;200,00;Partial;"));
}

void TestExportDevis::fichierTexte_marqueDOrdreDesOctets()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("devis.csv"));
    QVERIFY(ecrireFichierTexte(chemin, QStringLiteral("Léa;1\r\nx")));
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // EF BB BF is the UTF-8 byte order mark, then é as C3 A9; the literal is split after \xA9 so
    // that "a" is not read as another hex digit.
    QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBFL\xC3\xA9""a;1\r\nx"));
}

void TestExportDevis::xlsx_relu_nombresDatesEtTextesDansLeursCellules()
{
    LigneDevis a = devis(QStringLiteral("Zoé"), QStringLiteral("Anne"), 1234567);
    a.devis.modifier().dateRdv = QDateTime(QDate(2026, 3, 9), QTime(23, 30));
    a.devis.modifier().coutElements = 5;
    a.devis.modifier().tempsEstimeMin = 45;
    a.devis.modifier().actes = QStringLiteral("Bridge;Couronne");
    a.devis.modifier().commentaires = QStringLiteral("=1+1 \"cité\"\nligne 2");
    LigneDevis b = devis(QStringLiteral("Abel"), QStringLiteral("Luc"), 50000, 0);
    b.devis.modifier().dateAccord = QDateTime(QDate(2026, 1, 2), QTime(8, 0));

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("devis.xlsx"));
    QVERIFY(exporterDevisVers(chemin, {a, b}, FormatExport::excel, libellesExport(AppLocalizations::of())));
    const QByteArray classeur = lireDansZip(chemin, "xl/workbook.xml");
    QVERIFY(classeur.contains("name=\"Sheet1\""));
    const QByteArray styles = lireDansZip(chemin, "xl/styles.xml");
    // The styles must declare a two-decimal number format and a day-first date format.
    QVERIFY(styles.contains("formatCode=\"0.00\""));
    QVERIFY(styles.contains("formatCode=\"dd/mm/yyyy\""));
    const QHash<QString, Cellule> c = cellules(lireDansZip(chemin, "xl/worksheets/sheet1.xml"));
    QVERIFY(!c.isEmpty());

    // Returns the value only for a text cell; any other type yields a marker that no expected
    // string matches.
    const auto texte = [&](const char *ref) {
        const Cellule cel = c.value(QString::fromLatin1(ref));
        return cel.type == u"inlineStr" || cel.type == u"s" ? cel.valeur : QStringLiteral("<pas un texte>");
    };
    // Returns the value only for an untyped or "n" cell; otherwise -1.0, which none of the
    // expected numbers equals.
    const auto nombre = [&](const char *ref) {
        const Cellule cel = c.value(QString::fromLatin1(ref));
        return cel.type.isEmpty() || cel.type == u"n" ? cel.valeur.toDouble() : -1.0;
    };
    // Headers and texts.
    QCOMPARE(texte("A1"), QStringLiteral("Last name"));
    QCOMPARE(texte("K1"), QStringLiteral("Comments"));
    QCOMPARE(texte("A2"), QStringLiteral("Zoé"));
    QCOMPARE(texte("G2"), QStringLiteral("Bridge, Couronne"));
    QCOMPARE(texte("J2"), QStringLiteral("Pending"));
    // In the workbook the leading =, the quotes and the line break stay as written: no apostrophe
    // and no quoting, unlike the CSV.
    QCOMPARE(texte("K2"), a.devis->commentaires);
    QCOMPARE(texte("J3"), QStringLiteral("Declined"));
    // Amounts and minutes are numbers that a spreadsheet can add up.
    QCOMPARE(nombre("D2"), 12345.67);
    // A cost of 5 cents becomes 0.05.
    QCOMPARE(nombre("E2"), 0.05);
    QCOMPARE(nombre("F2"), 45.0);
    QCOMPARE(nombre("D3"), 500.0);
    // A declined quote's accepted 0 is written as a number, not left out.
    QCOMPARE(nombre("I3"), 0.0);
    QVERIFY(!c.value(QStringLiteral("D2")).style.isEmpty());
    // Dates are day numbers from 30 December 1899, with a date style; the time of day is dropped
    // as in the CSV.
    const QDate origine(1899, 12, 30);
    // For 9 March 2026 this is 46090; with the time dropped, the number has no fraction.
    QCOMPARE(nombre("C2"), double(origine.daysTo(QDate(2026, 3, 9))));
    QCOMPARE(nombre("H3"), double(origine.daysTo(QDate(2026, 1, 2))));
    QVERIFY(!c.value(QStringLiteral("C2")).style.isEmpty());
    // Dates and amounts carry different styles.
    QVERIFY(c.value(QStringLiteral("C2")).style != c.value(QStringLiteral("D2")).style);
    // Empty fields have no cell: no date, no time, no accepted amount for a pending quote.
    QVERIFY(!c.contains(QStringLiteral("C3")));
    // A pending quote has no time, so F3 is absent, and no accepted amount, so I2 is absent; A4
    // shows there is no row beyond the two quotes.
    QVERIFY(!c.contains(QStringLiteral("F3")));
    QVERIFY(!c.contains(QStringLiteral("I2")));
    QVERIFY(!c.contains(QStringLiteral("A4")));

    // An empty list: the header row only.
    QVERIFY(exporterDevisVers(chemin, {}, FormatExport::excel, libellesExport(AppLocalizations::of())));
    const QHash<QString, Cellule> vide = cellules(lireDansZip(chemin, "xl/worksheets/sheet1.xml"));
    // Written again over the same path with no rows: one cell per column in row 1 and nothing
    // else.
    QCOMPARE(vide.size(), kNombreColonnesExport);
}

void TestExportDevis::xlsx_nombresAvecUnPointQuelleQueSoitLaLangueDuSysteme()
{
    QTemporaryDir dossier;
    // Skipped where the locale cannot be built.
    if (!preparerLocaleAVirgule(dossier))
        QSKIP("localedef cannot make a locale with a decimal comma here");
    // What the application takes from a French desktop when it starts.
    const auto retour = qScopeGuard([] {
        // The guard restores the C numeric locale and drops LOCPATH on every exit, including the
        // early return of a failed QCOMPARE.
        std::setlocale(LC_NUMERIC, "C");
        qunsetenv("LOCPATH");
    });
    QVERIFY(std::setlocale(LC_NUMERIC, "virgule"));
    // Confirms that the C library writes a comma before the export runs.
    QCOMPARE(nombreEnTexte(1.5), QByteArray("1,50"));

    // The accepted 4550 cents is checked below as "45.5": no trailing zero, whereas 12345.67 needs
    // both decimals.
    LigneDevis a = devis(QStringLiteral("Zoé"), QStringLiteral("Anne"), 1234567, 4550);
    a.devis.modifier().coutElements = 5;
    a.devis.modifier().dateRdv = QDateTime(QDate(2026, 3, 9), QTime(10, 0));
    const QString chemin = dossier.filePath(QStringLiteral("devis.xlsx"));
    QVERIFY(exporterDevisVers(chemin, {a}, FormatExport::excel, libellesExport(AppLocalizations::of())));
    const QHash<QString, Cellule> c = cellules(lireDansZip(chemin, "xl/worksheets/sheet1.xml"));
    QCOMPARE(c.value(QStringLiteral("D2")).valeur, QStringLiteral("12345.67"));
    QCOMPARE(c.value(QStringLiteral("E2")).valeur, QStringLiteral("0.05"));
    QCOMPARE(c.value(QStringLiteral("I2")).valeur, QStringLiteral("45.5"));
    // The date serial is written as a plain integer as well; after this, the C library is checked
    // to still write a comma.
    QCOMPARE(c.value(QStringLiteral("C2")).valeur, QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 9))));
    // The rest of the program keeps the system's conventions.
    QCOMPARE(nombreEnTexte(1.5), QByteArray("1,50"));
}

void TestExportDevis::echecs_laissentLeFichierExistant()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("devis.xlsx"));
    // The destination already holds "ancien"; the last check reads it back unchanged.
    QVERIFY(ecrireFichierOctets(chemin, "ancien"));
    const LibellesExport libelles = libellesExport(AppLocalizations::of());

    // A text longer than a cell can hold: the workbook cannot be encoded, which is a failure and
    // not an empty file.
    LigneDevis l = devis(QStringLiteral("Martin"), QStringLiteral("Léa"), 100);
    // 40000 characters is more than the 32767 a spreadsheet cell can hold.
    l.devis.modifier().commentaires = QString(40000, QLatin1Char('x'));
    QVERIFY(!construireXlsxDevis({l}, libelles));
    // The export fails too and does not replace the existing file; the same row written as CSV to
    // another file succeeds.
    QVERIFY(!exporterDevisVers(chemin, {l}, FormatExport::excel, libelles));
    // The CSV has no such limit.
    QVERIFY(exporterDevisVers(dossier.filePath(QStringLiteral("devis.csv")), {l}, FormatExport::csv, libelles));

    // A destination that cannot be written.
    QVERIFY(!exporterDevisVers(dossier.path(), {}, FormatExport::csv, libelles));
    // Like a folder given as the destination, a file in a folder that does not exist fails.
    QVERIFY(!exporterDevisVers(dossier.filePath(QStringLiteral("absent/devis.csv")), {}, FormatExport::csv, libelles));

    QFile f(chemin);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // After all these failures, the xlsx path still holds its original bytes.
    QCOMPARE(f.readAll(), QByteArray("ancien"));
}

QTEST_GUILESS_MAIN(TestExportDevis)
#include "tst_export_devis.moc"
