// The annual recap: its rows, the colouring of the best and worst months overall and per year, the
// cells' texts and hover sentences, and the table on paper.
#include "tst_gestion_outils.h"
#include "tst_operations_outils.h"

#include "l10n/app_localizations.h"
#include "services/analyse.h"
#include "services/format.h"
#include "vues/tableaux/lignes_recap.h"
#include "vues/tableaux/tableau_peint.h"
#include "vues/tableaux/vue_recap.h"
#include "vues/theme/couleurs_graphiques.h"

#include <QPdfWriter>
#include <QPushButton>
#include <QBuffer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <tuple>

namespace {

// A month row of `annee`/`mois` with the given sums.
LigneRecap mois(int annee, int m, qint64 nombre, Centimes emis, Centimes facture, Centimes cout = 0, qint64 temps = 60)
{
    LigneRecap l;
    // The label is only the month number; the cost defaults to 0 and the time to 60 minutes.
    l.libelle = QString::number(m);
    l.nombre = nombre;
    l.emis = emis;
    l.facture = facture;
    // The pending amount is derived from the others. For example, 300000 quoted and 100000 billed
    // leave 200000 pending.
    l.attente = emis - facture;
    l.cout = cout;
    l.tempsMin = temps;
    l.annee = annee;
    l.mois = m;
    return l;
}

// A year row carries only its type and year; its sums keep their defaults.
LigneRecap annee(int a)
{
    LigneRecap l;
    l.type = TypeLigneRecap::annee;
    l.annee = a;
    return l;
}

// A quote row built in memory with no database. Each field is written through modifier().
LigneDevis devis(QDateTime rdv, Centimes montant, std::optional<Centimes> accepte, qint64 temps = 60)
{
    LigneDevis l;
    l.devis.modifier().dateRdv = rdv;
    l.devis.modifier().montantDevis = montant;
    l.devis.modifier().montantAccepte = accepte;
    l.devis.modifier().tempsEstimeMin = temps;
    return l;
}

} // namespace

class TestVueRecap : public QObject
{
    Q_OBJECT

private slots:
    // English is installed so that month names and hover texts can be compared with English
    // strings.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        AppLocalizations::installer(QStringLiteral("en"));
    }

    void lignes_totalAnneesEtMois();
    void coloration_unSeulMois_aucune();
    void coloration_egaliteGlobale_leMoisLePlusRecent();
    void coloration_anneeDUnMois_seulementGlobale();
    void coloration_annuelle_plusieursMoisPartagent();
    void coloration_meilleurEtPire_moisEnCours_data();
    void coloration_meilleurEtPire_moisEnCours();
    void cellules_textes_data();
    void cellules_textes();
    void vue_videPuisTableauEtInfobulles();
    void vue_moisEnCoursNonClasse();
    void vue_pdfUnePageOuPlus();
    void tableau_bandeExposeeCommeLeToutPeint_data();
    void tableau_bandeExposeeCommeLeToutPeint();
};

void TestVueRecap::lignes_totalAnneesEtMois()
{
    // The undated quote is dropped, so the grand total counts 3 quotes. Months with no quote, such
    // as February 2023, get no row. Years are listed newest first, and so are the months within
    // each year.
    const QList<LigneDevis> l = {devis(dateLocale(2023, 1, 5, 9), 100000, 100000),
                                 devis(dateLocale(2023, 3, 5, 9), 100000, std::nullopt),
                                 devis(dateLocale(2024, 2, 5, 9), 50000, 0),
                                 LigneDevis{}}; // no appointment date: nowhere
    const QList<LigneRecap> lignes = construireLignesRecap(agregerRecap(l), AppLocalizations::of(), QLocale(QLocale::English));
    QStringList libelles;
    for (const LigneRecap &r : lignes)
        libelles << r.libelle;
    QCOMPARE(libelles, (QStringList{"Grand total", "Total 2024", "February", "Total 2023", "March", "January"}));
    QCOMPARE(lignes.at(0).nombre, 3);
    QCOMPARE(lignes.at(0).type, TypeLigneRecap::general);
    QCOMPARE(lignes.at(4).type, TypeLigneRecap::mois);
    // A list holding only an undated quote yields no rows at all, not a lone grand total.
    QVERIFY(construireLignesRecap(agregerRecap({LigneDevis{}}), AppLocalizations::of(), QLocale()).isEmpty());
}

