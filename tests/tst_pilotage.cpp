// Steering figures, the two objective simulations and the levers they derive.
#include "services/pilotage.h"

#include <QtTest>

namespace {

// Local date-time; hour and minute default to 0.
QDateTime le(int annee, int mois, int jour, int heure = 0, int minute = 0)
{
    return QDateTime(QDate(annee, mois, jour), QTime(heure, minute));
}

// The reference of most tests: 15 June 2026, 10:30, summer time in Europe/Paris.
const QDateTime kMaintenant = le(2026, 6, 15, 10, 30);

// A quote with its patient; by default pending, 1 000 €, no date.
class Q
{
public:
    // Default quote: 100 000 cents, no accepted amount (so still pending), no date, no time, no
    // acts.
    Q() { m_ligne.devis.modifier().montantDevis = 100000; }
    Q &montant(Centimes v) { m_ligne.devis.modifier().montantDevis = v; return *this; }
    Q &accepte(std::optional<Centimes> v) { m_ligne.devis.modifier().montantAccepte = v; return *this; }
    // Won in full: the accepted amount equals the quote amount.
    Q &gagne(Centimes v) { m_ligne.devis.modifier().montantDevis = v; m_ligne.devis.modifier().montantAccepte = v; return *this; }
    // Refused: the accepted amount is 0 and the quote amount stays at its default.
    Q &refuse() { m_ligne.devis.modifier().montantAccepte = 0; return *this; }
    Q &cout(Centimes v) { m_ligne.devis.modifier().coutElements = v; return *this; }
    Q &minutes(qint64 v) { m_ligne.devis.modifier().tempsEstimeMin = v; return *this; }
    Q &actes(const QString &v) { m_ligne.devis.modifier().actes = v; return *this; }
    Q &rdv(const QDateTime &v) { m_ligne.devis.modifier().dateRdv = v; return *this; }
    Q &accord(const QDateTime &v) { m_ligne.devis.modifier().dateAccord = v; return *this; }
    // The implicit conversion lets brace lists of Q fill a QList<LigneDevis>.
    operator LigneDevis() const { return m_ligne; }

private:
    LigneDevis m_ligne;
};

bool proches(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
}

} // namespace

class TestPilotage : public QObject
{
    Q_OBJECT

private slots:
    void calculerPilotage_aucunDevis();
    void calculerPilotage_anneeEtAnDernier();
    void calculerPilotage_resteAFaireBorne();
    void calculerPilotage_gagneSansDate();
    void calculerPilotage_horizon_data();
    void calculerPilotage_horizon();
    void calculerPilotage_anneeRecord_data();
    void calculerPilotage_anneeRecord();
    void calculerPilotage_fractionsDuCalendrier_data();
    void calculerPilotage_fractionsDuCalendrier();
    void calculerPilotage_leviersParActe_data();
    void calculerPilotage_leviersParActe();
    void rentaHoraire_tempsNegatif();
    void simulerObjectif_baseAnDernier();
    void simulerObjectif_baseAnneeEnCours();
    void simulerObjectif_absente_data();
    void simulerObjectif_absente();
    void simulerObjectifSurProjection_reste();
    void simulerObjectifSurProjection_absente();
    void simulation_leviers_data();
    void simulation_leviers();
    void simulation_seuilsHoraires_data();
    void simulation_seuilsHoraires();
};

// With no quotes, only the calendar fields differ from a default StatsPilotage. June counts 16 of
// its 30 days as remaining and 15 as elapsed.
void TestPilotage::calculerPilotage_aucunDevis()
{
    const StatsPilotage s = calculerPilotage({}, kMaintenant, 0);
    StatsPilotage attendu;
    attendu.dateHorizon = le(2026, 6, 15);
    attendu.moisRestants = 6 + 16.0 / 30;
    attendu.moisEcoules = 5.5;
    // 165 days and 10:30 on the clock, one hour less since the change to summer time.
    attendu.avancementAnnee = 166.0 / 365;
    QCOMPARE(s, attendu);
    QCOMPARE(s.projectionAnnee, 0);
    // Without quotes there is no record year, no lever act or count, and no margin objective.
    QVERIFY(!s.anneeRecord && !s.acteRentable && !s.nbActesRentables && !s.objectifMarge);
}

