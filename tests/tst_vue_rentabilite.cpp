// The profitability view: cell texts, the colouring of each column's extremes in a table and across
// years, the best-month table, the table chooser and the view on a real database.
#include "tst_vue_outils.h"

#include "services/format.h"
#include "vues/tableaux/selecteur_periode.h"
#include "vues/tableaux/tableau_peint.h"
#include "vues/tableaux/tables_renta.h"
#include "vues/tableaux/vue_rentabilite.h"
#include "vues/theme/couleurs_graphiques.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Tests the profitability tables at two levels: the pure helpers that format a row's cells and
// mark each column's extremes within a table, across years and over calendar months, and the
// assembled view over a database filled with quotes through the shared view bench. ligne builds a
// LigneRenta from the key, count, minutes, accepted amount and cost, in that order. Marks are read
// by row and column, with column 0 as the key. The month under way reaches the helpers as a rank
// or through an injected clock, so it can stay unranked. Each test reopens a base with one patient
// and every table visible.
LigneRenta ligne(const QString &cle, qint64 nombre, qint64 minutes, Centimes montant, Centimes cout)
{
    return {cle, nombre, minutes, montant, cout};
}

} // namespace

// Inherits the bench privately for its base, view and quote helpers, with a 1200 × 900 window.
class TestVueRentabilite : public QObject, private BancVue<VueRentabilite>
{
    Q_OBJECT

public:
    TestVueRentabilite() : BancVue({1200, 900}) {}

private slots:
    void initTestCase() { preparerTestsVue(); }
    void init();
    void cleanup();

    void cellules_textes();
    void marques_colonneEgaleNonColoree();
    void marques_deuxMaximaTousDeuxVerts();
    void marques_extremeGlobalPrime();
    void marques_sensEtMoisEnCours_data();
    void marques_sensEtMoisEnCours();
    void meilleursMois_moisNulsExclus();
    void vue_sansDevisRentable();
    void vue_periodeCourte_pasAssezDAnnees();
    void vue_toutMasquer_laisseLeChoixEtLaNote();
    void vue_anneesPliantes();
    void vue_moisEnCoursNonClasse();
    void vue_changementDeLangue_tablesRecalculees();

private:
    // Adds a quote at rdv with an amount, an accepted amount (empty while pending), minutes and an
    // element cost; every quote carries the same act label.
    void devis(QDateTime rdv, Centimes montant, std::optional<Centimes> accepte, qint64 minutes, Centimes cout = 0)
    {
        ajouterDevis(rdv, montant, accepte, minutes, [cout](TableDevisCompanion &d) {
            d.coutElements = cout;
            d.actes = QStringLiteral("Crown");
        });
    }
};

void TestVueRentabilite::init()
{
    ouvrirBase(QStringLiteral("Jean"), dateLocale(1980, 1, 1));
    // Every table is made visible, so a test that hides some cannot affect the next through the
    // settings.
    for (TableauRenta t : tousLesTableauxRenta)
        reglages().definirTableauRentaVisible(t, true);
}

void TestVueRentabilite::cleanup()
{
    fermer();
}

void TestVueRentabilite::cellules_textes()
{
    // 3 quotes, 90 minutes, 300000 accepted, 60000 cost: 1.5 hours, a margin of 240000, and 240000
    // / 1.5 = 160000 per hour.
    const LigneRenta pleine = ligne(QStringLiteral("Crown"), 3, 90, 300000, 60000);
    QStringList textes;
    for (int c = 0; c < kColonnesRenta; ++c)
        textes << texteCelluleRenta(pleine, c);
    QCOMPARE(textes, (QStringList{"Crown", "3", "1.5", formaterCentimesEntier(300000), formaterCentimesEntier(60000),
                                  formaterCentimesEntier(240000), formaterCentimesEntier(160000) + "/h"}));
    // An empty row shows 0 for its count and "-" elsewhere, and none of its value columns yields a
    // comparison value.
    const LigneRenta vide = ligne(QStringLiteral("> 5000 €"), 0, 0, 0, 0);
    textes.clear();
    for (int c = 0; c < kColonnesRenta; ++c)
        textes << texteCelluleRenta(vide, c);
    QCOMPARE(textes, (QStringList{"> 5000 €", "0", "-", "-", "-", "-", "-"}));
    for (int c = 1; c < kColonnesRenta; ++c)
        QVERIFY(!valeurComparaisonRenta(vide, c));
}

