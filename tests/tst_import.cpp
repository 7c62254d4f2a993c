// The import engine: files read into text tables (golden folders under donnees/import: the input,
// the table read, the proposed mapping, the lines built, and what the import reports it leaves out),
// where the table is found in a sheet, dates, the refusal of unreadable or oversized files, the
// rows left out and the settling of duplicates.
#include "l10n/app_localizations.h"
#include "services/export_devis.h"
#include "services/import_lignes.h"
#include "services/import_table.h"
#include "services/import_xlsx_outils.h"
#include "modeles/actes.h"
#include "modeles/limites.h"
#include "vues/communs/champ_provenance.h"

#include "fuseau_temporaire.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include <zip.h>

namespace {

// Each subfolder of this folder is one golden case, under the root named by the
// PRAXELIO_TESTS_DONNEES macro.
const QString kDossierGolden = QStringLiteral(PRAXELIO_TESTS_DONNEES "/import");

// Golden files are rewritten from the actual results when this is set (then read them!).
bool regenerer()
{
    // Only the variable's presence counts, not its value.
    return qEnvironmentVariableIsSet("PRAXELIO_REGENERER_GOLDEN");
}

// Backslashes are doubled first, so the sequences added after are not escaped again. Tabs and line
// ends then become two-character sequences, which keeps each table row on one text line with tabs
// only between cells; a cell a, tab, b is written a\tb.
QString echapper(QString c)
{
    return c.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"));
}

QString rangee(const QStringList &cellules)
{
    QStringList e;
    for (const QString &c : cellules)
        e.append(echapper(c));
    return e.join(QLatin1Char('\t'));
}

// The header row comes first, then every data row, one per line, with a final newline.
QString texteTable(const TableBrute &t)
{
    QStringList r{rangee(t.entetes)};
    for (qsizetype l = 0; l < t.nombreLignes(); ++l)
        r.append(rangee(t.ligne(l)));
    return r.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Indexed by field number in the order of MappageImport::colonnes, the order the autoDetecter rows
// below use. The mapping goldens are keyed by these names, so renaming one changes every
// mappage.txt.
const char *const kNomsChamps[] = {"nom",          "prenom",       "dateNaissance", "provenance",
                                   "dateRdv",      "montantDevis", "coutElements",  "tempsEstime",
                                   "actes",        "dateAccord",   "montantAccepte", "commentaires"};

// One "name=column" line per field, with -1 where no column was found, for example "nom=0" or
// "actes=-1".
QString texteMappage(const MappageImport &m)
{
    QString t;
    for (int i = 0; i < kNombreChampsImport; ++i)
        t += QStringLiteral("%1=%2\n").arg(QLatin1String(kNomsChamps[i])).arg(m.colonnes[i]);
    return t;
}

QString texteDate(const std::optional<QDateTime> &d)
{
    return d ? d->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("-");
}

// A header naming the columns, then one tab-separated row per line. aDevis is written oui or non,
// absent optional values "-", and amounts and minutes as plain integers.
QString texteLignes(const QList<LigneImport> &lignes)
{
    QString t = QStringLiteral("aDevis\tnom\tprenom\tdateNaissance\tprovenance\tdateRdv\tmontantDevis\tcoutElements\t"
                               "tempsEstimeMin\tactes\tdateAccord\tmontantAccepte\tcommentaires\n");
    for (const LigneImport &l : lignes) {
        t += rangee({l.aDevis ? QStringLiteral("oui") : QStringLiteral("non"), l.nom, l.prenom, texteDate(l.dateNaissance),
                     l.provenance.value_or(QStringLiteral("-")), texteDate(l.dateRdv), QString::number(l.montantDevis),
                     QString::number(l.coutElements), QString::number(l.tempsEstimeMin), l.actes, texteDate(l.dateAccord),
                     l.montantAccepte ? QString::number(*l.montantAccepte) : QStringLiteral("-"), l.commentaires})
             + QLatin1Char('\n');
    }
    return t;
}

// A file that cannot be opened reads as empty text.
QString lireTexte(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// In regeneration mode the result overwrites the golden file and nothing is compared. Otherwise
// the file must exist and its UTF-8 text must equal the result exactly. A failed check here
// returns from this helper only, so the caller's following comparisons still run.
void comparerGolden(const QString &chemin, const QString &obtenu)
{
    if (regenerer()) {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(obtenu.toUtf8());
        return;
    }
    QVERIFY2(QFile::exists(chemin), qPrintable(chemin));
    QCOMPARE(obtenu, lireTexte(chemin));
}

// These are the names written in signalements.txt and in the rangeesIgnorees rows. The empty
// fallback only serves a value outside the three listed.
const char *nomRaison(RaisonIgnoree r)
{
    switch (r) {
    case RaisonIgnoree::sansNom: return "sansNom";
    case RaisonIgnoree::enteteRepetee: return "enteteRepetee";
    case RaisonIgnoree::total: return "total";
    }
    return "";
}

// What the import leaves out: rows by number and reason, formulas without a result. Empty for none.
QString texteSignalements(const QList<RangeeIgnoree> &ignorees, const FeuilleBrute &feuille)
{
    QString t;
    for (const RangeeIgnoree &r : ignorees)
        t += QStringLiteral("rangee %1: %2\n").arg(r.numero).arg(QLatin1String(nomRaison(r.raison)));
    // The formulas line appears only when there are some. It gives their count, then the cells
    // kept in premieresFormulesSansResultat, in A1 form through referenceCellule.
    if (feuille.formulesSansResultat > 0) {
        QStringList cellules;
        for (const RepereCellule &c : feuille.premieresFormulesSansResultat)
            cellules.append(referenceCellule(c));
        t += QStringLiteral("formules sans resultat: %1 (%2)\n")
                 .arg(feuille.formulesSansResultat)
                 .arg(cellules.join(QStringLiteral(", ")));
    }
    return t;
}

// A sheet of the given rows, numbered from 1.
FeuilleBrute feuilleDe(const QList<QStringList> &rangees)
{
    FeuilleBrute f;
    int numero = 0;
    for (const QStringList &r : rangees) {
        for (const QString &c : r)
            f.ajouterCellule(c);
        // Each given row takes the next number, blank rows included. So in the merged-header test
        // the blank second row is dropped, yet the row after it is still number 3.
        f.finirRangee(++numero);
    }
    return f;
}

TableProvenancesImport provenancesFr()
{
    // Maps each Provenance to its libelleProvenance text; the golden lines are built with it.
    return tableProvenancesImport([](Provenance p) { return libelleProvenance(p); });
}

// A line with just the names, the quote amount and whether it has a quote; every other field keeps
// its default.
LigneImport ligne(const QString &nom, const QString &prenom, Centimes montant = 0, bool aDevis = true)
{
    LigneImport l;
    l.nom = nom;
    l.prenom = prenom;
    l.montantDevis = montant;
    l.aDevis = aDevis;
    return l;
}

// A workbook with the given parts, written with libzip.
bool ecrireZip(const QString &chemin, const QList<std::pair<const char *, QByteArray>> &parties)
{
    int erreur = 0;
    // Creates the archive or empties an existing one; erreur receives libzip's code when it cannot
    // be opened.
    zip_t *z = zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    if (!z)
        return false;
    for (const auto &[nom, contenu] : parties) {
        // libzip reads the buffer at close time: it must outlive the archive handle.
        zip_source_t *s = zip_source_buffer(z, contenu.constData(), zip_uint64_t(contenu.size()), 0);
        // A source that zip_file_add accepted belongs to the archive. On failure the source is
        // freed here, and discarding the archive writes nothing.
        if (!s || zip_file_add(z, nom, s, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
    }
    // Closing is when libzip reads the buffers, compresses them and writes the file, so its result
    // is the function's.
    return zip_close(z) == 0;
}

// The package's root relationship, pointing at xl/workbook.xml.
const QByteArray kRelsRacine =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
// One sheet, named A, reached through relationship rId1.
const QByteArray kClasseur =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"A\" "
    "sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// Resolves rId1 to worksheets/sheet1.xml, the name classeurAvecFeuille gives the sheet.
const QByteArray kRelsClasseur =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/></Relationships>";

// These three fixed parts around the given sheet XML are what the tests below build their
// workbooks from.
QList<std::pair<const char *, QByteArray>> classeurAvecFeuille(const QByteArray &feuille)
{
    return {{"_rels/.rels", kRelsRacine},
            {"xl/workbook.xml", kClasseur},
            {"xl/_rels/workbook.xml.rels", kRelsClasseur},
            {"xl/worksheets/sheet1.xml", feuille}};
}

// A part of `espaces` blanks between a start and an end, produced as libzip compresses it, so that
// a part far larger than memory can be written.
struct SourceEspaces {
    QByteArray debut;
    QByteArray fin;
    // Number of blanks between debut and fin, 520 MB in the oversized-workbook test.
    qint64 espaces = 0;
    // Bytes already handed to libzip. Reset to 0 on each open, so a second reading of the source
    // starts over.
    qint64 position = 0;
    // What ZIP_SOURCE_ERROR reports. The caller initialises it before the source is used and
    // finishes it after the archive is closed.
    zip_error_t erreur;
};

// Callback for zip_source_function: the part is debut, then espaces blanks, then fin, produced in
// the chunks libzip asks for. Worked: with a 5-byte debut at position 0 and a request of 8 bytes,
// bytes 0 to 4 come from debut and the other 3 are one memset of spaces.
zip_int64_t lireEspaces(void *u, void *donnees, zip_uint64_t taille, zip_source_cmd_t commande)
{
    auto *s = static_cast<SourceEspaces *>(u);
    const qint64 total = s->debut.size() + s->espaces + s->fin.size();
    switch (commande) {
    case ZIP_SOURCE_OPEN:
        s->position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        char *sortie = static_cast<char *>(donnees);
        // Never more than what is left. Once position reaches total, n is 0, which libzip takes as
        // the end of the data.
        const qint64 n = std::min<qint64>(qint64(taille), total - s->position);
        for (qint64 i = 0; i < n;) {
            const qint64 p = s->position + i;
            if (p < s->debut.size()) {
                sortie[i++] = s->debut.at(p);
            } else if (p < s->debut.size() + s->espaces) {
                // A block of blanks is bounded both by the room left in the buffer and by the
                // blanks left before fin.
                const qint64 bloc = std::min(n - i, s->debut.size() + s->espaces - p);
                std::memset(sortie + i, ' ', std::size_t(bloc));
                i += bloc;
            } else {
                sortie[i++] = s->fin.at(p - s->debut.size() - s->espaces);
            }
        }
        s->position += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(donnees);
        zip_stat_init(st);
        // Declares the full uncompressed size, total, without producing it.
        st->size = zip_uint64_t(total);
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->erreur, donnees, taille);
    case ZIP_SOURCE_SUPPORTS:
        // Lists the commands handled above; -1 ends the list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        // Any other command is refused.
        return -1;
    }
}

} // namespace

class TestImport : public QObject
{
    Q_OBJECT

private slots:
    // French labels for every case. notreExport_revientTelQuel switches language per row and puts
    // French back.
    void initTestCase()
    {
        AppLocalizations::installer(QStringLiteral("fr"));
    }

    void golden_data();
    void golden();
    void references_data();
    void references();
    void rangeeEntete_data();
    void rangeeEntete();
    void feuilleProposee_laPremiereQuiAUnTableau();
    void entetesFusionnees_prennentLeTexteDeLeurPremiereCellule();
    void rangeesIgnorees_data();
    void rangeesIgnorees();
    void rangeesIgnorees_laisseesHorsDuTri();
    void decoupageCsv_data();
    void decoupageCsv();
    void dates_data();
    void dates();
    void autoDetecter_data();
    void autoDetecter();
    void cellules_data();
    void cellules();
    void textesTropLongs_coupes_data();
    void textesTropLongs_coupes();
    void celluleEnorme_coupeeALImport();
    void formatsXlsx_data();
    void formatsXlsx();
    void fichiersRefuses_data();
    void fichiersRefuses();
    void classeurSansFeuille_tableVide();
    void classeursDemesures_refuses();
    void suivi_arreteLaLecture();
    void doublons_dansLeFichierEtReponsesMemorisees();
    void doublons_memePersonneAutreDevisNEstPasUnDoublon();
    void signatures_data();
    void signatures();
    void signatures_heureRepeteeDeuxInstants();
    void lignes_memesInstantsQueLaDateLueSeule_data();
    void lignes_memesInstantsQueLaDateLueSeule();
    void ensembleSignatures_textesEgauxSeulement();
    void notreExport_revientTelQuel_data();
    void notreExport_revientTelQuel();
};

// One row per subfolder, in name order, so adding a case means adding a folder.
void TestImport::golden_data()
{
    QTest::addColumn<QString>("dossier");
    const QDir racine(kDossierGolden);
    for (const QString &d : racine.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        QTest::newRow(qPrintable(d)) << racine.filePath(d);
}

void TestImport::golden()
{
    QFETCH(QString, dossier);
    // Each folder holds exactly one input, named entree with any extension.
    const QStringList entrees = QDir(dossier).entryList({QStringLiteral("entree.*")}, QDir::Files);
    QCOMPARE(entrees.size(), 1);
    const TableBrute table = lireTableDepuisFichier(QDir(dossier).filePath(entrees.first()));
    comparerGolden(dossier + QLatin1String("/table.tsv"), texteTable(table));

    // The mapping is proposed from the headers alone. The lines are then built with it and with
    // the French origin labels.
    const MappageImport mappage = ::autoDetecter(table.entetes);
    comparerGolden(dossier + QLatin1String("/mappage.txt"), texteMappage(mappage));
    comparerGolden(dossier + QLatin1String("/lignes.tsv"),
                   texteLignes(construireLignesImport(table, mappage, provenancesFr())));
    // Only the cases where the import leaves something out have it.
    const QString signalements = texteSignalements(::rangeesIgnorees(table, mappage), table.feuille());
    const QString cheminSignalements = dossier + QLatin1String("/signalements.txt");
    // When something is left out, the file is compared. When nothing is but the file exists, it
    // must be empty. In regeneration mode the file is only created for cases that report
    // something.
    if (!signalements.isEmpty() || QFile::exists(cheminSignalements))
        comparerGolden(cheminSignalements, signalements);
}

// Cell areas in A1 notation. Corners come out normalised, top-left to bottom-right, whatever their
// order, and $ markers are ignored. XFD is still read while ZZZZ is too far, and whole rows or row
// 0 give nothing.
void TestImport::references_data()
{
    QTest::addColumn<QString>("plage");
    QTest::addColumn<bool>("lue");
    QTest::addColumn<QString>("debut"); // referenceCellule of the area's corners
    QTest::addColumn<QString>("fin");

    QTest::newRow("zone") << "B1:C2" << true << "B1" << "C2";
    QTest::newRow("references absolues") << "$E$2:$E$3" << true << "E2" << "E3";
    QTest::newRow("coins inverses") << "C3:A1" << true << "A1" << "C3";
    QTest::newRow("une cellule") << "AA7" << true << "AA7" << "AA7";
    QTest::newRow("derniere colonne") << "XFD1:XFD2" << true << "XFD1" << "XFD2";
    QTest::newRow("rangees entieres") << "1:2" << false << "" << "";
    QTest::newRow("rangee 0") << "A0:B1" << false << "" << "";
    QTest::newRow("colonne trop loin") << "ZZZZ1" << false << "" << "";
}

void TestImport::references()
{
    QFETCH(QString, plage);
    QFETCH(bool, lue);
    QFETCH(QString, debut);
    QFETCH(QString, fin);
    const std::optional<ZoneFusionnee> zone = zoneDeReferenceXlsx(plage);
    QCOMPARE(zone.has_value(), lue);
    if (!zone)
        return;
    // referenceCellule takes the row, then the column, and writes them back in A1 form.
    QCOMPARE(referenceCellule({zone->premiereRangee, zone->premiereColonne}), debut);
    QCOMPARE(referenceCellule({zone->derniereRangee, zone->derniereColonne}), fin);
}

// The header row proposed: titles and report lines above it are passed over, a data row is never
// taken for it, and without any recognised column it stays the first row.
void TestImport::rangeeEntete_data()
{
    QTest::addColumn<QList<QStringList>>("rangees");
    QTest::addColumn<int>("attendue");

    QTest::newRow("titre puis en-tetes")
        << QList<QStringList>{{"Liste des patients"}, {"Nom", "Prénom", "Montant devis"}, {"Martin", "Léa", "100"}} << 1;
    QTest::newRow("titre qui nomme deux champs, pas le nom")
        << QList<QStringList>{{"Devis et rendez-vous"}, {"Nom", "Montant"}, {"Martin", "100"}} << 1;
    QTest::newRow("date d'export au-dessus")
        << QList<QStringList>{{"Export du", "03/01/2025"}, {"Nom", "Date RDV"}, {"Martin", "03/04/2025"}} << 1;
    QTest::newRow("nom de donnees qui ressemble a un en-tete")
        << QList<QStringList>{{"Patient", "Soins", "Prix"}, {"Nomblot", "Note de rdv", "500"}} << 0;
    QTest::newRow("aucune colonne reconnue") << QList<QStringList>{{"H"}, {"a"}} << 0;
    QTest::newRow("sans nom: le plus de colonnes")
        << QList<QStringList>{{"Devis 2025"}, {"Patient", "Date RDV", "Montant devis"}, {"Martin", "03/04/2025", "100"}} << 1;
    // kRangeesEnteteMax title rows push the headers to index kRangeesEnteteMax, beyond the rows
    // searched, so the first row is proposed.
    QList<QStringList> loin(kRangeesEnteteMax, QStringList{QStringLiteral("titre")});
    loin.append({QStringLiteral("Nom"), QStringLiteral("Prénom")});
    QTest::newRow("au-dela des premieres rangees") << loin << 0;
}

void TestImport::rangeeEntete()
{
    QFETCH(QList<QStringList>, rangees);
    QFETCH(int, attendue);
    QCOMPARE(rangeeEnteteProposee(feuilleDe(rangees)), attendue);
}

void TestImport::feuilleProposee_laPremiereQuiAUnTableau()
{
    ClasseurBrut classeur;
    classeur.feuilles.append(FeuilleBrute());
    classeur.feuilles.append(feuilleDe({{"Notes"}, {"Rappeler le labo"}}));
    classeur.feuilles.append(feuilleDe({{"Nom"}}));
    classeur.feuilles.append(feuilleDe({{"Suivi"}, {"Nom", "Prénom"}, {"Martin", "Léa"}}));
    // Sheet 0 is empty, sheet 1 holds notes, and sheet 2 a lone "Nom" with nothing under it. Only
    // sheet 3 has a header over a data row, found at row index 1 under its title.
    QCOMPARE(choixTablePropose(classeur), (ChoixTable{3, 1}));
    QCOMPARE(tableProposee(classeur).entetes, (QStringList{"Nom", "Prénom"}));
    // Without a table anywhere, the first sheet with rows, as it stands.
    classeur.feuilles.removeLast();
    // Sheet 2's lone header is no table either. The fallback is sheet 1, the first with rows, with
    // its header at 0; the empty sheet 0 is passed over.
    QCOMPARE(choixTablePropose(classeur), (ChoixTable{1, 0}));
    // A workbook of one empty sheet gives the default choice, and one without sheets gives an
    // empty table.
    QCOMPARE(choixTablePropose(ClasseurBrut{{FeuilleBrute()}}), ChoixTable());
    QCOMPARE(tableProposee(ClasseurBrut{}), TableBrute());
}

void TestImport::entetesFusionnees_prennentLeTexteDeLeurPremiereCellule()
{
    // A title over rows 1-2 above columns A-B, "Montant" across C-D, "Nom" down A3-A4.
    FeuilleBrute f = feuilleDe({{"Patients", "", "Montant", ""}, {"", "", "", ""}, {"Nom", "", "Devis", "Accepté"},
                                {"", "Prénom"}, {"Martin", "Léa", "100", "90"}});
    QCOMPARE(f.nombreRangees(), 4); // the blank row 2 is gone
    // Each area is first row, first column, last row, last column. Rows are numbered as in the
    // sheet from 1 and columns from 0, so {1, 0, 2, 1} is A1:B2.
    f.fusions = {{1, 0, 2, 1}, {1, 2, 1, 3}, {3, 0, 4, 0}, {4, 3, 4, 5}};
    // Header row 0 is sheet row 1: the title fills A and B, and "Montant" fills C and D.
    QCOMPARE(f.entetes(0), (QStringList{"Patients", "Patients", "Montant", "Montant"}));
    // Sheet row 3: B3 belongs to no area and stays empty.
    QCOMPARE(f.entetes(1), (QStringList{"Nom", QString(), "Devis", "Accepté"}));
    // Row 4: "Nom" from above, its own "Prénom", and an area past the row's end, from a blank cell.
    QCOMPARE(f.entetes(2), (QStringList{"Nom", "Prénom", QString(), QString(), QString(), QString()}));
    // Taking sheet row 4 as the header row leaves one data row, Martin's.
    QCOMPARE(TableBrute(f, 2).entetes, f.entetes(2));
    QCOMPARE(TableBrute(f, 2).nombreLignes(), 1);
}

// Rows are numbered as in the sheet, the header being row 1, so the first line under it is 2.
void TestImport::rangeesIgnorees_data()
{
    QTest::addColumn<QList<QStringList>>("lignes"); // under the headers Nom, Prénom, Montant devis, Commentaires
    QTest::addColumn<QString>("attendu");           // "numero:raison" of the rows left out

    // A row with no name and a blank first name is left out. The next one, with only a first name,
    // stays.
    QTest::newRow("sans nom ni prenom") << QList<QStringList>{{"", " ", "100", "note"}, {"", "Léa"}} << "2:sansNom";
    // Case and surrounding blanks do not hide a repeated header. A row whose second cell is a real
    // first name, Léa, is data.
    QTest::newRow("en-tete repete, en partie")
        << QList<QStringList>{{"NOM ", "prénom", "", ""}, {"Nom", "Léa", "", ""}} << "2:enteteRepetee";
    QTest::newRow("totaux dans chaque langue")
        << QList<QStringList>{{"Total", "", "1 500,50 €"}, {"SOUS-TOTAL :", "", "300"}, {"Totale", "", "1"},
                              {"Grand total", "", "2"}, {"Suma", "", "3"}, {"Subtotal", "", "4"}}
        << "2:total 3:total 4:total 5:total 6:total 7:total";
    // Not totals: a "Total" with no amount, one with a first name, a name that only starts like
    // the word, and a total preceded by other text.
    QTest::newRow("pas des totaux")
        << QList<QStringList>{{"Total", "", "", "sans montant"}, {"Total", "Marie", "100"}, {"Totaro", "", "100"},
                              {"Le total", "", "100"}}
        << "";
}

void TestImport::rangeesIgnorees()
{
    QFETCH(QList<QStringList>, lignes);
    QFETCH(QString, attendu);
    QList<QStringList> rangees{{"Nom", "Prénom", "Montant devis", "Commentaires"}};
    rangees.append(lignes);
    const TableBrute table(feuilleDe(rangees), 0);
    QStringList obtenu;
    for (const RangeeIgnoree &r : ::rangeesIgnorees(table, ::autoDetecter(table.entetes))) {
        // Each reported row number agrees with the table's own numbering of that line index.
        QCOMPARE(table.numero(r.ligne), r.numero);
        obtenu.append(QStringLiteral("%1:%2").arg(r.numero).arg(QLatin1String(nomRaison(r.raison))));
    }
    QCOMPARE(obtenu.join(QLatin1Char(' ')), attendu);
}

// The rows left out are neither imported nor asked about nor counted as duplicates, and a total
// repeated further down is no duplicate either.
void TestImport::rangeesIgnorees_laisseesHorsDuTri()
{
    // Header, Martin, total, the header again, Martin again, total again. That makes five data
    // lines, of which the total, the repeated header and the second total are left out.
    const TableBrute table(feuilleDe({{"Nom", "Montant devis"}, {"Martin", "100"}, {"Total", "100"},
                                      {"Nom", "Montant devis"}, {"Martin", "100"}, {"Total", "100"}}),
                           0);
    const MappageImport m = ::autoDetecter(table.entetes);
    const QList<RangeeIgnoree> ignorees = ::rangeesIgnorees(table, m);
    QCOMPARE(ignorees.size(), 3);
    const QList<LigneImport> lignes = construireLignesImport(table, m, {});
    QCOMPARE(lignes.size(), 5);
    const QList<ClasseLigneImport> classes = classerLignesImport(lignes, {}, ignorees);
    // The rows left out are classed sansNom. The second Martin is a duplicate of the first, but
    // the second total, identical to the first, is not.
    QCOMPARE(classes, (QList<ClasseLigneImport>{ClasseLigneImport::nouvelle, ClasseLigneImport::sansNom,
                                                ClasseLigneImport::sansNom, ClasseLigneImport::doublon,
                                                ClasseLigneImport::sansNom}));
    // Declining every duplicate at once keeps the first Martin only and counts one skipped
    // duplicate; the ignored rows stay out of both figures.
    const TriImport tri = trierLignesImport(lignes, classes, [](qsizetype) { return DecisionDoublon{false, true}; });
    QCOMPARE(tri.acceptees.size(), 1);
    QCOMPARE(tri.doublonsIgnores, 1);
}

// Line ends, quotes and separators at the edges of cells and of the text; the expected rows are
// the data rows of the table, cells separated by "|".
void TestImport::decoupageCsv_data()
{
    // Every case starts with the header H, so only data rows are compared.
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("attendu");

    QTest::newRow("CRLF en fin de ligne") << QByteArray("H\r\na;b\r\n") << QStringList{"a|b"};
    // A CRLF inside quotes becomes a single newline in the cell, while a lone CR is kept as it is.
    QTest::newRow("CRLF entre guillemets") << QByteArray("H\n\"x\r\ny\";z\n") << QStringList{"x\ny|z"};
    QTest::newRow("CRLF en fin de cellule entre guillemets")
        << QByteArray("H\n\"a\r\n\"\r\nb\n") << QStringList{"a\n", "b"};
    QTest::newRow("CR seul garde") << QByteArray("H\na\rb;c\n") << QStringList{"a\rb|c"};
    QTest::newRow("CR avant CRLF") << QByteArray("H\na\r\r\nb\n") << QStringList{"a\r", "b"};
    QTest::newRow("CR en fin de texte") << QByteArray("H\na\r") << QStringList{"a\r"};
    QTest::newRow("separateur en fin de texte") << QByteArray("H\na;") << QStringList{"a|"};
    QTest::newRow("guillemet jamais ferme") << QByteArray("H\n\"ab;c") << QStringList{"ab;c"};
    QTest::newRow("guillemet double en fin de texte") << QByteArray("H\n\"ab\"\"") << QStringList{"ab\""};
    // Text after a closing quote is appended with the stray quote kept: "ab"c"d gives abc"d.
    QTest::newRow("texte apres le guillemet fermant")
        << QByteArray("H\n\"ab\"c\"d;e\n") << QStringList{"abc\"d|e"};
    QTest::newRow("guillemet dans une cellule") << QByteArray("H\na\"b;c\n") << QStringList{"a\"b|c"};
    // With no semicolon in the text, the comma splits cells, and quoted commas stay inside.
    QTest::newRow("virgule sans point-virgule") << QByteArray("H\na,\"b,c\"\r\n") << QStringList{"a|b,c"};
    // Empty cells between separators are kept; the empty line at the end makes no row.
    QTest::newRow("cellules vides") << QByteArray("H\n;;x\n\n") << QStringList{"||x"};
}

void TestImport::decoupageCsv()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, attendu);
    const TableBrute table = lireTableCsv(csv);
    QCOMPARE(table.entetes, QStringList{QStringLiteral("H")});
    QStringList obtenu;
    for (qsizetype l = 0; l < table.nombreLignes(); ++l)
        obtenu.append(table.ligne(l).join(QLatin1Char('|')));
    QCOMPARE(obtenu, attendu);
}

void TestImport::dates_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QDateTime>("attendue"); // invalid: none

    const QDateTime avril3(QDate(2025, 4, 3), QTime(0, 0));
    // Day-first forms. The month comes first only when the first number cannot be a month, as in
    // 04/13/2025.
    QTest::newRow("dd/MM/yyyy") << "03/04/2025" << avril3;
    QTest::newRow("d/M/yyyy") << "3/4/2025" << avril3;
    // Two-digit years: 25 reads as 2025, and 68 as 1968.
    QTest::newRow("dd/MM/yy") << "03/04/25" << avril3;
    QTest::newRow("yy de l'autre siecle") << "12/05/68" << QDateTime(QDate(1968, 5, 12), QTime(0, 0));
    QTest::newRow("dd-MM-yyyy") << "03-04-2025" << avril3;
    QTest::newRow("yyyy-MM-dd") << "2025-04-03" << avril3;
    QTest::newRow("MM/dd/yyyy quand le jour depasse 12") << "04/13/2025" << QDateTime(QDate(2025, 4, 13), QTime(0, 0));
    QTest::newRow("espaces autour") << "  03/04/2025 " << avril3;
    QTest::newRow("avec heure") << "03/04/2025 14:30" << QDateTime(QDate(2025, 4, 3), QTime(14, 30));
    QTest::newRow("ISO date-heure") << "2025-04-03T10:00:00" << QDateTime(QDate(2025, 4, 3), QTime(10, 0));
    // 08:00 UTC in April is 10:00 in Paris, the zone these tests run in, because the date is read
    // back in local time.
    QTest::newRow("ISO en UTC, lue en heure locale") << "2025-04-03T08:00:00Z" << QDateTime(QDate(2025, 4, 3), QTime(10, 0));
    QTest::newRow("vide") << "  " << QDateTime();
    QTest::newRow("texte") << "bientôt" << QDateTime();
    // Days and months that do not exist are no date rather than a day rolled over.
    QTest::newRow("31 fevrier") << "31/02/2025" << QDateTime();
    QTest::newRow("mois 13 des deux cotes") << "13/13/2025" << QDateTime();
    QTest::newRow("annee a trois chiffres") << "03/04/202" << QDateTime();
    QTest::newRow("texte apres la date") << "03/04/2025 environ" << QDateTime();
}

void TestImport::dates()
{
    QFETCH(QString, texte);
    QFETCH(QDateTime, attendue);
    const std::optional<QDateTime> d = analyserDateImport(texte);
    if (!attendue.isValid()) {
        // On an unexpected date, the failure message shows what was read, in ISO form.
        QVERIFY2(!d, qPrintable(d ? d->toString(Qt::ISODate) : QString()));
        return;
    }
    QVERIFY(d);
    QCOMPARE(*d, attendue);
    // Dates come back in local time, not in UTC or with an offset.
    QCOMPARE(d->timeSpec(), Qt::LocalTime);
}

void TestImport::autoDetecter_data()
{
    QTest::addColumn<QStringList>("entetes");
    QTest::addColumn<QList<int>>("attendu"); // the 12 columns in field order

    // Prénom, left of Nom, is taken for the name, and Nom then finds that field gone. Neither
    // column becomes the first name.
    QTest::newRow("prenom a gauche de nom: les deux vont d'abord au nom")
        << QStringList{QStringLiteral("Prénom"), QStringLiteral("Nom")}
        << QList<int>{0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // English: nom 0, prenom 1, dateNaissance 2, dateRdv 3, montantDevis 4, montantAccepte 5,
    // commentaires 6. Origin, cost, time, procedures and agreement date find no column.
    QTest::newRow("anglais")
        << QStringList{QStringLiteral("Last name"), QStringLiteral("First name"), QStringLiteral("DOB"),
                       QStringLiteral("Appointment"), QStringLiteral("Estimate"), QStringLiteral("Accepted amount"),
                       QStringLiteral("Notes")}
        << QList<int>{0, 1, 2, -1, 3, 4, -1, -1, -1, -1, 5, 6};
    // Italian: Preventivo, Costo, Tempo, Prestazione, Accettazione and Accettato fill montantDevis
    // through montantAccepte in order, and no column goes to the comments.
    QTest::newRow("italien, colonne deja prise sautee")
        << QStringList{QStringLiteral("Cognome"), QStringLiteral("Nome"), QStringLiteral("Preventivo"),
                       QStringLiteral("Costo"), QStringLiteral("Tempo"), QStringLiteral("Prestazione"),
                       QStringLiteral("Accettazione"), QStringLiteral("Accettato")}
        << QList<int>{0, 1, -1, -1, -1, 2, 3, 4, 5, 6, 7, -1};
    QTest::newRow("en-tetes vides") << QStringList{QString(), QString()}
                                    << QList<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
}

void TestImport::autoDetecter()
{
    QFETCH(QStringList, entetes);
    QFETCH(QList<int>, attendu);
    const MappageImport m = ::autoDetecter(entetes);
    // The fixed array is copied into a list to compare it with the row.
    QCOMPARE(QList<int>(m.colonnes.begin(), m.colonnes.end()), attendu);
}

void TestImport::cellules_data()
{
    QTest::addColumn<QString>("cellule");
    QTest::addColumn<int>("champ");
    QTest::addColumn<QString>("attendu"); // what the line holds for that field
    QTest::addColumn<bool>("aDevis");

    const int montant = int(ChampImport::montantDevis);
    const int accepte = int(ChampImport::montantAccepte);
    const int temps = int(ChampImport::tempsEstime);
    // Amounts are held in cents. "1 200,50 €", with grouping and the sign, gives 120050, with
    // narrow or plain no-break spaces alike.
    QTest::newRow("montant groupe avec euro") << "1 200,50 €" << montant << "120050" << true;
    QTest::newRow("montant espace insecable") << QStringLiteral("1\u202F200,5\u00A0€") << montant << "120050" << true;
    // An unreadable amount counts as 0 and leaves the line without a quote.
    QTest::newRow("montant illisible: 0, pas de devis") << "abc" << montant << "0" << false;
    // An accepted amount of 0 is read and kept as 0, while an empty cell leaves none and no quote.
    QTest::newRow("accepte 0: lu, refuse") << "0" << accepte << "0" << true;
    QTest::newRow("accepte vide: aucun") << "" << accepte << "-" << false;
    QTest::newRow("temps 1h30") << "1h30" << temps << "130" << true;
    QTest::newRow("temps 1:30") << "1:30" << temps << "90" << true;
    QTest::newRow("temps cellule heure") << "01:30:00" << temps << "90" << true;
    QTest::newRow("temps 1:75") << "1:75" << temps << "175" << true;
    QTest::newRow("temps 45 min") << "45 min" << temps << "45" << true;
    QTest::newRow("temps sans chiffres") << "long" << temps << "0" << false;
    QTest::newRow("temps 0 compte comme lu") << "0" << temps << "0" << true;
    QTest::newRow("temps trop long pour un nombre") << "99999999999999999999" << temps << "0" << true;
}

void TestImport::cellules()
{
    QFETCH(QString, cellule);
    QFETCH(int, champ);
    QFETCH(QString, attendu);
    QFETCH(bool, aDevis);
    // Name in column 0 and the field under test in column 1, over a single row {Martin, cell}.
    MappageImport m;
    m[ChampImport::nom] = 0;
    m.colonnes[champ] = 1;
    const QList<LigneImport> lignes = construireLignesImport({{QStringLiteral("Martin"), cellule}}, m, {});
    QCOMPARE(lignes.size(), 1);
    const LigneImport &l = lignes.first();
    QString obtenu;
    if (champ == int(ChampImport::montantDevis))
        obtenu = QString::number(l.montantDevis);
    else if (champ == int(ChampImport::montantAccepte))
        obtenu = l.montantAccepte ? QString::number(*l.montantAccepte) : QStringLiteral("-");
    else
        obtenu = QString::number(l.tempsEstimeMin);
    QCOMPARE(obtenu, attendu);
    QCOMPARE(l.aDevis, aDevis);
}

void TestImport::textesTropLongs_coupes_data()
{
    QTest::addColumn<int>("champ");
    QTest::addColumn<QString>("cellule");
    QTest::addColumn<int>("longueur"); // of the text imported
    const int nom = int(ChampImport::nom);
    const QString emoji = QStringLiteral("🦷");
    // Limits are counted in UTF-16 units, as QString sizes are.
    QTest::newRow("nom à la limite") << nom << QString(limites::kNom, u'n') << limites::kNom;
    QTest::newRow("nom d'un caractère de trop") << nom << QString(limites::kNom + 1, u'n') << limites::kNom;
    QTest::newRow("nom d'un million de caractères") << nom << QString(1'000'000, u'n') << limites::kNom;
    // Blanks are trimmed before measuring, so a text at the limit with blanks around it is not
    // cut.
    QTest::newRow("blancs autour, pas coupé") << nom << QStringLiteral("  ") + QString(limites::kNom, u'n') + "  "
                                              << limites::kNom;
    // The last character would be half of a pair: it goes whole.
    QTest::newRow("paire coupée à la limite") << nom << QString(limites::kNom - 1, u'n') + emoji << limites::kNom - 1;
    QTest::newRow("prénom") << int(ChampImport::prenom) << QString(5000, u'p') << limites::kNom;
    QTest::newRow("actes") << int(ChampImport::actes) << QStringLiteral("Implant;").repeated(2000) << limites::kActes;
    QTest::newRow("commentaires") << int(ChampImport::commentaires) << QString(50'000, u'c') << limites::kCommentaire;
}

void TestImport::textesTropLongs_coupes()
{
    QFETCH(int, champ);
    QFETCH(QString, cellule);
    QFETCH(int, longueur);
    MappageImport m;
    m[ChampImport::nom] = 0;
    m.colonnes[champ] = 1;
    // Starts at -1 so the check sees that the count was written.
    qint64 coupees = -1;
    const QList<LigneImport> lignes = construireLignesImport({{QStringLiteral("Martin"), cellule}}, m, {}, &coupees);
    QCOMPARE(lignes.size(), 1);
    // Counted, for the import to say so.
    QCOMPARE(coupees, cellule.trimmed().size() > longueur ? 1 : 0);
    const LigneImport &l = lignes.first();
    // Picks the text field the row is about. Any field other than the three named falls to the
    // comments.
    const QString &obtenu = champ == int(ChampImport::nom)      ? l.nom
                            : champ == int(ChampImport::prenom) ? l.prenom
                            : champ == int(ChampImport::actes)  ? l.actes
                                                                : l.commentaires;
    QCOMPARE(obtenu.size(), longueur);
    // The cut keeps the beginning of the trimmed text.
    QVERIFY(cellule.trimmed().startsWith(obtenu));
}

// A small workbook with 40 MB in one cell: the name stored is cut to what a name may hold.
void TestImport::celluleEnorme_coupeeALImport()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("enorme.xlsx"));
    // Headers Nom and Commentaires over one row whose name is 40 MB of x.
    const QByteArray feuille = "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>Nom</t></is></c>"
                               "<c t=\"inlineStr\"><is><t>Commentaires</t></is></c></row><row><c t=\"inlineStr\"><is><t>" +
                               QByteArray(40 * 1024 * 1024, 'x') +
                               "</t></is></c><c t=\"inlineStr\"><is><t>ok</t></is></c></row></sheetData></worksheet>";
    QVERIFY(ecrireZip(chemin, classeurAvecFeuille(feuille)));
    // The repeated x compresses well, so the file stays under a megabyte.
    QVERIFY(QFileInfo(chemin).size() < 1024 * 1024);
    const TableBrute table = lireTableDepuisFichier(chemin);
    qint64 coupees = 0;
    const QList<LigneImport> lignes = construireLignesImport(table, ::autoDetecter(table.entetes), {}, &coupees);
    QCOMPARE(lignes.size(), 1);
    // Only the name was cut; the comment came through whole.
    QCOMPARE(coupees, 1);
    QCOMPARE(lignes.first().nom, QString(limites::kNom, u'x'));
    QCOMPARE(lignes.first().commentaires, QStringLiteral("ok"));
}

void TestImport::formatsXlsx_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("valeur");
    QTest::addColumn<QString>("attendu");