void TestPilotage::calculerPilotage_anneeEtAnDernier()
{
    // The expected values trace back to these rows. 2026: 100 000 plus 50 000 accepted, margins 80
    // 000 plus 40 000, 90 plus 30 minutes, two won of three decided. 2025: one won of three.
    // Overall: four won of eight decided. The quote with no date is the only pending one.
    const QList<LigneDevis> lignes = {
        Q().gagne(100000).cout(20000).minutes(90).rdv(le(2026, 2, 1)),
        Q().montant(80000).accepte(50000).cout(10000).minutes(30).rdv(le(2026, 1, 1)),
        Q().refuse().rdv(le(2026, 12, 31, 23, 59)),
        Q().gagne(200000).cout(50000).minutes(120).rdv(le(2025, 12, 31, 23, 59)),
        Q().refuse().rdv(le(2025, 1, 1)),
        Q().refuse().rdv(le(2025, 6, 6)),
        Q().gagne(999900).cout(1).minutes(1000).rdv(le(2024, 6, 6)), // two years back: rates and record only
        Q().refuse().rdv(le(2027, 1, 1)),
        Q().montant(40000).cout(5000), // pending, no date
    };
    const StatsPilotage s = calculerPilotage(lignes, kMaintenant, 400000);
    QCOMPARE(s.realiseAnnee, 150000);
    QCOMPARE(s.margeAnnee, 120000);
    QCOMPARE(s.tempsAnneeMin, 120);
    QCOMPARE(s.tauxAnnee, std::optional<double>(2.0 / 3));
    QCOMPARE(s.realiseAnDernier, 200000);
    QCOMPARE(s.margeAnDernier, 150000);
    QCOMPARE(s.tempsAnDernierMin, 120);
    QCOMPARE(s.tauxAnDernier, std::optional<double>(1.0 / 3));
    QCOMPARE(s.tauxGlobal, 4.0 / 8);
    QCOMPARE(s.caPotentiel, 40000);
    // The 40 000 pending, weighted by the overall rate of 0.5, gives 20 000; added to the 150 000
    // realised, that makes 170 000.
    QCOMPARE(s.caAttendu, 20000);
    QCOMPARE(s.caAnnuelAttendu, 170000);
    // 120 000 cents of margin over 2 hours is 600 per hour; the margin rates are 120 000 / 150 000
    // and 150 000 / 200 000.
    QCOMPARE(s.rentaHoraireAnnee, std::optional<double>(600));
    QCOMPARE(s.tauxMargeAnnee, std::optional<double>(0.8));
    QCOMPARE(s.tauxMargeAnDernier, std::optional<double>(0.75));
    // The current year is left out, so the record is 2024's 999 900.
    QCOMPARE(s.montantRecord, 999900);
    QCOMPARE(s.anneeRecord, std::optional<int>(2024));
    // Only the pending quote with no date falls outside the horizon.
    QCOMPARE(s.nbHorsHorizon, 1);
    // 400 000 − 170 000 = 230 000 left to do, and 170 000 / 400 000 = 0.425 done.
    QCOMPARE(s.resteAFaire, 230000);
    QCOMPARE(s.avancementMontant, 0.425);
    // Horizon today: 164 whole days since 1 January (summer time), 170 000 spread over 165 days.
    QCOMPARE(s.projectionAnnee, 376061);
    // calculerProjectionAnnee takes no objective and still gives the same result.
    QCOMPARE(calculerProjectionAnnee(lignes, kMaintenant), 376061); // whatever the objective
    QCOMPARE(s.pctAttendu, 376061.0 / 400000);
    // 376 061 − 400 000 = −23 939.
    QCOMPARE(s.ecartProjection, -23939);
    // The objective times last year's margin rate: 400 000 × 0.75 = 300 000.
    QCOMPARE(s.objectifMarge, std::optional<Centimes>(300000));
    // Pending margin 35 000 weighted by the overall rate, plus this year's margin.
    QCOMPARE(s.avancementMarge, std::optional<double>((17500.0 + 120000) / 300000));
}

void TestPilotage::calculerPilotage_resteAFaireBorne()
{
    // With one won and none refused, the overall rate is 1, so the whole 700 000 pending is
    // expected.
    const QList<LigneDevis> lignes = {Q().gagne(400000).rdv(le(2026, 3, 3)), Q().montant(700000)};
    const StatsPilotage s = calculerPilotage(lignes, kMaintenant, 1000000);
    QCOMPARE(s.caAttendu, 700000);
    // 400 000 + 700 000 passes the 1 000 000 objective. The amount left stops at 0, but the
    // progress reads 1.1.
    QCOMPARE(s.resteAFaire, 0);
    QCOMPARE(s.avancementMontant, 1.1);
    // Nothing is left to do, so there is no count of acts.
    QVERIFY(!s.nbActesRentables);

    // With a zero objective, every ratio to it is 0, the gap equals the projection, and no margin
    // objective is derived.
    const StatsPilotage sansObjectif = calculerPilotage(lignes, kMaintenant, 0);
    QCOMPARE(sansObjectif.resteAFaire, 0);
    QCOMPARE(sansObjectif.avancementMontant, 0.0);
    QCOMPARE(sansObjectif.pctAttendu, 0.0);
    QCOMPARE(sansObjectif.ecartProjection, sansObjectif.projectionAnnee);
    QVERIFY(!sansObjectif.tauxMargeAnDernier && !sansObjectif.objectifMarge && !sansObjectif.avancementMarge);
}