void TestVueRentabilite::marques_colonneEgaleNonColoree()
{
    // Same count and time everywhere; amounts differ.
    const QList<LigneRenta> lignes = {ligne("a", 2, 60, 100000, 0), ligne("b", 2, 60, 200000, 0), ligne("c", 0, 0, 0, 0)};
    const QList<MarquesLigneRenta> m = marquesRenta(lignes);
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(m.at(r)[1], MarqueRenta::aucune);
        QCOMPARE(m.at(r)[2], MarqueRenta::aucune);
    }
    QCOMPARE(m.at(1)[3], MarqueRenta::haut);
    QCOMPARE(m.at(0)[3], MarqueRenta::bas);
    // A line without quotes has nothing to compare.
    QCOMPARE(m.at(2)[4], MarqueRenta::aucune);
}

void TestVueRentabilite::marques_deuxMaximaTousDeuxVerts()
{
    // Ties share a mark: a and c both count 3, so both are high and b is low; amounts a and b tie
    // at 100000, so both are high.
    const QList<LigneRenta> lignes = {ligne("a", 3, 60, 100000, 0), ligne("b", 1, 60, 100000, 0), ligne("c", 3, 60, 50000, 0)};
    const QList<MarquesLigneRenta> m = marquesRenta(lignes);
    QCOMPARE(m.at(0)[1], MarqueRenta::haut);
    QCOMPARE(m.at(2)[1], MarqueRenta::haut);
    QCOMPARE(m.at(1)[1], MarqueRenta::bas);
    QCOMPARE(m.at(0)[3], MarqueRenta::haut);
    QCOMPARE(m.at(1)[3], MarqueRenta::haut);
}

void TestVueRentabilite::marques_extremeGlobalPrime()
{
    const QList<AnneeRenta> annees = {{2024, {ligne("Mar", 5, 60, 100000, 0), ligne("Feb", 2, 60, 100000, 0)}, {3, 2}},
                                      {2023, {ligne("Jan", 1, 60, 100000, 0), ligne("Dec", 3, 60, 100000, 0)}, {1, 12}}};
    // Across both years, count 5 is the global high and 1 the global low; the other row in each
    // year keeps a plain mark.
    const ExtremesRenta global = extremesRenta(annees);
    const QList<MarquesLigneRenta> m2024 = marquesRenta(annees.at(0).mois, &global);
    QCOMPARE(m2024.at(0)[1], MarqueRenta::hautGlobal);
    QCOMPARE(m2024.at(1)[1], MarqueRenta::bas);
    const QList<MarquesLigneRenta> m2023 = marquesRenta(annees.at(1).mois, &global);
    QCOMPARE(m2023.at(0)[1], MarqueRenta::basGlobal);
    QCOMPARE(m2023.at(1)[1], MarqueRenta::haut);
    // Equal amounts everywhere: nothing.
    QCOMPARE(m2023.at(0)[3], MarqueRenta::aucune);
}

// Green marks a column's best month, red its worst, whichever end is the better one; December 2026,
// still under way, is neither ranked nor marked, in its year or across years.
void TestVueRentabilite::marques_sensEtMoisEnCours_data()
{
    QTest::addColumn<int>("colonne");
    QTest::addColumn<int>("vert"); // row of 2026 holding the best value, -1 for none
    QTest::addColumn<int>("rouge");
    // 2026: 0 December (under way: 1 quote, the highest cost), 1 November, 2 October.
    QTest::newRow("nombre") << 1 << 1 << 2;
    // Hours have no better end, so they are never coloured.
    QTest::newRow("heures : ni mieux ni moins bien") << 2 << -1 << -1;
    QTest::newRow("montant accepté") << 3 << 1 << 2;
    QTest::newRow("coût : le plus bas est le mieux") << 4 << 1 << 2;
    QTest::newRow("marge") << 5 << 1 << 2;
    QTest::newRow("marge par heure") << 6 << 1 << 2;
}