    // The ids are built-in xlsx number formats: 14 a date, 20 a time, 22 a date and time. From 164
    // on, the code given is used.
    QTest::newRow("nombre") << 0 << "" << "1200.5" << "1200.5";
    // Floating-point noise is rounded away in the text.
    QTest::newRow("bruit de virgule flottante") << 0 << "" << "0.30000000000000004" << "0.3";
    QTest::newRow("entier") << 2 << "" << "42" << "42";
    QTest::newRow("date 14") << 14 << "" << "45750" << "03/04/2025";
    // Serial 45750 is the date of the date-14 row, and its fraction 0.4375 of a day is 10:30. The
    // next row shows that a whole serial under format 22 gets no time.
    QTest::newRow("date-heure 22") << 22 << "" << "45750.4375" << "03/04/2025 10:30";
    QTest::newRow("date-heure a minuit") << 22 << "" << "45750" << "03/04/2025";
    // 0.0625 of a day is an hour and a half.
    QTest::newRow("heure 20") << 20 << "" << "0.0625" << "01:30";
    // Serial 59 falls just before the 29 February 1900 that the spreadsheet calendar counts though
    // it never existed, so it still reads as 28 February.
    QTest::newRow("date avant le 29/02/1900 fictif") << 14 << "" << "59" << "28/02/1900";
    QTest::newRow("format perso date") << 164 << "dd/mm/yyyy" << "45750" << "03/04/2025";
    // A quoted " €" or " days" is literal text and makes no date of the number.
    QTest::newRow("format perso en euros: nombre") << 165 << "#,##0.00\" €\"" << "1200.5" << "1200.5";
    QTest::newRow("format perso texte cite 'day'") << 166 << "0\" days\"" << "3" << "3";
    // [h] counts hours past a day, so 1.5 days is 36:00.
    QTest::newRow("format perso duree [h]:mm") << 167 << "[h]:mm" << "1.5" << "36:00";
    // Locale and colour brackets are passed over; the day, month and year codes still make it a
    // date.
    QTest::newRow("format perso avec locale et couleur") << 168 << "[$-40C][Red]d mmmm yyyy" << "45750" << "03/04/2025";
    // A serial far outside the date range stays a number, and text stays text.
    QTest::newRow("date hors limites: nombre") << 14 << "" << "3000000" << "3000000";
    QTest::newRow("pas un nombre") << 14 << "" << "abc" << "abc";
}