void TestPilotage::calculerPilotage_gagneSansDate()
{
    // The won quote with no date counts in the overall rate (one of two) but not in the year's
    // realised amount or time. The refused 2026 quote makes the year's rate 0. No dated past year
    // and no 2025 quote leave the record at 0 and no rate for last year.
    const QList<LigneDevis> lignes = {Q().gagne(500000).minutes(60), Q().refuse().rdv(le(2026, 2, 2))};
    const StatsPilotage s = calculerPilotage(lignes, kMaintenant, 0);
    QCOMPARE(s.tauxGlobal, 0.5);
    QCOMPARE(s.tauxAnnee, std::optional<double>(0.0));
    QCOMPARE(s.realiseAnnee, 0);
    QCOMPARE(s.tempsAnneeMin, 0);
    QCOMPARE(s.montantRecord, 0);
    QVERIFY(!s.tauxAnDernier);
    QVERIFY(!s.rentaHoraireAnnee);
}

void TestPilotage::calculerPilotage_horizon_data()
{
    QTest::addColumn<QDateTime>("maintenant");
    QTest::addColumn<QList<qint64>>("delais");
    QTest::addColumn<QDateTime>("dateHorizon");
    QTest::addColumn<Centimes>("projection");

    // A pending quote of 1 000 € presented 40 days ago at 09:00; every decided quote is won.
    // 2 000 € expected, spread over the days up to the horizon. In summer the whole days since
    // 1 January are one fewer than on the calendar: 15 June at 00:00 gives 164, so 365 × 2 000 / 165.
    QTest::newRow("médiane 10: horizon inchangé")
        << kMaintenant << QList<qint64>{10} << le(2026, 6, 15) << Centimes(442424);
    // 40 days ago plus 60 is 5 July at 09:00; 200 000 × 365 / 186 gives 392 473.
    QTest::newRow("médiane 60: 20 jours plus loin")
        << kMaintenant << QList<qint64>{60, 50, 70} << le(2026, 7, 5, 9) << Centimes(392473); // / 186
    // Presented 40 days ago plus 40 is today at 09:00; 200 000 × 365 / 166 gives 439 759.
    QTest::newRow("médiane 39,5 arrondie à 40: le jour même à 9 h")
        << kMaintenant << QList<qint64>{39, 40} << le(2026, 6, 15, 9) << Centimes(439759); // / 166
    // Presented 40 days ago plus 39 is yesterday at 09:00; the horizon stays at today's midnight,
    // as with 10 days or none.
    QTest::newRow("médiane 39: la veille") << kMaintenant << QList<qint64>{39} << le(2026, 6, 15) << Centimes(442424);
    QTest::newRow("sans délai connu") << kMaintenant << QList<qint64>{} << le(2026, 6, 15) << Centimes(442424);
    // In winter the count is the calendar's: 40 days, 41 in the divisor.
    QTest::newRow("hiver") << le(2026, 2, 10, 10, 30) << QList<qint64>{} << le(2026, 2, 10) << Centimes(1780488);
}

