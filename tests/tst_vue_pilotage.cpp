// The steering view on a real database: the blocks shown with and without an objective, the
// analyses switch, saving the objective, the tones and the horizon warning.
#include "tst_gestion_outils.h"
#include "tst_vue_outils.h"

#include "services/format.h"
#include "vues/pilotage/elements_pilotage.h"
#include "vues/pilotage/vue_pilotage.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QFrame>
#include <QtTest>

using namespace elements_pilotage;

// Inherits the bench privately so the tests reach m_base, m_vue and its helpers directly. Qt Test
// runs init before each test function and cleanup after it. So every test starts on a new database
// holding one patient, with no view until it calls ouvrirVue.
class TestVuePilotage : public QObject, private BancVue<VuePilotage>
{
    Q_OBJECT

public:
    // ouvrirVue resizes the view to 1300 × 900 before showing it. largeurDesCartes then changes
    // that width to see the cards adapt.
    TestVuePilotage() : BancVue({1300, 900}) {}

private slots:
    void initTestCase() { preparerTestsVue(); }
    void init();
    void cleanup();

    void tons_data();
    void tons();
    void etiquettes_seSuiventSansSeChevaucher();
    void sansObjectif_niAnalyseNiBarreNiReste();
    void avecObjectif_analyseCommentairesEtReste();
    void analysesMasquees_chiffresInchanges();
    void objectif_enregistre_etIllisibleDonneZero();
    void avertissementHorizon();
    void largeurDesCartes();

private:
    void attendreApres(const std::function<void()> &action);
    void devis(std::optional<QDateTime> rdv, Centimes montant, std::optional<Centimes> accepte, qint64 minutes = 60)
    {
        ajouterDevis(rdv, montant, accepte, minutes);
    }
    QStringList valeurs() const;
};

// The settings from reglages() outlive each test function. Resetting the objective to 0 and
// turning the analyses back on keeps a test that saves an objective or unticks the box from
// changing the next one.
void TestVuePilotage::init()
{
    ouvrirBase(QStringLiteral("Anne"));
    reglages().definirObjectif(0);
    reglages().definirAfficherAnalysesPilotage(true);
}

void TestVuePilotage::cleanup()
{
    fermer();
}

// The spy exists before the action runs, so a contenuAffiche emitted while the action is still
// running is counted too. QTRY_VERIFY then spins the event loop until at least one emission or its
// timeout. It needs m_vue to be open.
void TestVuePilotage::attendreApres(const std::function<void()> &action)
{
    QSignalSpy espion(m_vue.get(), &VueSection::contenuAffiche);
    action();
    QTRY_VERIFY(espion.count() > 0);
}

// Each card as "label = value" in the view's order, so a test can look one up with contains or
// compare every card before and after a change.
QStringList TestVuePilotage::valeurs() const
{
    QStringList v;
    for (const CarteChiffre *c : m_vue->cartes())
        v.append(c->libelle() + QStringLiteral(" = ") + c->valeur());
    return v;
}

// The results are stored as int because a QTest column needs a type the meta-type system knows.
// The rows show that both bounds are inclusive: a gap of 50000 on 1000000 is exactly 5 % and
// already positive, while 49999 is not. With an objective of 0 no gap is toned. tonParTemps needs
// a difference of 0.1 between its two ratios, and 0.09 is not enough.
void TestVuePilotage::tons_data()
{
    QTest::addColumn<int>("obtenu");
    QTest::addColumn<int>("attendu");
    QTest::newRow("écart de +5 % exactement") << int(tonParEcart(50000, 1000000)) << int(Ton::positif);
    QTest::newRow("écart juste sous +5 %") << int(tonParEcart(49999, 1000000)) << int(Ton::aucun);
    QTest::newRow("écart de −5 % exactement") << int(tonParEcart(-50000, 1000000)) << int(Ton::negatif);
    QTest::newRow("sans objectif") << int(tonParEcart(50000, 0)) << int(Ton::aucun);
    QTest::newRow("0,1 d'avance exactement") << int(tonParTemps(0.6, 0.5)) << int(Ton::positif);
    QTest::newRow("0,1 de retard exactement") << int(tonParTemps(0.4, 0.5)) << int(Ton::negatif);
    QTest::newRow("0,09 d'avance") << int(tonParTemps(0.59, 0.5)) << int(Ton::aucun);
}

void TestVuePilotage::tons()
{
    QFETCH(int, obtenu);
    QFETCH(int, attendu);
    QCOMPARE(obtenu, attendu);
}