void TestImport::formatsXlsx()
{
    QFETCH(int, id);
    QFETCH(QString, code);
    QFETCH(QString, valeur);
    QFETCH(QString, attendu);
    QCOMPARE(texteNombreXlsx(valeur, genreFormatXlsx(id, code), false), attendu);
}

void TestImport::fichiersRefuses_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QByteArray>("contenu");
    // A non-zero size extends the written file with QFile::resize, so a 100 MB file needs no 100
    // MB of content.
    QTest::addColumn<int>("tailleCreuse"); // MB of a sparse file instead of the content

    QTest::newRow("xlsx qui n'est pas une archive") << "a.xlsx" << QByteArray("Nom;Prénom\nMartin;Léa\n") << 0;
    QTest::newRow("xls qui est du texte") << "a.xls" << QByteArray("Nom;Prénom\nMartin;Léa\n") << 0;
    QTest::newRow("csv de 100 Mo") << "a.csv" << QByteArray() << 100;
    QTest::newRow("xlsx de 100 Mo") << "a.xlsx" << QByteArray() << 100;
    // No name: nothing is written, and the path read does not exist.
    QTest::newRow("absent") << "" << QByteArray() << 0;
    // Named .csv but binary: a PNG's start, then a PDF with its control bytes.
    QTest::newRow("image en csv") << "a.csv" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 24) << 0;
    // A PDF header, then 64 chunks of 12 bytes that mix control bytes with text.
    QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    for (int i = 0; i < 64; ++i)
        pdf += QByteArray("\x01\x02\x03stream\x04\x05\x06", 12);
    QTest::newRow("pdf en csv") << "b.csv" << pdf << 0;
}