void TestPilotage::calculerPilotage_horizon()
{
    QFETCH(QDateTime, maintenant);
    QFETCH(QList<qint64>, delais);
    QFETCH(QDateTime, dateHorizon);
    QFETCH(Centimes, projection);

    QList<LigneDevis> lignes;
    // Each delay becomes a 1-cent quote won in 2020, presented at 09:00 and accepted d days later.
    // These quotes only set the median delay.
    for (qint64 d : delais)
        lignes << Q().gagne(1).rdv(le(2020, 6, 1, 9)).accord(le(2020, 6, 1, 9).addDays(d));
    // The one pending quote inside the horizon, presented 40 days before today at 09:00.
    const QDateTime presente = QDateTime(maintenant.date().addDays(-40), QTime(9, 0));
    lignes << Q().montant(100000).rdv(presente);
    lignes << Q().montant(50000).rdv(maintenant.addSecs(1)); // future: outside the horizon
    lignes << Q().montant(50000);                             // no date: outside the horizon
    // Dated in 2021 with no accord date: it keeps the overall rate at 1 even when there are no
    // delays, so the three pending quotes make 2 000 € expected.
    lignes << Q().gagne(1).rdv(le(2021, 1, 1)); // keeps the overall rate at 1 with no delay

    // The two quotes outside the horizon still weigh in the expected amount: 2 000 € in all.
    const StatsPilotage s = calculerPilotage(lignes, maintenant, 0);
    QCOMPARE(s.nbHorsHorizon, 2);
    QCOMPARE(s.dateHorizon, dateHorizon);
    QCOMPARE(s.caAnnuelAttendu, 200000);
    QCOMPARE(s.projectionAnnee, projection);
    // The dashboard's synthesis asks for the projection alone.
    QCOMPARE(calculerProjectionAnnee(lignes, maintenant), projection);
}

// The record is the largest yearly won amount before the current year. Quotes with no date are
// ignored, and on a tie the year met first in the list wins.
void TestPilotage::calculerPilotage_anneeRecord_data()
{
    QTest::addColumn<QList<LigneDevis>>("lignes");
    QTest::addColumn<Centimes>("montant");
    QTest::addColumn<std::optional<int>>("annee");

    const LigneDevis a2024 = Q().gagne(50000).rdv(le(2024, 5, 5));
    const LigneDevis a2023 = Q().gagne(50000).rdv(le(2023, 5, 5));
    const LigneDevis a2022 = Q().gagne(20000).rdv(le(2022, 5, 5));
    const LigneDevis cetteAnnee = Q().gagne(900000).rdv(le(2026, 1, 5));
    const LigneDevis sansDate = Q().gagne(800000);
    QTest::newRow("égalité: 2024 rencontrée d'abord") << QList<LigneDevis>{cetteAnnee, a2022, a2024, sansDate, a2023}
                                                      << Centimes(50000) << std::optional<int>(2024);
    QTest::newRow("égalité: 2023 rencontrée d'abord") << QList<LigneDevis>{a2023, a2022, a2024}
                                                      << Centimes(50000) << std::optional<int>(2023);
    QTest::newRow("année en cours exclue") << QList<LigneDevis>{cetteAnnee, sansDate} << Centimes(0)
                                           << std::optional<int>();
    // A zero-amount quote with 1 cent accepted gives 2020 a record of 1; the negative 2021 amount
    // does not beat it.
    QTest::newRow("montants nuls") << QList<LigneDevis>{Q().montant(0).accepte(1).rdv(le(2020, 1, 1)),
                                                        Q().gagne(-5).rdv(le(2021, 1, 1))}
                                   << Centimes(1) << std::optional<int>(2020);
}

void TestPilotage::calculerPilotage_anneeRecord()
{
    QFETCH(QList<LigneDevis>, lignes);
    QFETCH(Centimes, montant);
    QFETCH(std::optional<int>, annee);
    const StatsPilotage s = calculerPilotage(lignes, kMaintenant, 0);
    QCOMPARE(s.montantRecord, montant);
    QCOMPARE(s.anneeRecord, annee);
}

// Each row gives now, then the months remaining, the months elapsed and the share of the year
// elapsed.
void TestPilotage::calculerPilotage_fractionsDuCalendrier_data()
{
    QTest::addColumn<QDateTime>("maintenant");
    QTest::addColumn<double>("moisRestants");
    QTest::addColumn<double>("moisEcoules");
    QTest::addColumn<double>("avancementAnnee");
    // On 31 December the day itself is 1/31 of a month remaining; at midnight on 1 January it is
    // 1/31 elapsed.
    QTest::newRow("31 décembre") << le(2025, 12, 31, 10, 30) << 1.0 / 31 << 12.0 << 365.0 / 365;
    QTest::newRow("1er janvier minuit") << le(2026, 1, 1) << 12.0 << 1.0 / 31 << 1.0 / 365;
    // Noon on 29 February 2024 leaves 1/29 of February plus 10 months; 60 days over the leap
    // year's 366.
    QTest::newRow("29 février") << le(2024, 2, 29, 12) << 10 + 1.0 / 29 << 2.0 << 60.0 / 366;
    QTest::newRow("15 juin 10:30") << kMaintenant << 6 + 16.0 / 30 << 5.5 << 166.0 / 365;
    // Half an hour past midnight in summer: one hour short of 165 days since 1 January.
    QTest::newRow("15 juin 00:30") << le(2026, 6, 15, 0, 30) << 6 + 16.0 / 30 << 5.5 << 165.0 / 365;
}