void TestVueRentabilite::marques_sensEtMoisEnCours()
{
    QFETCH(int, colonne);
    QFETCH(int, vert);
    QFETCH(int, rouge);
    // With the December under way left out, cost ranks November (20000) best and October (50000)
    // worst, and the 2025 December (30000) falls between them.
    const QList<AnneeRenta> annees = {
        {2026,
         {ligne("Dec", 1, 60, 100000, 90000), ligne("Nov", 4, 240, 400000, 20000), ligne("Oct", 2, 120, 200000, 50000)},
         {12, 11, 10}},
        {2025, {ligne("Dec", 3, 180, 300000, 30000)}, {12}}};
    const QDate aujourdhui(2026, 12, 17);
    // For the 17th of December, December is rank 0 in 2026 and has no rank in 2025.
    QCOMPARE(rangMoisEnCours(annees.at(0), aujourdhui), std::optional<qsizetype>(0));
    QVERIFY(!rangMoisEnCours(annees.at(1), aujourdhui));
    // Giving today leaves the month under way out of the global extremes.
    const ExtremesRenta global = extremesRenta(annees, aujourdhui);
    const QList<MarquesLigneRenta> m = marquesRenta(annees.at(0).mois, &global, rangMoisEnCours(annees.at(0), aujourdhui));
    // A mark is favourable when it sits at the column's better end, according to its direction.
    const auto favorable = [&](int r) {
        const MarqueRenta x = m.at(r)[colonne];
        const bool haut = x == MarqueRenta::haut || x == MarqueRenta::hautGlobal;
        return x != MarqueRenta::aucune && extremeFavorable(sensColonneRenta(colonne), haut);
    };
    // Rank 0, the month under way, is never marked.
    QCOMPARE(m.at(0)[colonne], MarqueRenta::aucune);
    if (vert < 0) {
        for (int r = 0; r < m.size(); ++r)
            QCOMPARE(m.at(r)[colonne], MarqueRenta::aucune);
        return;
    }
    QVERIFY(favorable(vert));
    QVERIFY(m.at(rouge)[colonne] != MarqueRenta::aucune && !favorable(rouge));
    // Ranked with the complete months, the month under way would take an extreme.
    const ExtremesRenta avec = extremesRenta(annees);
    QVERIFY(marquesRenta(annees.at(0).mois, &avec).at(0)[colonne] != MarqueRenta::aucune);
}

void TestVueRentabilite::meilleursMois_moisNulsExclus()
{
    QList<StatMoisCalendaire> mois;
    for (int m = 1; m <= 12; ++m)
        mois.append({m, m == 4 ? 0 : Centimes(m * 1000), 2});
    const MarquesMoisCalendaires marques = marquesMoisCalendaires(mois);
    // Totals: December is best (1), January worst (-1), and April stays 0.
    QCOMPARE(marques.total[11], 1);
    QCOMPARE(marques.total[0], -1);
    QCOMPARE(marques.total[3], 0); // April: nothing, out of the comparison
    QCOMPARE(marques.moyenne[11], 1);
    QCOMPARE(marques.moyenne[0], -1);
}