void TestImport::fichiersRefuses()
{
    QFETCH(QString, nom);
    QFETCH(QByteArray, contenu);
    QFETCH(int, tailleCreuse);
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(nom.isEmpty() ? QStringLiteral("absent.csv") : nom);
    if (!nom.isEmpty()) {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        if (tailleCreuse)
            QVERIFY(f.resize(qint64(tailleCreuse) * 1024 * 1024));
    }
    // Every case, whether unreadable, oversized, binary or absent, throws ErreurLectureImport.
    QVERIFY_THROWS_EXCEPTION(ErreurLectureImport, lireTableDepuisFichier(chemin));
}

void TestImport::classeurSansFeuille_tableVide()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("vide.xlsx"));
    const QByteArray classeur = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets/></workbook>";
    // Only the root relationship and a workbook with no sheets.
    QVERIFY(ecrireZip(chemin, {{"_rels/.rels", kRelsRacine}, {"xl/workbook.xml", classeur}}));
    // A workbook without sheets is an empty table, not an error.
    QCOMPARE(lireTableDepuisFichier(chemin), TableBrute());

    // A workbook whose sheet names a shared string that is not there is unreadable, not empty.
    const QString faux = dossier.filePath(QStringLiteral("faux.xlsx"));
    // The sheet's cell refers to shared string 3, and the workbook has no shared strings part at
    // all.
    QVERIFY(ecrireZip(faux, classeurAvecFeuille("<worksheet><sheetData><row><c t=\"s\"><v>3</v></c></row></sheetData></worksheet>")));
    QVERIFY_THROWS_EXCEPTION(ErreurLectureImport, lireTableDepuisFichier(faux));
}