void TestPilotage::calculerPilotage_fractionsDuCalendrier()
{
    QFETCH(QDateTime, maintenant);
    QFETCH(double, moisRestants);
    QFETCH(double, moisEcoules);
    QFETCH(double, avancementAnnee);
    const StatsPilotage s = calculerPilotage({}, maintenant, 0);
    QVERIFY(proches(s.moisRestants, moisRestants));
    QVERIFY(proches(s.moisEcoules, moisEcoules));
    QVERIFY(proches(s.avancementAnnee, avancementAnnee));
}

// The most profitable act and the least profitable one are ranked by hourly margin. The counts
// tell how many quotes of each, at its mean won amount, cover what is left of the objective,
// rounded up. "Sans temps" has no minutes, and the pending quote is not won.
void TestPilotage::calculerPilotage_leviersParActe_data()
{
    QTest::addColumn<QList<LigneDevis>>("lignes");
    QTest::addColumn<Centimes>("objectif");
    QTest::addColumn<QString>("rentable");
    QTest::addColumn<QString>("moins");
    QTest::addColumn<std::optional<qint64>>("nbRentables");
    QTest::addColumn<std::optional<qint64>>("nbMoins");

    // Implant 2 200 € over 3 h, Composite 600 €/h, Couronne 500 €/h; 2 800 € won this year.
    const QList<LigneDevis> trois = {
        Q().gagne(150000).cout(30000).minutes(60).actes("Implant").rdv(le(2026, 1, 10)),
        Q().gagne(100000).minutes(120).actes("Couronne;Implant").rdv(le(2026, 2, 10)),
        Q().gagne(20000).minutes(20).actes("Composite").rdv(le(2026, 3, 10)),
        Q().gagne(10000).minutes(0).actes("Sans temps").rdv(le(2026, 3, 11)),
        Q().montant(0).actes("En attente"),
    };
    using N = std::optional<qint64>;
    // 2 500 € left: two Implant quotes at 1 250 € exactly, 2.5 Couronne quotes rounded up.
    QTest::newRow("reste 2 500 €") << trois << Centimes(530000) << "Implant" << "Couronne" << N(2) << N(3);
    // A fraction below one half still asks for one more: 2.2 Couronne quotes are 3, not 2.
    QTest::newRow("reste 2 200 €") << trois << Centimes(500000) << "Implant" << "Couronne" << N(2) << N(3);
    // The objective equals what has already been won, so the acts are still named but no count is
    // asked for.
    QTest::newRow("rien à faire") << trois << Centimes(280000) << "Implant" << "Couronne" << N() << N();
    // Implant alone has no least profitable act; 850 000 left / 150 000 = 5.67, rounded up to 6.
    QTest::newRow("un seul acte") << QList<LigneDevis>{trois[0]} << Centimes(1000000) << "Implant" << QString()
                                  << N(6) << N();
    // Undated, so nothing is realised this year and all 1 000 cents remain: 1 000 quotes of A at 1
    // cent. B's negative amount gets no count.
    QTest::newRow("acte sans montant") << QList<LigneDevis>{Q().montant(0).accepte(1).minutes(5).actes("A"),
                                                            Q().gagne(-10).minutes(5).actes("B")}
                                       << Centimes(1000) << "A" << "B" << N(1000) << N();
    // Without acts there is no lever at all.
    QTest::newRow("aucun acte") << QList<LigneDevis>{Q().gagne(1000).minutes(60)} << Centimes(5000) << QString()
                                << QString() << N() << N();
}

void TestPilotage::calculerPilotage_leviersParActe()
{
    QFETCH(QList<LigneDevis>, lignes);
    QFETCH(Centimes, objectif);
    QFETCH(QString, rentable);
    QFETCH(QString, moins);
    QFETCH(std::optional<qint64>, nbRentables);
    QFETCH(std::optional<qint64>, nbMoins);
    const StatsPilotage s = calculerPilotage(lignes, kMaintenant, objectif);
    QCOMPARE(s.acteRentable ? s.acteRentable->cle : QString(), rentable);
    QCOMPARE(s.acteMoins ? s.acteMoins->cle : QString(), moins);
    QCOMPARE(s.nbActesRentables, nbRentables);
    QCOMPARE(s.nbActesMoins, nbMoins);
}