void TestVueRecap::coloration_unSeulMois_aucune()
{
    LigneRecap total = mois(0, 0, 3, 300000, 100000);
    total.type = TypeLigneRecap::general;
    // With a single month there is nothing to compare it with, so no cell is marked.
    const QList<LigneRecap> lignes = {total, annee(2024), mois(2024, 5, 3, 300000, 100000)};
    for (const MarquesLigneRecap &m : colorationsRecap(lignes)) {
        for (MarqueRecap x : m)
            QCOMPARE(x, MarqueRecap::aucune);
    }
}

void TestVueRecap::coloration_egaliteGlobale_leMoisLePlusRecent()
{
    // The same margin in March 2024 and May 2023: the 2024 month alone is highlighted.
    const QList<LigneRecap> lignes = {annee(2024), mois(2024, 3, 2, 200000, 150000), mois(2024, 1, 1, 100000, 50000),
                                      annee(2023), mois(2023, 5, 2, 200000, 150000), mois(2023, 2, 1, 100000, 20000)};
    const QList<MarquesLigneRecap> m = colorationsRecap(lignes);
    // Column 7 is the margin, billed minus cost. Here it is 150000 in March 2024, 50000 in January
    // 2024, 150000 in May 2023 and 20000 in February 2023. The tie at the top goes to the most
    // recent month.
    constexpr int marge = 7;
    QCOMPARE(m.at(1)[marge], MarqueRecap::hautGlobal);
    QCOMPARE(m.at(4)[marge], MarqueRecap::hautAnnee); // still the best of its own year
    // 20000 is the lowest margin overall. January 2024, at 50000, is only its own year's lowest.
    QCOMPARE(m.at(5)[marge], MarqueRecap::basGlobal);
    QCOMPARE(m.at(2)[marge], MarqueRecap::basAnnee);
    // Year rows are never coloured.
    for (MarqueRecap x : m.at(0))
        QCOMPARE(x, MarqueRecap::aucune);
    // The count: 2 in both years' first months, only the latest one highlighted.
    QCOMPARE(m.at(1)[1], MarqueRecap::hautGlobal);
    QCOMPARE(m.at(4)[1], MarqueRecap::hautAnnee);
}

void TestVueRecap::coloration_anneeDUnMois_seulementGlobale()
{
    const QList<LigneRecap> lignes = {annee(2024), mois(2024, 6, 5, 500000, 400000), annee(2023),
                                      mois(2023, 4, 1, 100000, 10000), mois(2023, 3, 2, 200000, 50000)};
    const QList<MarquesLigneRecap> m = colorationsRecap(lignes);
    // Column 0 is the label, so marks start at column 1. The only month of 2024 never gets a
    // yearly mark, but its 500000 quoted amount is still the highest overall.
    for (int c = 1; c < kColonnesRecap; ++c)
        QVERIFY(m.at(1)[c] != MarqueRecap::hautAnnee && m.at(1)[c] != MarqueRecap::basAnnee);
    QCOMPARE(m.at(1)[2], MarqueRecap::hautGlobal);
}

void TestVueRecap::coloration_annuelle_plusieursMoisPartagent()
{
    const QList<LigneRecap> lignes = {annee(2024), mois(2024, 3, 1, 100000, 0), mois(2024, 2, 1, 100000, 0),
                                      mois(2024, 1, 4, 100000, 100000), annee(2023), mois(2023, 1, 9, 900000, 0)};
    const QList<MarquesLigneRecap> m = colorationsRecap(lignes);
    // Count: 9 in 2023 is the overall best; 1 in March 2024 the overall lowest (most recent),
    // February shares the year's lowest.
    QCOMPARE(m.at(5)[1], MarqueRecap::hautGlobal);
    QCOMPARE(m.at(1)[1], MarqueRecap::basGlobal);
    QCOMPARE(m.at(2)[1], MarqueRecap::basAnnee);
    QCOMPARE(m.at(3)[1], MarqueRecap::hautAnnee);
}