void TestImport::classeursDemesures_refuses()
{
    QTemporaryDir dossier;
    // A few hundred cells in the last column: millions of empty cells to fill in before them.
    QByteArray creuse = "<worksheet><sheetData>";
    // XFD is the 16384th column. 400 rows, each with its cell there, would mean 400 × 16383, about
    // 6.5 million, empty cells filled in before the real ones.
    for (int r = 1; r <= 400; ++r)
        creuse += "<row><c r=\"XFD" + QByteArray::number(r) + "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    creuse += "</sheetData></worksheet>";
    const QString cheminCreuse = dossier.filePath(QStringLiteral("creuse.xlsx"));
    QVERIFY(ecrireZip(cheminCreuse, classeurAvecFeuille(creuse)));
    QVERIFY_THROWS_EXCEPTION(ErreurLectureImport, lireTableDepuisFichier(cheminCreuse));

    // A sheet of 520 MB that compresses to well under a megabyte.
    const QString cheminBombe = dossier.filePath(QStringLiteral("bombe.xlsx"));
    SourceEspaces source;
    // The error member must be initialised before libzip may use it; it is finished once the
    // archive is closed.
    zip_error_init(&source.erreur);
    source.debut = "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>Nom</t></is></c></row>";
    source.fin = "</sheetData></worksheet>";
    // 520 MB of spaces between a single header row and the sheet's end.
    source.espaces = 520LL * 1024 * 1024;
    int erreur = 0;
    zip_t *z = zip_open(QFile::encodeName(cheminBombe).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    QVERIFY(z);
    // libzip reads the buffers when the archive closes.
    const QList<std::pair<const char *, QByteArray>> autres = classeurAvecFeuille(QByteArray());
    for (const auto &[nom, contenu] : autres) {
        // The sheet part is added below from the streaming source instead.
        if (QByteArray(nom) == "xl/worksheets/sheet1.xml")
            continue;
        zip_file_add(z, nom, zip_source_buffer(z, contenu.constData(), zip_uint64_t(contenu.size()), 0), 0);
    }
    const zip_int64_t index = zip_file_add(z, "xl/worksheets/sheet1.xml", zip_source_function(z, lireEspaces, &source), 0);
    QVERIFY(index >= 0);
    // Deflate at level 1. The blanks still shrink to a small fraction, checked against 4 MB below.
    zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    // Closing pulls all 520 MB through lireEspaces and compresses it.
    QCOMPARE(zip_close(z), 0);
    zip_error_fini(&source.erreur);
    QVERIFY(QFileInfo(cheminBombe).size() < 4 * 1024 * 1024);
    QVERIFY_THROWS_EXCEPTION(ErreurLectureImport, lireTableDepuisFichier(cheminBombe));
}

void TestImport::suivi_arreteLaLecture()
{
    QByteArray csv = "Nom;Prénom\n";
    for (int i = 0; i < 20000; ++i)
        csv += "Martin;Léa\n";
    int appels = 0;
    // The progress callback returns false on its second call, which stops the read with
    // ImportInterrompu.
    QVERIFY_THROWS_EXCEPTION(ImportInterrompu, lireTableCsv(csv, [&](int) { return ++appels < 2; }));
    // A callback that always agrees lets all 20000 lines be read.
    QCOMPARE(lireTableCsv(csv, [](int) { return true; }).nombreLignes(), 20000);
}

void TestImport::doublons_dansLeFichierEtReponsesMemorisees()
{
    // Lines 1 and 3 repeat line 0; line 2 is stored already; line 4 has no name at all.
    const QList<LigneImport> lignes = {ligne(QStringLiteral("Martin"), QStringLiteral("Léa"), 100),
                                       ligne(QStringLiteral("MARTIN "), QStringLiteral("lea"), 100),
                                       ligne(QStringLiteral("Durand"), QStringLiteral("Paul"), 0, false),
                                       ligne(QStringLiteral("Martin"), QStringLiteral("Léa"), 100),
                                       ligne(QStringLiteral(" "), QString(), 100),
                                       ligne(QStringLiteral(" "), QString(), 100)};
    GroupePatient durand;
    durand.patient.modifier().nom = QStringLiteral("Durand");
    durand.patient.modifier().prenom = QStringLiteral("Paul");
    const EnsembleSignatures stockees = signaturesStockees({durand});

    // Asked each time while the box stays unticked.
    QList<qsizetype> posees;
    TriImport tri = trierLignesImport(lignes, stockees, [&](qsizetype i) {
        posees.append(i);
        return DecisionDoublon{i == 1, false};
    });
    QCOMPARE(posees, (QList<qsizetype>{1, 2, 3}));
    QCOMPARE(tri.acceptees.size(), 2);
    QCOMPARE(tri.doublonsIgnores, 2);

    // "Don't add" for all: asked once, the rest skipped silently and counted.
    posees.clear();
    tri = trierLignesImport(lignes, stockees, [&](qsizetype i) {
        posees.append(i);
        return DecisionDoublon{false, true};
    });
    QCOMPARE(posees, QList<qsizetype>{1});
    QCOMPARE(tri.acceptees.size(), 1);
    QCOMPARE(tri.doublonsIgnores, 3);

    // "Add" for all keeps every line with a name.
    tri = trierLignesImport(lignes, stockees, [](qsizetype) { return DecisionDoublon{true, true}; });
    QCOMPARE(tri.acceptees.size(), 4);
    QCOMPARE(tri.doublonsIgnores, 0);
}

void TestImport::doublons_memePersonneAutreDevisNEstPasUnDoublon()
{
    LigneImport a = ligne(QStringLiteral("Martin"), QStringLiteral("Léa"), 100);
    LigneImport b = a;
    b.montantDevis = 200;
    LigneImport sansDevis = ligne(QStringLiteral("Martin"), QStringLiteral("Léa"), 0, false);
    LigneImport autreNaissance = a;
    autreNaissance.dateNaissance = QDateTime(QDate(1985, 4, 3), QTime(0, 0));
    // Other amount, no quote, other birth date: each has its own signature, and qFatal would end
    // the run if any were taken for a duplicate.
    const TriImport tri = trierLignesImport({a, b, sansDevis, autreNaissance}, EnsembleSignatures{}, [](qsizetype) -> DecisionDoublon {
        qFatal("no duplicate here");
        return {};
    });
    QCOMPARE(tri.acceptees.size(), 4);
    // Without a quote, the signature is the patient part, then '#'. The patient part is the name,
    // the first name, an empty birth date and an empty origin.
    QCOMPARE(signatureLigne(sansDevis), QStringLiteral("martin|lea||#"));
    // With a quote, the fields after '#' are an empty appointment date, amount 100, cost 0 and
    // time 0, then empty procedures, agreement date, accepted amount and comments.
    QCOMPARE(signatureLigne(autreNaissance),
             QStringLiteral("martin|lea|%1|#|100|0|0||||").arg(autreNaissance.dateNaissance->toSecsSinceEpoch()));
}

// The line signature against its definition: names normalised by normImport, dates by sigDate,
// numbers in decimal. Names outside Latin-1, or that grow when lowered, take another road.
void TestImport::signatures_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("prenom");
    QTest::addColumn<QString>("commentaires");

    QTest::newRow("accents et majuscules") << QStringLiteral(" LEFÈVRE ") << QStringLiteral("Zoé Ÿ") << QString();
    QTest::newRow("latin-1 hors lettres") << QStringLiteral("O’Neil µ ß Ø") << QStringLiteral("\u00A0Ana\t") << "";
    QTest::newRow("grec") << QStringLiteral("ΣΟΦΙΑ") << QStringLiteral("Παπαδοπούλου") << QStringLiteral(" à voir ");
    // Per the row's name, U+0130 grows when lowered, so the lowered name is longer than the input.
    QTest::newRow("plus long une fois en minuscules") << QString(30, QChar(0x130)) << QString() << QString();
    QTest::newRow("hors du plan de base") << QStringLiteral("\U0001D400\U0001D401") << QStringLiteral("x") << "";
}