void TestPilotage::rentaHoraire_tempsNegatif()
{
    // Times that add up below zero (restored or imported so): the year's rate stays empty, while
    // the simulation on the previous year divides as the profitability tables do.
    const StatsPilotage s = calculerPilotage({Q().gagne(300000).minutes(-30).rdv(le(2026, 3, 3))}, kMaintenant, 0);
    QCOMPARE(s.tempsAnneeMin, -30);
    QVERIFY(!s.rentaHoraireAnnee);

    StatsPilotage an;
    an.realiseAnDernier = 300000;
    an.margeAnDernier = 300000;
    an.tempsAnDernierMin = -30;
    an.objectif = 400000;
    const std::optional<SimulationObjectif> sim = simulerObjectif(an, kMaintenant);
    QVERIFY(sim);
    // 300 000 cents of margin over −0.5 h gives −600 000 cents per hour, −6 000 per hour.
    QCOMPARE(sim->rentaHoraire, std::optional<double>(-6000));
}

void TestPilotage::simulerObjectif_baseAnDernier()
{
    StatsPilotage s;
    s.realiseAnDernier = 200000;
    s.margeAnDernier = 150000;
    s.tempsAnDernierMin = 120;
    s.tauxAnDernier = 0.6;
    s.projectionAnnee = 999999; // not used while the previous year has revenue
    s.objectif = 300000;
    const std::optional<SimulationObjectif> sim = simulerObjectif(s, kMaintenant);
    QVERIFY(sim);
    // Base: last year, 200 000 toward 300 000, so growth 0.5 and factor 1.5. Rate: last year's
    // 0.6. 150 000 cents over 2 h gives 750 per hour. 2 h spread over 12 months gives 2/12 hours
    // per month.
    QCOMPARE(*sim, (SimulationObjectif{2025, false, 200000, 300000, 0.5, 1.5, 0.6, 750.0, 2.0 / 12, 12, false}));

    s.tempsAnDernierMin = 0;
    s.tauxAnDernier.reset();
    // With no time and no rate for last year, the simulation has no hourly rate, no rate and zero
    // hours per month.
    const std::optional<SimulationObjectif> sansTemps = simulerObjectif(s, kMaintenant);
    QVERIFY(sansTemps);
    QVERIFY(!sansTemps->rentaHoraire);
    QVERIFY(!sansTemps->taux);
    QCOMPARE(sansTemps->heuresParMois, 0.0);
}

void TestPilotage::simulerObjectif_baseAnneeEnCours()
{
    StatsPilotage s;
    s.projectionAnnee = 400000;
    s.tauxGlobal = 0.7;
    s.tauxAnnee = 0.2; // the full-year simulation takes the overall rate
    s.rentaHoraireAnnee = 500;
    s.tempsAnneeMin = 600;
    s.moisEcoules = 5.5;
    s.objectif = 300000;
    const std::optional<SimulationObjectif> sim = simulerObjectif(s, kMaintenant);
    QVERIFY(sim);
    // Base: the 400 000 projection against 300 000, so growth −0.25 and factor 0.75. Hourly rate:
    // the year's 500. 600 minutes, that is 10 h, over 5.5 elapsed months gives 10 / 5.5 hours per
    // month.
    QCOMPARE(*sim, (SimulationObjectif{2026, true, 400000, 300000, -0.25, 0.75, 0.7, 500.0, 10 / 5.5, 12, false}));

    s.tauxGlobal = 0;
    s.moisEcoules = 0;
    const std::optional<SimulationObjectif> sansTaux = simulerObjectif(s, kMaintenant);
    QVERIFY(sansTaux);
    // An overall rate of 0 gives no rate, and zero elapsed months give zero hours per month
    // instead of a division.
    QVERIFY(!sansTaux->taux);
    QCOMPARE(sansTaux->heuresParMois, 0.0);
}

void TestPilotage::simulerObjectif_absente_data()
{
    QTest::addColumn<QList<LigneDevis>>("lignes");
    QTest::addColumn<Centimes>("objectif");
    QTest::newRow("aucun devis") << QList<LigneDevis>{} << Centimes(100000);
    QTest::newRow("objectif nul") << QList<LigneDevis>{Q().gagne(500000).rdv(le(2025, 3, 3))} << Centimes(0);
    // Nothing was realised in 2025 (the 2024 win is older), and a single refused 2026 quote leaves
    // the projection at 0.
    QTest::newRow("ni an dernier ni projection")
        << QList<LigneDevis>{Q().refuse().rdv(le(2026, 3, 3)), Q().gagne(500000).rdv(le(2024, 3, 3))}
        << Centimes(100000);
}