void TestVueRentabilite::vue_sansDevisRentable()
{
    // Won without time, pending with time: no profitable quote.
    devis(dateLocale(2023, 5, 5, 9), 100000, 100000, 0);
    devis(dateLocale(2023, 6, 5, 9), 100000, std::nullopt, 60);
    ouvrirVue();
    const AppLocalizations &l = AppLocalizations::of();
    // The month analysis ends with the not-enough-years note, the amount table still lists its
    // bands with empty rows, and the other tables end with the empty-graph text.
    QCOMPARE(m_vue->textesCarte(TableauRenta::analyseMois).constLast(), l.rentaPasAssezAnnees());
    const QStringList tranches = m_vue->textesCarte(TableauRenta::montant);
    QCOMPARE(tranches.size(), 5);
    QCOMPARE(tranches.at(1), QStringLiteral("0–1000 € | 0 | - | - | - | - | -"));
    for (TableauRenta t : {TableauRenta::acte, TableauRenta::age, TableauRenta::tempsActe, TableauRenta::mois})
        QCOMPARE(m_vue->textesCarte(t).constLast(), l.graphVide());
}

void TestVueRentabilite::vue_periodeCourte_pasAssezDAnnees()
{
    // Four full years of monthly quotes whose cost cycles with the month.
    for (int a = 2020; a <= 2023; ++a) {
        for (int m = 1; m <= 12; ++m)
            devis(dateLocale(a, m, 3, 9), 100000, 100000, 60, 10000 * (m % 3));
    }
    ouvrirVue();
    const AppLocalizations &l = AppLocalizations::of();
    const QStringList meilleurs = m_vue->textesCarte(TableauRenta::analyseMois);
    // A header and a "From" line, then one line per calendar month, starting with January.
    QVERIFY(meilleurs.at(1).startsWith(QStringLiteral("From ")));
    QCOMPARE(meilleurs.size(), 2 + 12);
    QVERIFY(meilleurs.at(2).startsWith(QStringLiteral("January | ")));

    // The current month holds no quote: far shorter than a year.
    QSignalSpy espion(m_vue.get(), &VueSection::contenuAffiche);
    // Switching to the current month reloads the view, and the spy's signal marks the redraw.
    m_vue->selecteur()->puce(Periode::moisEnCours)->click();
    QTRY_VERIFY(espion.count() > 0);
    QCOMPARE(m_vue->textesCarte(TableauRenta::analyseMois).constLast(), l.rentaPasAssezAnnees());
}

void TestVueRentabilite::vue_toutMasquer_laisseLeChoixEtLaNote()
{
    devis(dateLocale(2023, 5, 5, 9), 100000, 100000, 60);
    ouvrirVue();
    QVERIFY(m_vue->carte(TableauRenta::acte));
    // Hiding every table stores each choice, but the period chooser and the checkboxes stay, so a
    // table can be turned back on.
    for (TableauRenta t : tousLesTableauxRenta)
        m_vue->caseTableau(t)->click();
    for (TableauRenta t : tousLesTableauxRenta) {
        QVERIFY(!m_vue->carte(t));
        QVERIFY(!m_vue->caseTableau(t)->isChecked());
        QVERIFY(!reglages().tableauRentaVisible(t));
    }
    QVERIFY(m_vue->selecteur()->isVisible());
    QVERIFY(m_vue->caseTableau(TableauRenta::mois)->isVisible());
    m_vue->caseTableau(TableauRenta::age)->click();
    QVERIFY(reglages().tableauRentaVisible(TableauRenta::age));
    QVERIFY(m_vue->carte(TableauRenta::age));
}

void TestVueRentabilite::vue_anneesPliantes()
{
    const int annee = QDate::currentDate().year();
    devis(dateLocale(annee - 1, 5, 5, 9), 100000, 100000, 60);
    // One hour into the first day of the current year, so the quote falls in this year in local
    // time; the current year starts open and the previous one folded.
    devis(QDate(annee, 1, 1).startOfDay().addSecs(3600), 200000, 200000, 60);
    ouvrirVue();
    QVERIFY(m_vue->anneeOuverte(annee));
    QVERIFY(!m_vue->anneeOuverte(annee - 1));
    QVERIFY(m_vue->textesCarte(TableauRenta::mois).contains(AppLocalizations::of().rentaMoisAstuce()));
    m_vue->basculerAnnee(annee - 1);
    QVERIFY(m_vue->anneeOuverte(annee - 1));
    // The state survives a redraw after a write.
    QSignalSpy espion(m_vue.get(), &VueSection::contenuAffiche);
    // Writing a quote redraws the view, and the opened year stays open.
    devis(dateLocale(annee - 1, 6, 5, 9), 100000, 100000, 60);
    QTRY_VERIFY(espion.count() > 0);
    QVERIFY(m_vue->anneeOuverte(annee - 1));
}