void TestImport::signatures()
{
    QFETCH(QString, nom);
    QFETCH(QString, prenom);
    QFETCH(QString, commentaires);
    // A negative amount, and the smallest qint64 as the accepted amount, must come out as plain
    // decimal.
    LigneImport l = ligne(nom, prenom, -150);
    l.dateNaissance = QDateTime(QDate(1962, 7, 14), QTime(0, 0));
    l.provenance = QStringLiteral("bouche");
    l.dateRdv = QDateTime(QDate(2025, 3, 30), QTime(3, 15));
    l.coutElements = 4200;
    l.tempsEstimeMin = 130;
    l.actes = QStringLiteral(" Implant;Couronne ");
    l.montantAccepte = std::numeric_limits<qint64>::min();
    l.commentaires = commentaires;
    // The patient part is expected as normImport of both names, sigDate of the birth date, and the
    // origin, joined by '|'.
    const QString patient = normImport(nom) + QLatin1Char('|') + normImport(prenom) + QLatin1Char('|') +
                            sigDate(l.dateNaissance) + QLatin1String("|bouche");
    QCOMPARE(signaturePatient(nom, prenom, l.dateNaissance, l.provenance), patient);
    // Appointment, amount, cost, minutes, trimmed procedures, an empty field for the absent
    // agreement date, accepted amount and trimmed comments.
    const QString devis = QStringList{sigDate(l.dateRdv), QStringLiteral("-150"), QStringLiteral("4200"),
                                      QStringLiteral("130"), QStringLiteral("Implant;Couronne"), QString(),
                                      QString::number(std::numeric_limits<qint64>::min()), commentaires.trimmed()}
                              .join(QLatin1Char('|'));
    QCOMPARE(signatureLigne(l), patient + QLatin1Char('#') + devis);
    l.aDevis = false;
    // Without a quote, only the patient part and '#' remain.
    QCOMPARE(signatureLigne(l), patient + QLatin1Char('#'));
}