void TestPilotage::simulerObjectif_absente()
{
    QFETCH(QList<LigneDevis>, lignes);
    QFETCH(Centimes, objectif);
    const StatsPilotage s = calculerPilotage(lignes, kMaintenant, objectif);
    QVERIFY(!simulerObjectif(s, kMaintenant));
}

void TestPilotage::simulerObjectifSurProjection_reste()
{
    StatsPilotage s;
    s.projectionAnnee = 500000;
    s.caAnnuelAttendu = 200000;
    s.objectif = 600000;
    s.tauxAnnee = 0.4;
    s.tauxGlobal = 0.7;
    s.rentaHoraireAnnee = 300;
    s.tempsAnneeMin = 3300;
    s.moisEcoules = 5.5;
    s.moisRestants = 6.5;
    std::optional<SimulationObjectif> sim = simulerObjectifSurProjection(s, kMaintenant);
    QVERIFY(sim);
    // Base: the projection minus what is already expected, 300 000. The objective's remainder, 400
    // 000, over that base gives the factor 4/3. The year's rate 0.4 comes before the overall one.
    // 3 300 minutes (55 h) over 5.5 months gives 10 hours per month, over the 6.5 remaining
    // months.
    QCOMPARE(*sim, (SimulationObjectif{2026, true, 300000, 600000, 4.0 / 3 - 1, 4.0 / 3, 0.4, 300.0, 10, 6.5, true}));

    s.tauxAnnee.reset();
    // With no rate for the year the overall 0.7 is used, and with an overall rate of 0 there is
    // none.
    QCOMPARE(simulerObjectifSurProjection(s, kMaintenant)->taux, std::optional<double>(0.7));
    s.tauxGlobal = 0;
    QVERIFY(!simulerObjectifSurProjection(s, kMaintenant)->taux);
}

void TestPilotage::simulerObjectifSurProjection_absente()
{
    // On 31 December the horizon is today and the projection is what is already expected.
    const QList<LigneDevis> lignes = {Q().gagne(300000).rdv(le(2025, 4, 4)), Q().montant(100000).rdv(le(2025, 12, 1))};
    const StatsPilotage fin = calculerPilotage(lignes, le(2025, 12, 31, 10, 30), 900000);
    // The projection adds nothing beyond what is already expected, so there is no base to simulate
    // on.
    QCOMPARE(fin.projectionAnnee, fin.caAnnuelAttendu);
    QVERIFY(!simulerObjectifSurProjection(fin, le(2025, 12, 31, 10, 30)));

    // Mid-year the projection expects more, but not without an objective.
    const StatsPilotage juin = calculerPilotage(lignes, le(2025, 6, 15, 10, 30), 0);
    // In June there is a base, but a zero objective still gives no simulation; 1 cent is enough to
    // get one.
    QVERIFY(juin.projectionAnnee > juin.caAnnuelAttendu);
    QVERIFY(!simulerObjectifSurProjection(juin, le(2025, 6, 15, 10, 30)));
    StatsPilotage avecObjectif = juin;
    avecObjectif.objectif = 1;
    QVERIFY(simulerObjectifSurProjection(avecObjectif, le(2025, 6, 15, 10, 30)));
}

// The rate is raised toward 0.9 by at most 5 points, never lowered, and only as far as needed. The
// hourly rate is raised by at most 10 %. Time covers the rest: r divided by the two other factors.
void TestPilotage::simulation_leviers_data()
{
    QTest::addColumn<std::optional<double>>("taux");
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("facteurTaux");
    QTest::addColumn<double>("facteurRenta");
    QTest::addColumn<double>("facteurTemps");
    using T = std::optional<double>;
    QTest::newRow("taux 0,88 porté à 0,9") << T(0.88) << 1.2 << 0.9 / 0.88 << 1.1 << 1.2 / (0.9 / 0.88 * 1.1);
    // At 0.95 the rate is already above 0.9 and stays there.
    QTest::newRow("taux 0,95 jamais baissé") << T(0.95) << 1.2 << 1.0 << 1.1 << 1.2 / 1.1;
    // At 0.9 the rate has no room, so the hourly rate alone covers the 8 %.
    QTest::newRow("taux 0,9, +8 %") << T(0.9) << 1.08 << 1.0 << 1.08 << 1.0;
    // 0.5 becomes 0.55 (factor 1.1), the hourly rate gives 1.1, and time covers 1.5 / 1.21.
    QTest::newRow("+5 points au plus") << T(0.5) << 1.5 << 1.1 << 1.1 << 1.5 / 1.21;
    // 1.04 is reached by the rate alone, at 0.52.
    QTest::newRow("pas plus que nécessaire") << T(0.5) << 1.04 << 1.04 << 1.0 << 1.0;
    QTest::newRow("sans taux") << T() << 1.5 << 1.0 << 1.1 << 1.5 / 1.1;
    // A missing rate and a zero rate both leave the rate factor at 1.
    QTest::newRow("taux nul") << T(0.0) << 1.5 << 1.0 << 1.1 << 1.5 / 1.1;
    // Below 1, only time shrinks; the other two factors stay at 1.
    QTest::newRow("objectif en baisse") << T(0.5) << 0.8 << 1.0 << 1.0 << 0.8;
}