// Green marks a column's best month, red its worst; December 2026, still under way, is not ranked.
void TestVueRecap::coloration_meilleurEtPire_moisEnCours_data()
{
    QTest::addColumn<int>("colonne");
    QTest::addColumn<int>("vert");
    QTest::addColumn<int>("rouge");
    // Rows: 1 December (1 quote, all pending), 2 November (4, all billed), 3 October (2, half billed).
    QTest::newRow("nombre") << 1 << 2 << 3;
    QTest::newRow("émis") << 2 << 2 << 3;
    QTest::newRow("facturé") << 3 << 2 << 3;
    QTest::newRow("en attente : le moins est le mieux") << 4 << 2 << 3;
    QTest::newRow("% facturé") << 5 << 2 << 3;
    QTest::newRow("% en attente : le moins est le mieux") << 6 << 2 << 3;
}

void TestVueRecap::coloration_meilleurEtPire_moisEnCours()
{
    QFETCH(int, colonne);
    QFETCH(int, vert);
    QFETCH(int, rouge);
    const QList<LigneRecap> lignes = {annee(2026), mois(2026, 12, 1, 100000, 0), mois(2026, 11, 4, 400000, 400000),
                                      mois(2026, 10, 2, 200000, 100000)};
    // Giving 17 December 2026 as today marks December as the month still under way, so it is left
    // out of the ranking.
    const QList<MarquesLigneRecap> m = colorationsRecap(lignes, QDate(2026, 12, 17));
    QCOMPARE(m.at(1)[colonne], MarqueRecap::aucune);
    // A mark is favourable when the column's direction says its top end (or, for the pending
    // columns, its bottom end) is the good one.
    const auto favorable = [&](int r) {
        const MarqueRecap x = m.at(r)[colonne];
        const bool haut = x == MarqueRecap::hautGlobal || x == MarqueRecap::hautAnnee;
        return x != MarqueRecap::aucune && extremeFavorable(sensColonneRecap(colonne), haut);
    };
    QVERIFY(favorable(vert));
    QVERIFY(m.at(rouge)[colonne] != MarqueRecap::aucune && !favorable(rouge));
    // Ranked with the complete months, the unfinished one would take an extreme.
    const QList<MarquesLigneRecap> sans = colorationsRecap(lignes);
    QVERIFY(sans.at(1)[colonne] != MarqueRecap::aucune);
}

void TestVueRecap::cellules_textes_data()
{
    QTest::addColumn<LigneRecap>("ligne");
    QTest::addColumn<QStringList>("textes");
    const QString zero = formaterCentimesEntier(0);
    // The columns are count, quoted, billed, pending, % billed, % pending, margin and margin per
    // hour. With 0 minutes there is no hourly rate, hence the dash.
    QTest::newRow("tout en attente") << mois(2024, 1, 2, 300000, 0, 0, 0)
                                     << QStringList{"2", formaterCentimesEntier(300000), zero,
                                                    formaterCentimesEntier(300000), "0.0%", "100.0%", zero, "—"};
    // With nothing quoted, both shares would divide by zero and are shown as a dash.
    QTest::newRow("rien de propose") << mois(2024, 1, 1, 0, 0, 0, 0)
                                     << QStringList{"1", zero, zero, zero, "—", "—", zero, "—"};
    // 100000 / 300000 gives 33.3 % billed and 66.7 % pending. The margin is 100000 − 10000 =
    // 90000, and over 90 minutes that is 90000 / 1.5 = 60000 per hour.
    QTest::newRow("marge par heure") << mois(2024, 1, 3, 300000, 100000, 10000, 90)
                                     << QStringList{"3", formaterCentimesEntier(300000), formaterCentimesEntier(100000),
                                                    formaterCentimesEntier(200000), "33.3%", "66.7%",
                                                    formaterCentimesEntier(90000), formaterCentimesEntier(60000) + "/h"};
}