// In the hour repeated when clocks go back, the same local time is two instants: two lines that
// differ only there are two lines.
void TestImport::signatures_heureRepeteeDeuxInstants()
{
    // Paris time for this test. When the clocks go back from 03:00 to 02:00, 02:30 happens first
    // at +02:00 and again an hour later at +01:00.
    FuseauTemporaire paris("Europe/Paris");
    LigneImport ete = ligne(QStringLiteral("Martin"), QStringLiteral("Léa"), 100);
    LigneImport hiver = ete;
    ete.dateRdv = QDateTime::fromString(QStringLiteral("2025-10-26T02:30:00+02:00"), Qt::ISODate).toLocalTime();
    hiver.dateRdv = QDateTime::fromString(QStringLiteral("2025-10-26T02:30:00+01:00"), Qt::ISODate).toLocalTime();
    QCOMPARE(ete.dateRdv->time(), hiver.dateRdv->time());
    QCOMPARE(classerLignesImport({ete, hiver}, {}),
             (QList<ClasseLigneImport>{ClasseLigneImport::nouvelle, ClasseLigneImport::nouvelle}));
    // The signature holds the instant as seconds since the epoch, not the wall time, and that is
    // what sets the two lines apart.
    QVERIFY(signatureLigne(hiver).contains(QLatin1Char('#') + QString::number(hiver.dateRdv->toSecsSinceEpoch())));
}