void TestVuePilotage::etiquettes_seSuiventSansSeChevaucher()
{
    // Centred on the end of their segments, held inside the bar.
    auto [a, b] = BarreProgression::positionsEtiquettes(0.5, 60, 0.8, 60, 400);
    // 0.5 × 400 = 200, minus half the 60-pixel label, gives 170. Likewise 0.8 × 400 − 30 = 290.
    QCOMPARE(a, 170.0);
    QCOMPARE(b, 290.0);
    // Too close: the second starts 8 pixels after the first.
    std::tie(a, b) = BarreProgression::positionsEtiquettes(0.5, 60, 0.52, 60, 400);
    // 0.52 × 400 − 30 = 178 would fall inside the first label, which ends at 230. So the second
    // label is pushed to 170 + 60 + 8 = 238.
    QCOMPARE(b, a + 68);
    // At the edges, inside the bar.
    std::tie(a, b) = BarreProgression::positionsEtiquettes(0, 60, 1, 60, 400);
    // 0 × 400 − 30 = −30 is held at 0, and 400 − 30 = 370 is held at 400 − 60 = 340.
    QCOMPARE(a, 0.0);
    QCOMPARE(b, 340.0);
    // Both past the objective, held at the right end: the first steps left of the second.
    std::tie(a, b) = BarreProgression::positionsEtiquettes(1, 60, 1, 60, 400);
    QCOMPARE(b, 340.0);
    // The first label steps back one label width plus the gap from the second: 340 − 60 − 8 = 272.
    QCOMPARE(a, 272.0);
}

void TestVuePilotage::sansObjectif_niAnalyseNiBarreNiReste()
{
    // Dating the quotes on 1 January of the current year keeps them in the current year whatever
    // day the test runs.
    const QDate aujourdhui = QDate::currentDate();
    devis(QDateTime(QDate(aujourdhui.year(), 1, 1), QTime(9, 0)), 500000, 500000);
    devis(QDateTime(QDate(aujourdhui.year(), 1, 1), QTime(9, 0)), 300000, std::nullopt);
    ouvrirVue();
    const AppLocalizations &l = AppLocalizations::of();
    QVERIFY(m_vue->elementsAnalyse().isEmpty());
    QVERIFY(m_vue->commentaires().isEmpty());
    QVERIFY(!m_vue->barreVisible());
    const QStringList v = valeurs();
    QVERIFY(v.contains(l.objectifAnnuel() + " = —"));
    QVERIFY(v.contains(l.resteAFaire() + " = —"));
    QVERIFY(v.contains(l.objectifAtteint() + " = —"));
    // Only the accepted 500000 counts as achieved. The 300000 quote without an accepted amount
    // adds nothing.
    QVERIFY(v.contains(l.realiseAnnee() + " = " + formaterCentimesEntier(500000)));
    // Cards that depend on the objective are left out entirely rather than shown with a dash.
    for (const QString &absente : {l.resteMoyenneMois(), l.pctAttendu(), l.ecartProjection()}) {
        for (const QString &carte : v)
            QVERIFY2(!carte.startsWith(absente + " ="), qPrintable(carte));
    }
    // The margin analysis shows as soon as something was achieved.
    QVERIFY(v.contains(l.margeNetteAnnee() + " = " + formaterCentimesEntier(500000)));
    for (const CarteChiffre *c : m_vue->cartes())
        QCOMPARE(c->ton(), Ton::aucun);
}

void TestVuePilotage::avecObjectif_analyseCommentairesEtReste()
{
    const QDate aujourdhui = QDate::currentDate();
    // A quote from last year and a refused one (accepted 0) sit beside the single signed quote of
    // this year. The 2000000 objective is therefore far out of reach.
    devis(QDateTime(QDate(aujourdhui.year() - 1, 3, 10), QTime(9, 0)), 800000, 800000, 600);
    devis(QDateTime(QDate(aujourdhui.year(), 1, 1), QTime(9, 0)), 500000, 500000, 300);
    devis(QDateTime(QDate(aujourdhui.year(), 1, 1), QTime(9, 0)), 300000, 0);
    reglages().definirObjectif(2000000);
    ouvrirVue();
    const AppLocalizations &l = AppLocalizations::of();
    QVERIFY(!m_vue->elementsAnalyse().isEmpty());
    // Rebuilding the analysis from the view's own stats and the current time must give exactly
    // what the view shows.
    QCOMPARE(m_vue->elementsAnalyse(),
             analyserObjectif(l, 2000000, m_vue->stats()->projectionAnnee, *m_vue->stats(), QDateTime::currentDateTime()));
    QVERIFY(m_vue->barreVisible());
    // Progress, what remains, the forecast and the margin.
    QVERIFY(m_vue->commentaires().size() >= 3);
    const QStringList v = valeurs();
    QVERIFY(v.contains(l.objectifAnnuel() + " = " + formaterCentimesEntier(2000000)));
    QVERIFY(v.contains(l.resteMoyenneMois() + " = " + formaterCentimesEntier(besoinParMoisRestant(*m_vue->stats()))));
    const QString ecart = formaterCentimesEntier(m_vue->stats()->ecartProjection);
    QVERIFY2(v.contains(l.ecartProjection() + " = " + ecart), qPrintable(v.join('\n')));
    // Far below the objective: the gap card is toned negative.
    for (const CarteChiffre *c : m_vue->cartes()) {
        if (c->libelle() == l.ecartProjection())
            QCOMPARE(c->ton(), Ton::negatif);
        // "Still to sign" is not the year-end gap, and its hover says so.
        if (c->libelle() == l.resteAFaire())
            QCOMPARE(c->toolTip(), l.infoResteAFaire());
    }
    // The analysis's rates are one calendar year's: its hover says so.
    const QFrame *panneau = m_vue->findChild<QFrame *>(QStringLiteral("panneauAnalyse"));
    QVERIFY(panneau);
    QCOMPARE(panneau->toolTip(), l.infoTauxAnalyse());
    // The shortfall the analysis writes is the gap card's.
    int ecartsEcrits = 0;
    // In the two catalogue texts that state a shortfall, parameter 2 holds the negative gap turned
    // positive.
    for (const ElementAnalyse &e : m_vue->elementsAnalyse()) {
        for (const TexteCatalogue &m : e.morceaux) {
            if (m.cle == "objProjectionRetard" || m.cle == "objAlerteHorsAnnee") {
                QCOMPARE(m.parametres.at(2), formaterCentimesEntier(-m_vue->stats()->ecartProjection));
                ++ecartsEcrits;
            }
        }
    }
    QVERIFY(ecartsEcrits >= 1);
}