void TestVueRecap::cellules_textes()
{
    QFETCH(LigneRecap, ligne);
    QFETCH(QStringList, textes);
    QStringList obtenus;
    for (int c = 1; c < kColonnesRecap; ++c)
        obtenus << texteCelluleRecap(ligne, c);
    QCOMPARE(obtenus, textes);
    // A quoted total of 0 has no share to compare.
    if (ligne.emis == 0) {
        QVERIFY(!valeurComparaisonRecap(ligne, 5));
        QVERIFY(!valeurComparaisonRecap(ligne, 6));
    }
}

void TestVueRecap::vue_videPuisTableauEtInfobulles()
{
    QTemporaryDir dossier;
    BaseDeDonnees base(dossier.filePath(QStringLiteral("recap.sqlite")));
    // An empty database leaves the view in its empty state with printing disabled. The quotes are
    // then added while it is open, and the QTRY checks wait for the view to reload on its own.
    auto vue = std::make_unique<VueRecap>(base);
    vue->resize(1300, 800);
    vue->show();
    QTRY_VERIFY(vue->contenuPret());
    QCOMPARE(vue->etat(), VueRecap::Etat::vide);
    QVERIFY(!vue->boutonImprimer()->isEnabled());

    const qint64 p = attendre(base.creerPatient(QStringLiteral("DUPONT"), QStringLiteral("Jean")));
    for (const auto &[m, montant] : {std::pair{1, 100000}, std::pair{2, 300000}}) {
        TableDevisCompanion d;
        d.patientId = p;
        d.dateRdv = dateLocale(2024, m, 10, 9);
        d.montantDevis = Centimes(montant);
        d.montantAccepte = Centimes(montant);
        d.tempsEstimeMin = qint64(60);
        attendre(base.creerDevis(d));
    }
    QTRY_COMPARE(vue->etat(), VueRecap::Etat::tableau);
    // The four rows are the grand total, Total 2024, February and January.
    QTRY_COMPARE(vue->lignes().size(), 4);
    const TableauPeint *t = vue->tableau();
    QCOMPARE(t->lignes().at(0).majuscules, true);
    // February, the better month, holds the overall highlight of the quoted amount.
    const CellulePeinte &haut = t->lignes().at(2).cellules.at(2);
    // The highlighted cell's text gets " *" added after the amount.
    QCOMPARE(haut.texte, formaterCentimesEntier(300000) + " *");
    QVERIFY(haut.surligne);
    QCOMPARE(haut.infobulle, QStringLiteral("Quoted amount: highest value among the months, across all years"));
    QCOMPARE(t->lignes().at(3).cellules.at(2).infobulle, QStringLiteral("Quoted amount: lowest value among the months, across all years"));
    // One quote in each month: the counts are equal, so not coloured.
    QVERIFY(t->lignes().at(3).cellules.at(1).infobulle.isEmpty());
    QVERIFY(!t->lignes().at(3).cellules.at(1).couleur);
    // Hovering a heading shows the heading and its help text.
    const QList<int> hauts = t->hautsLignes();
    // The columns are 150 and 88 pixels wide, with 16 more per column as the bench's table builds
    // them. x = 176 falls in the count heading and y = 5 in the heading band. The second point
    // lands in the quoted column, 5 pixels below hauts.at(2), on February's cell.
    QVERIFY(t->infobulleA(QPoint(150 + 16 + 10, 5)).startsWith(AppLocalizations::of().devis() + "\n\n"));
    QCOMPARE(t->infobulleA(QPoint(150 + 16 + 88 + 16 + 10, hauts.at(2) + 5)), haut.infobulle);
    QCOMPARE(vue->notes().size(), 3);
}

