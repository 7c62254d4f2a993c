// The dashboard's multi-year synthesis: the run of consecutive years, the projected current year,
// the hidden profitability, the index bases and the vertical range.
#include "services/pilotage.h"
#include "services/synthese.h"

#include <QtTest>

namespace {

const QDateTime kMaintenant(QDate(2023, 6, 15), QTime(12, 0));

// A quote of `annee`: accepted for `accepte` cents (none: pending, 0: declined).
LigneDevis devis(int annee, Centimes montant, std::optional<Centimes> accepte, qint64 minutes = 60, Centimes cout = 0)
{
    LigneDevis l;
    static qint64 id = 0;
    l.devis.modifier().id = ++id;
    l.devis.modifier().dateRdv = QDateTime(QDate(annee, 3, 10), QTime(9, 0));
    l.devis.modifier().montantDevis = montant;
    l.devis.modifier().montantAccepte = accepte;
    l.devis.modifier().tempsEstimeMin = minutes;
    l.devis.modifier().coutElements = cout;
    return l;
}

} // namespace

class TestSynthese : public QObject
{
    Q_OBJECT

private slots:
    void pasAgreable_data();
    void pasAgreable();
    void suite_anneesIsoleesEtFutures();
    void suite_moinsDeDeuxAnnees_vide_data();
    void suite_moinsDeDeuxAnnees_vide();
    void anneeCourante_projeteeEtDerniereTiretee();
    void rentabilite_masqueeAuDelaDeDixPourCent_data();
    void rentabilite_masqueeAuDelaDeDixPourCent();
    void indices_baseSurLaPremiereValeurPositive();
    void axe_couvreLesValeursEtCent();
    void premiereAnneePartielle_horsIndiceEtAxePositif();
};

void TestSynthese::pasAgreable_data()
{
    QTest::addColumn<double>("valeur");
    QTest::addColumn<double>("pas");
    QTest::newRow("sous 1") << 0.4 << 1.0;
    QTest::newRow("1") << 1.0 << 1.0;
    QTest::newRow("1,5") << 1.5 << 2.0;
    QTest::newRow("2") << 2.0 << 2.0;
    QTest::newRow("3") << 3.0 << 5.0;
    QTest::newRow("7") << 7.0 << 10.0;
    QTest::newRow("10") << 10.0 << 10.0;
    QTest::newRow("100") << 100.0 << 100.0;
    QTest::newRow("1000") << 1000.0 << 1000.0;
    QTest::newRow("625") << 625.0 << 1000.0;
    QTest::newRow("250") << 250.0 << 500.0;
}

void TestSynthese::pasAgreable()
{
    QFETCH(double, valeur);
    QFETCH(double, pas);
    QCOMPARE(::pasAgreable(valeur), pas);
}

void TestSynthese::suite_anneesIsoleesEtFutures()
{
    QList<LigneDevis> l;
    for (int a : {2019, 2020, 2022, 2023, 2025})
        l << devis(a, 100000, 100000);
    const Synthese s = calculerSynthese(l, kMaintenant);
    QCOMPARE(s.annees.size(), 5);
    QVERIFY(!s.vide);
    QCOMPARE(s.suite.size(), 2);
    QCOMPARE(s.suite.at(0).annee, 2022);
    QCOMPARE(s.suite.at(1).annee, 2023);
    // 2019 and 2020 before the gap, and 2025 in the future.
    QCOMPARE(s.anneesIgnorees, 3);
}

void TestSynthese::suite_moinsDeDeuxAnnees_vide_data()
{
    QTest::addColumn<QList<int>>("annees");
    QTest::newRow("aucune") << QList<int>{};
    QTest::newRow("une") << QList<int>{2022};
    QTest::newRow("isolee en dernier") << QList<int>{2019, 2020, 2023};
    QTest::newRow("toutes futures") << QList<int>{2024, 2025};
}

void TestSynthese::suite_moinsDeDeuxAnnees_vide()
{
    QFETCH(QList<int>, annees);
    QList<LigneDevis> l;
    for (int a : annees)
        l << devis(a, 100000, 50000);
    QVERIFY(calculerSynthese(l, kMaintenant).vide);
}

void TestSynthese::anneeCourante_projeteeEtDerniereTiretee()
{
    QList<LigneDevis> l{devis(2022, 100000, 100000), devis(2023, 200000, 100000), devis(2023, 50000, 0)};
    const Synthese s = calculerSynthese(l, kMaintenant);
    QVERIFY(s.derniereProjetee);
    QCOMPARE(s.suite.constLast().ca, calculerPilotage(l, kMaintenant, 0).projectionAnnee);
    QCOMPARE(s.suite.constFirst().ca, Centimes(100000));
    // Decided quotes only: 100 000 accepted of 250 000 quoted and answered.
    QCOMPARE(*s.suite.constLast().taux, 100000.0 / 250000.0);
    // The projection given by the caller is the one used; given as the engine gives it, the result is the same.
    QCOMPARE(calculerSynthese(l, kMaintenant, calculerPilotage(l, kMaintenant, 0).projectionAnnee), s);
    QCOMPARE(calculerSynthese(l, kMaintenant, Centimes(777)).suite.constLast().ca, Centimes(777));

    // A past run is drawn solid.
    const Synthese passe = calculerSynthese({devis(2020, 100000, 100000), devis(2021, 100000, 100000)}, kMaintenant);
    QVERIFY(!passe.derniereProjetee);
}