void TestVueRentabilite::vue_moisEnCoursNonClasse()
{
    // 15 June 2025: June is under way, with the lowest count and the highest cost of all.
    devis(dateLocale(2025, 6, 2, 9), 100000, 100000, 60, 90000);
    devis(dateLocale(2025, 5, 5, 9), 300000, 300000, 60, 10000);
    devis(dateLocale(2025, 5, 6, 9), 300000, 300000, 60, 10000);
    devis(dateLocale(2025, 4, 5, 9), 200000, 200000, 60, 40000);
    ouvrirVue();
    QSignalSpy espion(m_vue.get(), &VueSection::contenuAffiche);
    // The clock fixes today in mid-June 2025, making June the month under way; setting it redraws
    // the view.
    m_vue->definirHorloge([] { return dateLocale(2025, 6, 15, 12); });
    QTRY_VERIFY(espion.count() > 0);
    QVERIFY(m_vue->anneeOuverte(2025));
    const TableauPeint *t = m_vue->tableAnnee(2025);
    QVERIFY(t);
    // Rows run newest first: June, May, April.
    QCOMPARE(t->lignes().size(), 3);
    const AppLocalizations &l = AppLocalizations::of();
    const QList<CellulePeinte> &juin = t->lignes().at(0).cellules;
    QCOMPARE(juin.at(0).texte, l.recapMoisEnCours(QStringLiteral("June")));
    QCOMPARE(juin.at(0).infobulle, l.recapMoisEnCoursAide());
    for (int c = 1; c < kColonnesRenta; ++c)
        QVERIFY2(!juin.at(c).couleur, qPrintable(QString::number(c)));
    // The lowest cost, May's, is the good one.
    const CellulePeinte &coutMai = t->lignes().at(1).cellules.at(4);
    // Among complete months, May's cost (10000 a quote) is the lowest and April's (40000) the
    // highest; June's 90000 is left out.
    QVERIFY(coutMai.couleur == CouleursGraphiques::kHaut);
    QVERIFY(t->lignes().at(2).cellules.at(4).couleur == CouleursGraphiques::kBas);
    // Time spent has no better end.
    QVERIFY(!t->lignes().at(1).cellules.at(2).couleur);
    QVERIFY(!t->lignes().at(2).cellules.at(2).couleur);
}

void TestVueRentabilite::vue_changementDeLangue_tablesRecalculees()
{
    devis(dateLocale(2023, 5, 5, 9), 100000, 100000, 60);
    ouvrirVue();
    QVERIFY(m_vue->textesCarte(TableauRenta::age).join(QLatin1Char('\n')).contains(QStringLiteral("30–50 years")));
    QSignalSpy espion(m_vue.get(), &VueSection::contenuAffiche);
    AppLocalizations::installer(QStringLiteral("fr"));
    // Delivers the posted LanguageChange events at once, so the view recomputes its tables.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QTRY_VERIFY(espion.count() > 0);
    const QString age = m_vue->textesCarte(TableauRenta::age).join(QLatin1Char('\n'));
    // English is restored before the check, so a failed check does not leave French for later
    // tests.
    AppLocalizations::installer(QStringLiteral("en"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QVERIFY2(age.contains(QStringLiteral("30–50 ans")), qPrintable(age));
}

QTEST_MAIN(TestVueRentabilite)
#include "tst_vue_rentabilite.moc"