// Each check follows its click with no wait. The setting, the analysis and the comments are
// expected to change within the click itself, while the card values and the bar stay as they were.
void TestVuePilotage::analysesMasquees_chiffresInchanges()
{
    const QDate aujourdhui = QDate::currentDate();
    devis(QDateTime(QDate(aujourdhui.year(), 1, 1), QTime(9, 0)), 500000, 500000);
    reglages().definirObjectif(600000);
    ouvrirVue();
    const QStringList avant = valeurs();
    QVERIFY(!m_vue->commentaires().isEmpty());
    m_vue->caseAnalyses()->click();
    QVERIFY(!reglages().afficherAnalysesPilotage());
    QVERIFY(m_vue->elementsAnalyse().isEmpty());
    QVERIFY(m_vue->commentaires().isEmpty());
    QCOMPARE(valeurs(), avant);
    QVERIFY(m_vue->barreVisible());
    m_vue->caseAnalyses()->click();
    QVERIFY(!m_vue->elementsAnalyse().isEmpty());
}

void TestVuePilotage::objectif_enregistre_etIllisibleDonneZero()
{
    ouvrirVue();
    // Focus is given first so the test can see that Return takes it away.
    m_vue->champObjectif()->setFocus();
    attendreApres([&] {
        // "12 345" is read as 12345 euros, that is 1234500 cents.
        m_vue->champObjectif()->setText(QStringLiteral("12 345"));
        QTest::keyClick(m_vue->champObjectif(), Qt::Key_Return);
    });
    QCOMPARE(reglages().objectifCentimes(), Centimes(1234500));
    QVERIFY(!m_vue->champObjectif()->hasFocus());
    QCOMPARE(m_vue->stats()->objectif, Centimes(1234500));

    attendreApres([&] {
        // A lone comma cannot be read as a number. Saving it stores an objective of 0, which also
        // empties the analysis.
        m_vue->champObjectif()->setText(QStringLiteral(","));
        m_vue->boutonEnregistrer()->click();
    });
    QCOMPARE(reglages().objectifCentimes(), Centimes(0));
    QVERIFY(m_vue->elementsAnalyse().isEmpty());

    // A view opened later shows the saved objective in whole euros, grouped.
    reglages().definirObjectif(1234599);
    // This view is never shown; its field already holds the saved objective once it is
    // constructed.
    VuePilotage autre(*m_base);
    QCOMPARE(autre.champObjectif()->text(), QStringLiteral("12 345"));
}

void TestVuePilotage::avertissementHorizon()
{
    // A quote with no appointment date gives one horizon anomaly. The second one is added while
    // the view is open, so the warning only updates if the view reloads after the database
    // changes.
    devis(std::nullopt, 100000, std::nullopt);
    ouvrirVue();
    QCOMPARE(m_vue->avertissementHorizon(), AppLocalizations::of().anomaliesHorizon(1));
    attendreApres([&] { devis(std::nullopt, 100000, std::nullopt); });
    QCOMPARE(m_vue->avertissementHorizon(), AppLocalizations::of().anomaliesHorizon(2));
}

void TestVuePilotage::largeurDesCartes()
{
    ouvrirVue();
    QVERIFY(!m_vue->cartes().isEmpty());
    // QTRY is used because the cards are laid out again only after the resize events are handled.
    // The width goes from 230 at 2400 pixels to 140 at 700, while the height stays at 210.
    m_vue->resize(2400, 900);
    QTRY_COMPARE(m_vue->cartes().first()->width(), 230);
    m_vue->resize(700, 900);
    QTRY_COMPARE(m_vue->cartes().first()->width(), 140);
    QCOMPARE(m_vue->cartes().first()->height(), 210);
}

QTEST_MAIN(TestVuePilotage)
#include "tst_vue_pilotage.moc"