void TestVueRecap::vue_moisEnCoursNonClasse()
{
    QTemporaryDir dossier;
    BaseDeDonnees base(dossier.filePath(QStringLiteral("recap.sqlite")));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("DUPONT"), QStringLiteral("Jean")));
    // March (under way on the 15th): all pending; February: one pending quote; January: none.
    for (const auto &[m, montant, accepte] : {std::tuple{3, 500000, std::optional<Centimes>()},
                                              std::tuple{2, 300000, std::optional<Centimes>(300000)},
                                              std::tuple{2, 100000, std::optional<Centimes>()},
                                              std::tuple{1, 100000, std::optional<Centimes>(100000)}}) {
        TableDevisCompanion d;
        d.patientId = p;
        d.dateRdv = dateLocale(2024, m, 10, 9);
        d.montantDevis = Centimes(montant);
        d.montantAccepte = accepte;
        d.tempsEstimeMin = qint64(60);
        attendre(base.creerDevis(d));
    }
    auto vue = std::make_unique<VueRecap>(base);
    // A fixed clock on 15 March 2024 makes March the month under way, whatever the real date.
    vue->definirHorloge([] { return dateLocale(2024, 3, 15, 12); });
    vue->resize(1300, 800);
    vue->show();
    QTRY_COMPARE(vue->etat(), VueRecap::Etat::tableau);
    const QList<LignePeinte> &lignes = vue->tableau()->lignes();
    // The five rows are the grand total, Total 2024, March, February and January.
    QCOMPARE(lignes.size(), 5);
    const AppLocalizations &l = AppLocalizations::of();
    QCOMPARE(lignes.at(2).cellules.at(0).texte, l.recapMoisEnCours(QStringLiteral("March")));
    QCOMPARE(lignes.at(2).cellules.at(0).infobulle, l.recapMoisEnCoursAide());
    for (int c = 1; c < kColonnesRecap; ++c)
        QVERIFY2(!lignes.at(2).cellules.at(c).couleur, qPrintable(QString::number(c)));
    // Nothing pending in January is the good end: green; February's pending amount red.
    constexpr int attente = 4;
    // January has nothing pending and February 100000, so January is green and February red in the
    // pending column.
    QVERIFY(lignes.at(4).cellules.at(attente).couleur == CouleursGraphiques::kHaut);
    QVERIFY(lignes.at(3).cellules.at(attente).couleur == CouleursGraphiques::kBas);
    // The billed share the other way round.
    QVERIFY(lignes.at(4).cellules.at(5).couleur == CouleursGraphiques::kHaut);
    QVERIFY(lignes.at(3).cellules.at(5).couleur == CouleursGraphiques::kBas);
}

void TestVueRecap::vue_pdfUnePageOuPlus()
{
    QTemporaryDir dossier;
    BaseDeDonnees base(dossier.filePath(QStringLiteral("recap.sqlite")));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("DUPONT"), QStringLiteral("Jean")));
    // Ten years of twelve months give 120 quotes with distinct amounts. With one total row and one
    // row per year, that makes 1 + 10 × 13 = 131 rows.
    for (int a = 2015; a <= 2024; ++a) {
        for (int m = 1; m <= 12; ++m) {
            TableDevisCompanion d;
            d.patientId = p;
            d.dateRdv = dateLocale(a, m, 10, 9);
            d.montantDevis = Centimes(1000 * m + a);
            attendre(base.creerDevis(d));
        }
    }
    VueRecap vue(base);
    vue.resize(1300, 800);
    vue.show();
    QTRY_COMPARE(vue.lignes().size(), 1 + 10 * 13);
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&tampon);
    pdf.setPageOrientation(QPageLayout::Landscape);
    // 131 rows of 32 pixels do not fit one landscape page.
    QVERIFY(vue.peindrePages(&pdf) > 2);
    QVERIFY(octets.startsWith("%PDF"));

    // At 300 dpi on A4 landscape: screen pixels become 300/96 device pixels unless the table is
    // wider than the page, every page holds its rows under the title and the heading, and the
    // pages cover every row once, in order.
    QPdfWriter a300(&tampon);
    a300.setPageSize(QPageSize(QPageSize::A4));
    a300.setPageOrientation(QPageLayout::Landscape);
    a300.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    a300.setResolution(300);
    // The page's printable size, in device pixels at 300 dpi.
    const QSize page(a300.width(), a300.height());
    const QList<int> hauts = vue.tableau()->hautsLignes();
    // 5000 pixels at 300/96 would be 15625 device pixels, wider than the page. That case must fall
    // back to a smaller scale, while the real table width should keep the full 300/96.
    for (const int largeur : {vue.tableau()->largeurTotale(), 5000}) {
        const GeometrieImpressionRecap g = geometrieImpressionRecap(largeur, hauts, page, 300, 40);
        QVERIFY(largeur * g.echelle <= page.width() + 0.5);
        if (largeur * 300 / 96.0 <= page.width())
            QCOMPARE(g.echelle, 300 / 96.0);
        int suivante = 0;
        for (const auto &[debut, fin] : g.tranches) {
            QCOMPARE(debut, suivante);
            QVERIFY(fin > debut);
            // Each slice must fit on its page: the 40-pixel title, the heading height
            // hauts.first(), and the rows from debut to fin, all scaled.
            QVERIFY((40 + hauts.first() + hauts.at(fin) - hauts.at(debut)) * g.echelle <= page.height());
            suivante = fin;
        }
        // The slices follow one another with no gap and end on the last row.
        QCOMPARE(suivante, int(vue.lignes().size()));
    }
}