void TestSynthese::rentabilite_masqueeAuDelaDeDixPourCent_data()
{
    QTest::addColumn<int>("gagnes");
    QTest::addColumn<bool>("masquee");
    QTest::newRow("1 sur 9, 11 %") << 9 << true;
    QTest::newRow("1 sur 10, 10 %") << 10 << false;
}

void TestSynthese::rentabilite_masqueeAuDelaDeDixPourCent()
{
    QFETCH(int, gagnes);
    QFETCH(bool, masquee);
    QList<LigneDevis> l;
    for (int i = 0; i < gagnes; ++i)
        l << devis(2021 + i % 2, 100000, 100000, i == 0 ? 0 : 60);
    // Pending and declined quotes without time do not count.
    l << devis(2022, 100000, std::nullopt, 0) << devis(2022, 100000, 0, 0);
    const Synthese s = calculerSynthese(l, kMaintenant);
    QCOMPARE(s.rentaMasquee, masquee);
    const bool points = std::any_of(s.indices[int(SerieSynth::rentabilite)].cbegin(),
                                    s.indices[int(SerieSynth::rentabilite)].cend(), [](auto v) { return v.has_value(); });
    QCOMPARE(points, !masquee);
}

void TestSynthese::indices_baseSurLaPremiereValeurPositive()
{
    // 2020: only a pending quote, so no conversion rate and no revenue; 2021 is the base.
    QList<LigneDevis> l{devis(2020, 100000, std::nullopt), devis(2021, 100000, 50000), devis(2022, 100000, 75000)};
    const Synthese s = calculerSynthese(l, kMaintenant);
    QCOMPARE(s.suite.size(), 3);
    const auto &ca = s.indices[int(SerieSynth::ca)];
    QCOMPARE(ca.at(0), std::optional<double>(0.0)); // present but 0: plotted, not a base
    QCOMPARE(ca.at(1), std::optional<double>(100.0));
    QCOMPARE(ca.at(2), std::optional<double>(150.0));
    const auto &taux = s.indices[int(SerieSynth::conversion)];
    QVERIFY(!taux.at(0));
    QCOMPARE(taux.at(1), std::optional<double>(100.0));
    QCOMPARE(taux.at(2), std::optional<double>(150.0));
}

void TestSynthese::axe_couvreLesValeursEtCent()
{
    // Flat series: the span is taken as 8, step 2, half a step of room each side.
    const Synthese plat = calculerSynthese({devis(2020, 100000, 100000), devis(2021, 100000, 100000)}, kMaintenant);
    QCOMPARE(plat.pas, 2.0);
    QCOMPARE(plat.axeMin, 98.0);
    QCOMPARE(plat.axeMax, 102.0);

    // Revenue doubles: 100 to 200, span 100, step 50 (nice of 25), axis 50 to 250.
    const Synthese hausse = calculerSynthese({devis(2020, 100000, 100000), devis(2021, 200000, 200000)}, kMaintenant);
    QCOMPARE(hausse.pas, 50.0);
    QCOMPARE(hausse.axeMin, 50.0);
    QCOMPARE(hausse.axeMax, 250.0);
}

// A practice opened in September 2019: its four months would put 2022 at thousands. The index
// starts in 2020, the axis stays at or above 0 and holds every series drawn.
void TestSynthese::premiereAnneePartielle_horsIndiceEtAxePositif()
{
    LigneDevis ouverture = devis(2019, 10000, 10000, 600);
    ouverture.devis.modifier().dateRdv = QDateTime(QDate(2019, 9, 2), QTime(9, 0));
    const QList<LigneDevis> l{ouverture, devis(2020, 500000, 500000, 60), devis(2021, 700000, 700000, 60),
                              devis(2022, 900000, 900000, 60)};
    const Synthese s = calculerSynthese(l, kMaintenant);
    QVERIFY(s.premiereAnneePartielle);
    QCOMPARE(s.suite.first().annee, 2020);
    QCOMPARE(s.indices[int(SerieSynth::ca)].first(), std::optional<double>(100.0));
    QCOMPARE(s.indices[int(SerieSynth::ca)].last(), std::optional<double>(180.0));
    QVERIFY(s.axeMin >= 0);
    for (const QList<std::optional<double>> &serie : s.indices) {
        for (const std::optional<double> &v : serie)
            QVERIFY(!v || (*v >= s.axeMin && *v <= s.axeMax));
    }
    // Opened in January, the first year counts.
    ouverture.devis.modifier().dateRdv = QDateTime(QDate(2019, 1, 7), QTime(9, 0));
    QCOMPARE(calculerSynthese({ouverture, l.at(1), l.at(2), l.at(3)}, kMaintenant).suite.first().annee, 2019);
}

QTEST_GUILESS_MAIN(TestSynthese)
#include "tst_synthese.moc"