void TestPilotage::simulation_leviers()
{
    QFETCH(std::optional<double>, taux);
    QFETCH(double, r);
    QFETCH(double, facteurTaux);
    QFETCH(double, facteurRenta);
    QFETCH(double, facteurTemps);
    SimulationObjectif sim;
    sim.montantBase = 12345678;
    sim.objectif = 0; // the levers read the factor only
    sim.facteurObjectif = r;
    sim.croissance = r - 1;
    sim.taux = taux;
    sim.rentaHoraire = 250;
    sim.heuresParMois = 80;
    sim.moisPeriode = 6.5;
    QVERIFY(proches(sim.comboFacteurTaux(), facteurTaux));
    QVERIFY(proches(sim.comboFacteurRenta(), facteurRenta));
    QVERIFY(proches(sim.comboFacteurTemps(), facteurTemps));
    QVERIFY(proches(sim.comboHeures(), 80 * facteurTemps));
    // Monthly hours × 12 / 282 working days a year.
    QVERIFY(proches(sim.comboHeuresParJour(), 80 * facteurTemps * 12 / 282));
    // The hours added per month, times the months of the period.
    QVERIFY(proches(sim.comboHeuresAnAjoutees(), (80 * facteurTemps - 80) * 6.5));
    QVERIFY(proches(*sim.comboRenta(), 250 * facteurRenta));
    // The rate's gain is the base times its factor minus one.
    QVERIFY(proches(sim.gainTauxCentimes(), 12345678 * (facteurTaux - 1)));
    // The three gains add up to what the objective asks beyond the base.
    QVERIFY(proches(sim.gainTauxCentimes() + sim.gainRentaCentimes() + sim.gainTempsCentimes(), 12345678 * (r - 1)));

    sim.rentaHoraire.reset();
    QVERIFY(!sim.comboRenta());
}

// Hours per day are monthly hours × 12 / 282. The three flags trip strictly above 6, 7 and 14
// hours a day.
void TestPilotage::simulation_seuilsHoraires_data()
{
    QTest::addColumn<double>("heuresParMois");
    QTest::addColumn<bool>("soutenu");
    QTest::addColumn<bool>("horsDePortee");
    QTest::addColumn<bool>("irrealiste");
    // 282 working days a year: 23.5 a month.
    QTest::newRow("6 h par jour") << 141.0 << false << false << false;
    // 141 is exactly 6 h a day, so it is not "soutenu"; 164.5 is 7 h and 329 is 14 h, so neither
    // trips its own flag.
    QTest::newRow("un peu plus de 6 h") << 141.1 << true << false << false;
    QTest::newRow("7 h par jour") << 164.5 << true << false << false;
    QTest::newRow("7,01 h par jour") << 164.735 << true << true << false;
    QTest::newRow("14 h par jour") << 329.0 << true << true << false;
    QTest::newRow("plus de 14 h") << 329.5 << true << true << true;
}

void TestPilotage::simulation_seuilsHoraires()
{
    QFETCH(double, heuresParMois);
    QFETCH(bool, soutenu);
    QFETCH(bool, horsDePortee);
    QFETCH(bool, irrealiste);
    SimulationObjectif sim;
    sim.montantBase = 100000;
    sim.facteurObjectif = 1; // no growth: the hours stay as they are
    sim.taux = 0.5;
    sim.heuresParMois = heuresParMois;
    QCOMPARE(sim.comboTempsSoutenu(), soutenu);
    QCOMPARE(sim.comboTempsHorsDePortee(), horsDePortee);
    QCOMPARE(sim.comboIrrealiste(), irrealiste);
}

QTEST_GUILESS_MAIN(TestPilotage)
#include "tst_pilotage.moc"