void TestVueRecap::tableau_bandeExposeeCommeLeToutPeint_data()
{
    QTest::addColumn<int>("haut");
    QTest::addColumn<int>("hauteur");
    QTest::newRow("heading only") << 0 << 20;
    QTest::newRow("heading and first rows") << 0 << 140;
    QTest::newRow("strip over a year's divider") << 400 << 13;
    QTest::newRow("strip ending on a divider") << 400 << 114;
    QTest::newRow("middle screenful") << 700 << 600;
    QTest::newRow("last rows") << 4000 << 900;
}

// A redraw paints only the rows of the exposed strip; what it paints there must be what painting the
// whole table gives, dividers and the rows cut at the edges included.
void TestVueRecap::tableau_bandeExposeeCommeLeToutPeint()
{
    QFETCH(int, haut);
    QFETCH(int, hauteur);
    LigneRecap total;
    total.type = TypeLigneRecap::general;
    QList<LigneRecap> recap{total};
    for (int a = 2015; a <= 2024; ++a) {
        recap.append(annee(a));
        for (int m = 1; m <= 12; ++m)
            recap.append(mois(a, m, m, 100000 * m, 50000 * m));
    }
    QList<ColonnePeinte> colonnes;
    for (int c = 0; c < kColonnesRecap; ++c)
        colonnes.append({c == 0 ? 150 : 88, c > 0, QStringLiteral("Column %1").arg(c), {}, 16});
    QList<LignePeinte> lignes;
    for (int r = 0; r < recap.size(); ++r) {
        LignePeinte p;
        p.gras = recap.at(r).type != TypeLigneRecap::mois;
        // A divider goes before each year row except the first, which directly follows the grand
        // total.
        p.separateurAvant = recap.at(r).type == TypeLigneRecap::annee && r > 1;
        p.fond = p.gras ? std::optional<QRgb>(0xffe0e0e0) : std::nullopt;
        // A 12-pixel gap follows the grand total row.
        p.ecartApres = r == 0 ? 12 : 0;
        for (int c = 0; c < kColonnesRecap; ++c)
            p.cellules.append({texteCelluleRecap(recap.at(r), c), std::nullopt, c == 2, c == 2 && r % 5 == 0, {}});
        lignes.append(p);
    }
    TableauPeint tableau;
    tableau.definir(colonnes, lignes);
    QVERIFY(tableau.height() > 4000);
    const auto peindre = [&](const QRegion &zone) {
        QImage image(tableau.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // The region is drawn with its top-left corner at the offset given.
        tableau.render(&image, zone.boundingRect().topLeft(), zone, QWidget::RenderFlags());
        return image;
    };
    const QImage tout = peindre(QRegion(tableau.rect()));
    // The height is trimmed so the last strip, 4000 + 900, stops at the table's bottom edge.
    const QRect bande(0, haut, tableau.width(), std::min(hauteur, tableau.height() - haut));
    const QImage partie = peindre(QRegion(bande));
    // Only the strip is compared; outside it the partial paint is left transparent.
    QCOMPARE(partie.copy(bande), tout.copy(bande));
    QVERIFY(partie.copy(bande) != QImage(bande.size(), QImage::Format_ARGB32_Premultiplied));
}

QTEST_MAIN(TestVueRecap)
#include "tst_vue_recap.moc"