// The lines make their many dates without asking Qt for each; around the changes of the clocks
// (the tests run in Paris time) and far in the past they must still give what the single date does.
void TestImport::lignes_memesInstantsQueLaDateLueSeule_data()
{
    QTest::addColumn<QString>("texte");
    QTest::newRow("jour ordinaire") << "03/04/2025";
    QTest::newRow("heure ordinaire") << "03/04/2025 14:30";
    // In spring, 02:30 on the change day does not exist in Paris; in autumn it occurs twice. The
    // series must resolve both as the single date does.
    QTest::newRow("heure sautee au printemps") << "30/03/2025 02:30";
    QTest::newRow("veille du changement") << "29/03/2025 23:00";
    QTest::newRow("heure repetee en automne") << "26/10/2025 02:30";
    QTest::newRow("lendemain du changement") << "27/10/2025 00:00";
    // Dates far in the past fall under the zone's older offset rules.
    QTest::newRow("heure de Paris d'avant 1911") << "01/01/1900";
    QTest::newRow("guerre") << "14/06/1940 12:00";
    QTest::newRow("loin devant") << "31/12/2099 23:59:59";
}

void TestImport::lignes_memesInstantsQueLaDateLueSeule()
{
    QFETCH(QString, texte);
    MappageImport m;
    m[ChampImport::nom] = 0;
    m[ChampImport::dateRdv] = 1;
    const QList<LigneImport> lignes = construireLignesImport({{QStringLiteral("Martin"), texte}}, m, {});
    const std::optional<QDateTime> seule = analyserDateImport(texte);
    QVERIFY(seule);
    QVERIFY(lignes.first().dateRdv);
    const QDateTime &enSerie = *lignes.first().dateRdv;
    // Same instant, same wall date and time, and the same signature text.
    QCOMPARE(enSerie.toMSecsSinceEpoch(), seule->toMSecsSinceEpoch());
    QCOMPARE(enSerie.date(), seule->date());
    QCOMPARE(enSerie.time(), seule->time());
    QCOMPARE(sigDate(enSerie), sigDate(seule));
}

void TestImport::ensembleSignatures_textesEgauxSeulement()
{
    EnsembleSignatures e;
    QVERIFY(!e.contient(u"a"));
    // inserer returns whether the text was new: the empty text goes in once and is refused the
    // second time.
    QVERIFY(e.inserer(u""));
    QVERIFY(!e.inserer(u""));
    // Enough texts to grow the table several times; prefixes and near-copies are other texts.
    for (int i = 0; i < 5000; ++i)
        QVERIFY(e.inserer(QStringLiteral("martin|lea|%1|#").arg(i)));
    QCOMPARE(e.size(), 5001);
    QVERIFY(e.contient(u"martin|lea|4999|#"));
    QVERIFY(!e.contient(u"martin|lea|4999|"));
    QVERIFY(!e.contient(u"martin|lea|49990|#"));
    // A text already inserted, the 17th of the 5000, is refused again.
    QVERIFY(!e.inserer(u"martin|lea|17|#"));
    // A copy changes on its own.
    EnsembleSignatures copie = e;
    // Copies are independent: inserting into the copy leaves the original at 5001.
    QVERIFY(copie.inserer(u"durand|paul||#"));
    QVERIFY(!e.contient(u"durand|paul||#"));
    QCOMPARE(e.size(), 5001);
    QCOMPARE(copie.size(), 5002);
}

// The program's own CSV and xlsx exports, in each language, map every column they have without
// help and give back the quote as it was: procedures apart, texts a spreadsheet would have run
// as formulas without their guard.
void TestImport::notreExport_revientTelQuel_data()
{
    QTest::addColumn<QString>("langue");
    QTest::addColumn<bool>("xlsx");
    // Five languages, each exported both to CSV and to xlsx.
    for (const char *langue : {"en", "fr", "es", "it", "pt"}) {
        QTest::addRow("%s csv", langue) << QString::fromLatin1(langue) << false;
        QTest::addRow("%s xlsx", langue) << QString::fromLatin1(langue) << true;
    }
}

void TestImport::notreExport_revientTelQuel()
{
    QFETCH(QString, langue);
    QFETCH(bool, xlsx);
    AppLocalizations::installer(langue);
    // A failing check returns from the slot, and the scope guard still puts French back for the
    // rows after.
    const auto retablir = qScopeGuard([] { AppLocalizations::installer(QStringLiteral("fr")); });
    LigneDevis l;
    // A name starting with '=' and comments starting with '-' would be read as formulas. The
    // export guards them, and the import must give them back unchanged.
    l.patient.modifier().nom = QStringLiteral("=5+5");
    l.patient.modifier().prenom = QStringLiteral("Léa");
    l.devis.modifier().dateRdv = QDateTime(QDate(2025, 4, 3), QTime(0, 0));
    l.devis.modifier().montantDevis = 120050;
    l.devis.modifier().coutElements = 30000;
    l.devis.modifier().tempsEstimeMin = 90;
    l.devis.modifier().actes = encoderActes({QStringLiteral("Couronne"), QStringLiteral("Implant"),
                                  QStringLiteral("Occlusal release splint (thermoformed, against bruxism)")});
    l.devis.modifier().dateAccord = QDateTime(QDate(2025, 4, 10), QTime(0, 0));
    l.devis.modifier().montantAccepte = 100000;
    l.devis.modifier().commentaires = QStringLiteral("-10 % accordés");
    const LibellesExport libelles = libellesExport(AppLocalizations::of());
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(xlsx ? QStringLiteral("e.xlsx") : QStringLiteral("e.csv"));
    QVERIFY(exporterDevisVers(chemin, {l}, xlsx ? FormatExport::excel : FormatExport::csv, libelles));

    const TableBrute table = lireTableDepuisFichier(chemin);
    // The mapping is proposed with no help, from headers in the installed language.
    const MappageImport m = ::autoDetecter(table.entetes);
    // Every column of the export but the status, in the export's order.
    const QList<ChampImport> exportes = {ChampImport::nom,      ChampImport::prenom,        ChampImport::dateRdv,
                                         ChampImport::montantDevis, ChampImport::coutElements, ChampImport::tempsEstime,
                                         ChampImport::actes,    ChampImport::dateAccord,    ChampImport::montantAccepte};
    for (qsizetype i = 0; i < exportes.size(); ++i)
        QVERIFY2(m[exportes.at(i)] == int(i), qPrintable(table.entetes.value(i)));
    QCOMPARE(m[ChampImport::commentaires], 10);

    const QList<LigneImport> lignes = construireLignesImport(table, m, {});
    QCOMPARE(lignes.size(), 1);
    const LigneImport &lu = lignes.first();
    QCOMPARE(lu.nom, l.patient->nom);
    QCOMPARE(lu.prenom, l.patient->prenom);
    QCOMPARE(lu.dateRdv, l.devis->dateRdv);
    QCOMPARE(qint64(lu.montantDevis), qint64(l.devis->montantDevis));
    QCOMPARE(qint64(lu.coutElements), qint64(l.devis->coutElements));
    QCOMPARE(qint64(lu.tempsEstimeMin), qint64(l.devis->tempsEstimeMin));
    // Procedures are compared as decoded lists rather than as stored text.
    QCOMPARE(decoderActes(lu.actes), decoderActes(l.devis->actes));
    QCOMPARE(lu.dateAccord, l.devis->dateAccord);
    QCOMPARE(lu.montantAccepte, l.devis->montantAccepte);
    QCOMPARE(lu.commentaires, l.devis->commentaires);
}

// Runs without a GUI application, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
