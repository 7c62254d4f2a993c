// Statistics engine: dashboard figures, origins, annual recap, suspicious dates, payments.
#include "partage_outils.h"
#include "services/analyse.h"
#include "services/analyse_outils.h"

#include <QtTest>

namespace {

// Builds a date-time in local time; the hour and minute default to midnight.
QDateTime le(int annee, int mois, int jour, int heure = 0, int minute = 0)
{
    return QDateTime(QDate(annee, mois, jour), QTime(heure, minute));
}

// An empty accepted amount is the pending case in these tests; 0 is refused. The appointment date
// is optional.
Devis devis(Centimes montant, std::optional<Centimes> accepte, std::optional<QDateTime> rdv = std::nullopt)
{
    Devis d;
    d.montantDevis = montant;
    d.montantAccepte = accepte;
    d.dateRdv = rdv;
    return d;
}

// Wraps a quote in a line with a default patient, for functions that take lines.
LigneDevis ligne(const Devis &d)
{
    return LigneDevis{d, Patient{}};
}

// n quotes dated in `annee`, appended to `lignes`.
void ajouterAnnee(QList<LigneDevis> &lignes, int annee, int n)
{
    // Each quote is pending with an amount of 1000, dated on the 10th, with months cycling 1 to
    // 12.
    for (int i = 0; i < n; ++i)
        lignes.append(ligne(devis(1000, std::nullopt, le(annee, 1 + i % 12, 10))));
}

// The second argument is the due date and the third the payment date; either may be absent.
Paiement paiement(Centimes montant, std::optional<QDateTime> prevue, std::optional<QDateTime> payee)
{
    Paiement p;
    p.montant = montant;
    p.datePrevue = prevue;
    p.datePaiement = payee;
    return p;
}

} // namespace

class TestAnalyse : public QObject
{
    Q_OBJECT

private slots:
    void calculerStats_listeVide();
    void calculerStats_taux_data();
    void calculerStats_taux();
    void calculerStats_tranchesAuxLimites_data();
    void calculerStats_tranchesAuxLimites();
    void calculerStats_delaisEtMediane();
    void calculerStats_moisDuRdv();
    void calculerStats_actesParFrequence();
    void calculerStats_lignesEtDevisDonnentLeMemeResultat();
    void mediane_data();
    void mediane();
    void epoqueLocale_commeQDateTime();
    void jourCivil_commeQDate();
    void calculerStatsProvenance_originesNonReconnues();
    void calculerStatsProvenance_ordreEtChiffreAccepte();
    void agregerRecap_sansDateRdv();
    void agregerRecap_anneesEtMoisDecroissants();
    void totalRecap_selonStatut();
    void devisDatesAberrantes_data();
    void devisDatesAberrantes();
    void devisDatesAberrantes_ordreDEntree();
    void bilanPaiement_data();
    void bilanPaiement();
};

void TestAnalyse::calculerStats_listeVide()
{
    // An empty list gives default statistics: rates of 0 rather than a division by zero, and no
    // median.
    const StatsTableau s = calculerStats(QList<Devis>{});
    QCOMPARE(s, StatsTableau{});
    QCOMPARE(s.tauxAcceptation, 0.0);
    QCOMPARE(s.tauxTransformation, 0.0);
    QVERIFY(!s.delaiMedianJours);
    QCOMPARE(s.devisParTranche, (std::array<int, 4>{0, 0, 0, 0}));
}

void TestAnalyse::calculerStats_taux_data()
{
    QTest::addColumn<QList<Devis>>("liste");
    QTest::addColumn<double>("tauxAcceptation");
    QTest::addColumn<double>("tauxTransformation");
    QTest::addColumn<QList<int>>("compteurs"); // pending, accepted, partial, refused
    QTest::addColumn<Centimes>("totalAccepte");

    QTest::newRow("en attente seulement") << QList<Devis>{devis(1000, {}), devis(2000, {})} << 0.0 << 0.0
                                          << QList<int>{2, 0, 0, 0} << Centimes(0);
    // One of two decided quotes is accepted, giving 0.5. The transformation rate is 1000 accepted
    // over 2000 quoted, also 0.5.
    QTest::newRow("un accepté, un refusé") << QList<Devis>{devis(1000, 1000), devis(1000, 0)} << 0.5 << 0.5
                                           << QList<int>{0, 1, 0, 1} << Centimes(1000);
    // Pending quotes are left out of the acceptance rate but not of the quoted total.
    QTest::newRow("partiel et attente") << QList<Devis>{devis(1000, 250), devis(3000, {})} << 1.0 << 0.0625
                                        << QList<int>{1, 0, 1, 0} << Centimes(250);
    // An accepted amount above the quote still counts as accepted, and the transformation rate can
    // exceed 1: 1500 / 1000 = 1.5.
    QTest::newRow("accepté au-delà du devis") << QList<Devis>{devis(1000, 1500)} << 1.0 << 1.5
                                              << QList<int>{0, 1, 0, 0} << Centimes(1500);
    // A zero accepted amount on a zero quote counts as refused, and the zero quoted total gives a
    // rate of 0.
    QTest::newRow("devis à zéro") << QList<Devis>{devis(0, 0)} << 0.0 << 0.0 << QList<int>{0, 0, 0, 1}
                                  << Centimes(0);
}

void TestAnalyse::calculerStats_taux()
{
    QFETCH(QList<Devis>, liste);
    QFETCH(double, tauxAcceptation);
    QFETCH(double, tauxTransformation);
    QFETCH(QList<int>, compteurs);
    QFETCH(Centimes, totalAccepte);
    const StatsTableau s = calculerStats(liste);
    QCOMPARE(s.nombreDevis, liste.size());
    QCOMPARE(s.tauxAcceptation, tauxAcceptation);
    QCOMPARE(s.tauxTransformation, tauxTransformation);
    QCOMPARE((QList<int>{s.nbEnAttente, s.nbAcceptes, s.nbPartiels, s.nbRefuses}), compteurs);
    QCOMPARE(s.totalAccepte, totalAccepte);
}

void TestAnalyse::calculerStats_tranchesAuxLimites_data()
{
    QTest::addColumn<Centimes>("montant");
    QTest::addColumn<int>("tranche");
    // Band bounds in centimes: below 100000 is 0, below 250000 is 1, below 500000 is 2, anything
    // higher is 3. Negative amounts fall in band 0.
    QTest::newRow("négatif") << Centimes(-500) << 0;
    QTest::newRow("0") << Centimes(0) << 0;
    QTest::newRow("99 999") << Centimes(99999) << 0;
    QTest::newRow("100 000") << Centimes(100000) << 1;
    QTest::newRow("249 999") << Centimes(249999) << 1;
    QTest::newRow("250 000") << Centimes(250000) << 2;
    QTest::newRow("499 999") << Centimes(499999) << 2;
    QTest::newRow("500 000") << Centimes(500000) << 3;
    QTest::newRow("très grand") << Centimes(9000000000) << 3;
}

void TestAnalyse::calculerStats_tranchesAuxLimites()
{
    QFETCH(Centimes, montant);
    QFETCH(int, tranche);
    QCOMPARE(trancheMontant(montant), tranche);
    // Won, refused and pending quotes all count in the band; won and refused also in their own list.
    const StatsTableau s = calculerStats(QList<Devis>{devis(montant, 1), devis(montant, 0), devis(montant, {})});
    // In the expected arrays, only the slot of the tested band is non-zero.
    std::array<int, 4> tous{}, un{};
    tous[tranche] = 3;
    un[tranche] = 1;
    QCOMPARE(s.devisParTranche, tous);
    QCOMPARE(s.acceptesParTranche, un);
    QCOMPARE(s.refusesParTranche, un);
}

void TestAnalyse::calculerStats_delaisEtMediane()
{
    QList<Devis> liste;
    Devis d = devis(1000, 1000, le(2025, 3, 10, 9));
    d.dateAccord = le(2025, 3, 8, 9); // agreement two days before the appointment
    liste << d;
    // Nine hours after the appointment, on the next calendar day, counts as 0 days. The delay runs
    // from appointment to agreement and is counted in whole days of elapsed time, and pending
    // status does not exclude it.
    d = devis(1000, {}, le(2025, 3, 10, 23)); // pending, both dates: still counted
    d.dateAccord = le(2025, 3, 11, 8);
    liste << d;
    // A quote with only one of the two dates gives no delay and stays out of the median.
    d = devis(1000, 0, le(2025, 3, 10)); // no agreement date
    liste << d;
    d = devis(1000, 0); // agreement date only
    d.dateAccord = le(2025, 3, 20);
    liste << d;
    // Europe/Paris moves to summer time on 30 March 2025: 9 days on the calendar, 8 counted.
    d = devis(1000, 1000, le(2025, 3, 25, 10));
    d.dateAccord = le(2025, 4, 3, 10);
    liste << d;
    d = devis(1000, 1000, le(2025, 3, 1, 10));
    d.dateAccord = le(2025, 3, 11, 10);
    liste << d;
    // Delays -2, 0, 8, 10: median 4.
    const StatsTableau s = calculerStats(liste);
    QCOMPARE(s.delaiMedianJours, std::optional<double>(4.0));

    // The whole list against the day count the records use.
    QList<qint64> attendus;
    for (const Devis &x : liste) {
        // Only quotes with both dates give a value, so the list lines up with the four delays the
        // median used.
        if (const auto j = delaiJours(x))
            attendus << *j;
    }
    QCOMPARE(attendus, (QList<qint64>{-2, 0, 8, 10}));
}

void TestAnalyse::calculerStats_moisDuRdv()
{
    // The two February appointments fall in one month entry keyed on 1 February at midnight, even
    // the one at 23:30 on the 28th.
    const QList<Devis> liste = {
        devis(3000, 1000, le(2025, 2, 28, 23, 30)),
        devis(1000, {}, le(2024, 12, 1, 0, 0)),
        devis(2000, 0, le(2025, 2, 1, 8)),
        devis(7000, 7000), // no appointment: in every total, in no month
    };
    const StatsTableau s = calculerStats(liste);
    QCOMPARE(s.parMois.size(), 2);
    // Each month entry holds the month start, the quoted total and the accepted total. December
    // has 1000 quoted and 0 accepted because its quote is pending; months come out in ascending
    // order.
    QCOMPARE(s.parMois[0], (StatMois{le(2024, 12, 1), 1000, 0}));
    QCOMPARE(s.parMois[1], (StatMois{le(2025, 2, 1), 5000, 1000}));
    // Totals include the undated quote: 3000 + 1000 + 2000 + 7000 quoted, and 1000 + 7000
    // accepted.
    QCOMPARE(s.totalPropose, 13000);
    QCOMPARE(s.totalAccepte, 8000);
    QCOMPARE(s.nombreDevis, 4);
}

void TestAnalyse::calculerStats_actesParFrequence()
{
    QList<Devis> liste;
    // The acts are trimmed, blank pieces are dropped, and a repeat inside one quote counts each
    // time. The empty string contributes nothing.
    for (const char *actes : {"Composite;Implant", " Implant ; ;Couronne", "Couronne;Couronne", "", "Composite"}) {
        Devis d = devis(1000, {});
        d.actes = QString::fromUtf8(actes);
        liste << d;
    }
    const StatsTableau s = calculerStats(liste);
    // Couronne 3 (twice in one quote), then Composite and Implant tied at 2 in order of first appearance.
    QCOMPARE(s.parActe, (QList<StatActe>{{"Couronne", 3}, {"Composite", 2}, {"Implant", 2}}));
}

void TestAnalyse::calculerStats_lignesEtDevisDonnentLeMemeResultat()
{
    QList<Devis> liste;
    QList<LigneDevis> lignes;
    // Forty varied quotes: every third one is pending, the agreement falls between 2 days before
    // and 4 days after the appointment, and amounts span all bands, from 0 at i = 0.
    for (int i = 0; i < 40; ++i) {
        Devis d = devis(50000 * i, i % 3 == 0 ? std::optional<Centimes>() : std::optional<Centimes>(40000 * i),
                        le(2020 + i % 4, 1 + i % 12, 1 + i % 28, i % 24));
        d.dateAccord = d.dateRdv->addDays(i % 7 - 2);
        d.actes = i % 2 ? QStringLiteral("Implant;Sinus-lift") : QStringLiteral("Extraction");
        liste << d;
        lignes << ligne(d);
    }
    // The line overload must give exactly the same statistics as the plain quote overload.
    QCOMPARE(calculerStats(lignes), calculerStats(liste));
}

void TestAnalyse::mediane_data()
{
    QTest::addColumn<QList<qint64>>("valeurs");
    QTest::addColumn<std::optional<double>>("attendu");
    QTest::newRow("vide") << QList<qint64>{} << std::optional<double>();
    QTest::newRow("une valeur") << QList<qint64>{7} << std::optional<double>(7);
    // An even count averages the two middle values after sorting: {1, 2, 3, 5} gives (2 + 3) / 2 =
    // 2.5.
    QTest::newRow("paire non triée") << QList<qint64>{5, 1, 3, 2} << std::optional<double>(2.5);
    QTest::newRow("3 et 4") << QList<qint64>{4, 3} << std::optional<double>(3.5);
    QTest::newRow("impaire avec négatifs") << QList<qint64>{-2, 9, 0, -5, 4} << std::optional<double>(0);
    QTest::newRow("doublons") << QList<qint64>{2, 2, 2, 8} << std::optional<double>(2);
    // Sorted {-8, -3, -1, 10}: (-3 + -1) / 2 = -2.
    QTest::newRow("milieux négatifs") << QList<qint64>{-3, -1, 10, -8} << std::optional<double>(-2);
}

void TestAnalyse::mediane()
{
    QFETCH(QList<qint64>, valeurs);
    QFETCH(std::optional<double>, attendu);
    // The global qualifier reaches the free function, which the slot of the same name would
    // otherwise hide.
    QCOMPARE(::mediane(valeurs), attendu);
}

void TestAnalyse::epoqueLocale_commeQDateTime()
{
    // Every 7 minutes over two years: both clock changes of each year, the hours that do not
    // exist in spring and the hours that occur twice in autumn.
    EpoqueLocale epoque;
    const QDateTime debut = le(2024, 1, 1);
    // Samples two leap-sized years in minutes. Both overloads, the one taking a date-time and the
    // one taking a date plus milliseconds since midnight, must match QDateTime.
    for (qint64 m = 0; m < 2 * 366 * 24 * 60; m += 7) {
        const QDateTime local = debut.addSecs(m * 60);
        QCOMPARE(epoque.msecs(local), local.toMSecsSinceEpoch());
        QCOMPARE(epoque.msecs(local.date(), local.time().msecsSinceStartOfDay()),
                 QDateTime(local.date(), local.time()).toMSecsSinceEpoch());
    }
    // A UTC date-time must be converted as UTC, not read as local time.
    const QDateTime utc = QDateTime(QDate(2025, 3, 30), QTime(1, 30), Qt::UTC);
    QCOMPARE(epoque.msecs(utc), utc.toMSecsSinceEpoch());
    // Far from the first day met: kept apart, same values.
    for (const QDateTime &loin : {le(1850, 7, 14, 12), le(2290, 10, 28, 2, 30), le(1, 1, 1, 8)})
        QCOMPARE(epoque.msecs(loin), loin.toMSecsSinceEpoch());
}

void TestAnalyse::jourCivil_commeQDate()
{
    // Steps of 13 days from year -4800 to 3000, including negative years.
    for (qint64 jd = QDate(-4800, 1, 1).toJulianDay(); jd < QDate(3000, 1, 1).toJulianDay(); jd += 13) {
        const QDate d = QDate::fromJulianDay(jd);
        const JourCivil j = jourCivil(d);
        QCOMPARE(QDate(j.annee, j.mois, j.jour), d);
    }
    // Edge days: the end of year -1 (QDate has no year 0), the first day of year 1, the leap day
    // of 2000, and 1 March 2100, which follows a 28-day February.
    for (const QDate &d : {QDate(-1, 12, 31), QDate(1, 1, 1), QDate(2000, 2, 29), QDate(2100, 3, 1)}) {
        const JourCivil j = jourCivil(d);
        QCOMPARE((QList<int>{j.annee, j.mois, j.jour}), (QList<int>{d.year(), d.month(), d.day()}));
    }
}

void TestAnalyse::calculerStatsProvenance_originesNonReconnues()
{
    QList<GroupePatient> groupes;
    // The codes cover a recognised value, an empty string, no value, free text, and a second
    // spelling of the recognised value. Only one of the two spellings is recognised.
    for (const std::optional<QString> &code : {std::optional<QString>(QStringLiteral("Doctolib")),
                                               std::optional<QString>(QString()), std::optional<QString>(),
                                               std::optional<QString>(QStringLiteral("bouche à oreille")),
                                               std::optional<QString>(QStringLiteral("doctolib"))}) {
        GroupePatient g;
        g.patient.modifier().provenance = code;
        g.devis = {devis(1000, 400)};
        groupes << g;
    }
    const StatsProvenance s = calculerStatsProvenance(groupes);
    QCOMPARE(s.nbPatients, 5);
    // Four unrecognised patients are grouped under no origin with 4 × 400 accepted. That line
    // comes first because it has more patients.
    QCOMPARE(s.lignes, (QList<StatProvenance>{{std::nullopt, 4, 1600}, {Provenance::doctolib, 1, 400}}));
}

void TestAnalyse::calculerStatsProvenance_ordreEtChiffreAccepte()
{
    auto groupe = [](const char *code, QList<Devis> liste) {
        GroupePatient g;
        g.patient.modifier().provenance = QString::fromUtf8(code);
        // partager turns the plain list into the shared records the group stores.
        g.devis = partager(liste);
        return g;
    };
    // The empty "siteWeb" group still counts as a patient, giving 2.
    const QList<GroupePatient> groupes = {
        groupe("siteWeb", {devis(1000, {}), devis(1000, 0)}), // no won quote: a line with 0
        groupe("internet", {devis(5000, 5000), devis(8000, -300)}),
        groupe("siteWeb", {}),
        groupe("internet", {devis(2000, 1200)}),
        groupe("autre", {devis(1000, 1000)}),
    };
    const StatsProvenance s = calculerStatsProvenance(groupes);
    // Ties on the patient count keep the order of first appearance.
    QCOMPARE(s.lignes, (QList<StatProvenance>{{Provenance::siteWeb, 2, 0},
                                              {Provenance::internet, 2, 5900},
                                              {Provenance::autre, 1, 1000}}));
    // An empty input gives default provenance statistics.
    QCOMPARE(calculerStatsProvenance({}), StatsProvenance{});
}

void TestAnalyse::agregerRecap_sansDateRdv()
{
    // Quotes without an appointment are left out of the recap entirely, totals included.
    const RecapAgrege r = agregerRecap({ligne(devis(1000, 1000)), ligne(devis(2000, {}))});
    QCOMPARE(r.total, TotalRecap{});
    QVERIFY(r.annees.isEmpty());
}

void TestAnalyse::agregerRecap_anneesEtMoisDecroissants()
{
    // The undated quote of 16000 is excluded. The five dated ones give 1000 + 2000 + 4000 + 8000 +
    // 500 = 15500 issued.
    const QList<LigneDevis> lignes = {
        ligne(devis(1000, 1000, le(2023, 3, 5))),  ligne(devis(2000, {}, le(2024, 1, 31, 23, 59))),
        ligne(devis(4000, 0, le(2024, 12, 1))),    ligne(devis(8000, 8000, le(2023, 11, 20))),
        ligne(devis(16000, 16000)),                 ligne(devis(500, 200, le(2024, 1, 2))),
    };
    const RecapAgrege r = agregerRecap(lignes);
    QCOMPARE(r.total.nombre, 5);
    QCOMPARE(r.total.emis, 15500);
    QCOMPARE(r.annees.size(), 2);
    QCOMPARE(r.annees[0].annee, 2024);
    QCOMPARE(r.annees[1].annee, 2023);
    QList<int> mois2024;
    TotalRecap somme;
    for (const MoisRecap &m : r.annees[0].mois) {
        mois2024 << m.mois;
        somme.absorber(m.total);
    }
    // Months run in descending order within a year. 31 January at 23:59 stays in January.
    QCOMPARE(mois2024, (QList<int>{12, 1}));
    QCOMPARE(r.annees[0].total, somme);
    QCOMPARE(r.annees[0].total.nombre, 3);
    // January 2024 sums 2000 + 500 = 2500.
    QCOMPARE(r.annees[0].mois[1].total.emis, 2500);
    QCOMPARE(r.annees[1].mois[0].mois, 11);
    TotalRecap tout = r.annees[0].total;
    tout.absorber(r.annees[1].total);
    // The grand total must be the merge of the yearly totals, just as each year is the merge of
    // its months.
    QCOMPARE(r.total, tout);
}

void TestAnalyse::totalRecap_selonStatut()
{
    auto avec = [](Centimes montant, std::optional<Centimes> accepte) {
        Devis d = devis(montant, accepte);
        d.coutElements = 300;
        d.tempsEstimeMin = 45;
        return d;
    };
    TotalRecap t;
    t.ajouter(avec(1000, {}));   // pending: quoted and pending, no cost or time
    t.ajouter(avec(2000, 0));    // refused: quoted only
    t.ajouter(avec(4000, 4000)); // accepted
    t.ajouter(avec(8000, 5000)); // partial
    // The expected values follow the inline comments: 15000 is all four quoted, 9000 is 4000 +
    // 5000 accepted, 1000 is pending, and 600 and 90 are the cost and time of the two won quotes.
    QCOMPARE(t, (TotalRecap{4, 15000, 9000, 1000, 600, 90}));
}

void TestAnalyse::devisDatesAberrantes_data()
{
    QTest::addColumn<QList<LigneDevis>>("lignes");
    QTest::addColumn<QList<int>>("anneesSignalees");

    QList<LigneDevis> l;
    ajouterAnnee(l, 2024, 15);
    ajouterAnnee(l, 1924, 1);
    // With 15 quotes in 2024, no year is treated as populated, so 1924 is not flagged.
    QTest::newRow("15 devis: aucune année peuplée") << l << QList<int>{};

    l.clear();
    ajouterAnnee(l, 2024, 16);
    ajouterAnnee(l, 1924, 1);
    ajouterAnnee(l, 2023, 1);
    // With 16 quotes, 2024 is populated. 2023 lies next to it and is kept, while 1924 is flagged.
    QTest::newRow("16 devis: année peuplée") << l << QList<int>{1924};

    l.clear();
    for (int a = 2022; a <= 2024; ++a)
        ajouterAnnee(l, a, 40);
    ajouterAnnee(l, 2021, 2);
    ajouterAnnee(l, 2019, 1);
    ajouterAnnee(l, 2025, 1);
    ajouterAnnee(l, 2027, 1);
    // 2025 joins the range next to 2024; 2019 and 2027 lie beyond a year without quotes.
    QTest::newRow("extension aux années voisines") << l << QList<int>{2019, 2027};

    l.clear();
    ajouterAnnee(l, 2020, 20);
    ajouterAnnee(l, 2024, 20);
    ajouterAnnee(l, 2022, 0);
    ajouterAnnee(l, 2031, 3);
    // The range spans the earliest to the latest populated year, so empty 2022 changes nothing.
    // Each of the three quotes in 2031 is reported separately.
    QTest::newRow("trou entre min et max sans effet") << l << QList<int>{2031, 2031, 2031};

    l.clear();
    ajouterAnnee(l, 2024, 20);
    l << ligne(devis(1000, {})); // no date: ignored
    Devis valide = devis(1000, {}, le(2204, 5, 1));
    // A confirmed date is never flagged, however far away; an undated quote is skipped.
    valide.dateRdvValidee = true;
    l << ligne(valide);
    QTest::newRow("date confirmée et sans date") << l << QList<int>{};
}

void TestAnalyse::devisDatesAberrantes()
{
    QFETCH(QList<LigneDevis>, lignes);
    QFETCH(QList<int>, anneesSignalees);
    QList<int> annees;
    for (const LigneDevis &l : ::devisDatesAberrantes(lignes))
        annees << l.devis->dateRdv->date().year();
    QCOMPARE(annees, anneesSignalees);
}

void TestAnalyse::devisDatesAberrantes_ordreDEntree()
{
    QList<LigneDevis> l;
    Devis tard = devis(1, {}, le(2090, 1, 1));
    tard.id = 1;
    l << ligne(tard);
    ajouterAnnee(l, 2024, 16);
    Devis tot = devis(1, {}, le(1990, 1, 1));
    tot.id = 2;
    l << ligne(tot);
    // Flagged quotes come back in input order, not date order: the 2090 quote first, then 1990.
    const QList<LigneDevis> r = ::devisDatesAberrantes(l);
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].devis->id, 1);
    QCOMPARE(r[1].devis->id, 2);
}

void TestAnalyse::bilanPaiement_data()
{
    QTest::addColumn<Centimes>("attendu");
    QTest::addColumn<QList<Paiement>>("paiements");
    QTest::addColumn<Centimes>("paye");
    QTest::addColumn<Centimes>("restant");
    QTest::addColumn<int>("statut");
    QTest::addColumn<std::optional<QDateTime>>("prochaine");

    // Reference: 15 June 2026 at 10:30.
    const QDateTime hier = le(2026, 6, 14, 23, 59);
    const QDateTime aujourdhui = le(2026, 6, 15, 0, 0);
    const QDateTime ceSoir = le(2026, 6, 15, 22, 0);
    const QDateTime demain = le(2026, 6, 16, 9, 0);
    using P = QList<Paiement>;
    using D = std::optional<QDateTime>;

    // Payments total 110000 against 100000; the remainder stops at 0. An instalment that has been
    // paid is not a next due date, even with a due date set.
    QTest::newRow("payé au-delà") << Centimes(100000) << P{paiement(60000, {}, hier), paiement(50000, demain, hier)}
                                  << Centimes(110000) << Centimes(0) << int(StatutPaiement::paye) << D();
    QTest::newRow("aucun paiement") << Centimes(100000) << P{} << Centimes(0) << Centimes(100000)
                                    << int(StatutPaiement::enAttente) << D();
    // The unpaid instalment due yesterday makes the quote late, and its date is reported as the
    // next due date.
    QTest::newRow("échéance hier") << Centimes(100000) << P{paiement(40000, {}, hier), paiement(60000, hier, {})}
                                   << Centimes(40000) << Centimes(60000) << int(StatutPaiement::enRetard) << D(hier);
    // Due at midnight today is not late at 10:30, so lateness goes by calendar day.
    QTest::newRow("échéance aujourd'hui à minuit") << Centimes(100000) << P{paiement(60000, aujourdhui, {})}
                                                   << Centimes(0) << Centimes(100000)
                                                   << int(StatutPaiement::enAttente) << D(aujourdhui);
    // Due tonight and not yet overdue, with a deposit paid, gives partial.
    QTest::newRow("échéance ce soir, acompte versé")
        << Centimes(100000) << P{paiement(30000, {}, hier), paiement(70000, ceSoir, {})} << Centimes(30000)
        << Centimes(70000) << int(StatutPaiement::partiel) << D(ceSoir);
    // An unpaid instalment without a due date contributes no due date and no payment.
    QTest::newRow("sans date prévue ignoré") << Centimes(100000) << P{paiement(100000, {}, {})} << Centimes(0)
                                             << Centimes(100000) << int(StatutPaiement::enAttente) << D();
    // The earliest unpaid due date is chosen, whatever its position in the list.
    QTest::newRow("prochaine échéance la plus tôt")
        << Centimes(100000) << P{paiement(10000, demain.addDays(30), {}), paiement(10000, demain, {})}
        << Centimes(0) << Centimes(100000) << int(StatutPaiement::enAttente) << D(demain);
    QTest::newRow("montant accepté nul") << Centimes(0) << P{paiement(5000, {}, hier)} << Centimes(5000)
                                         << Centimes(0) << int(StatutPaiement::partiel) << D();
    // With a negative accepted amount and no payment, the remainder is 0 and the status is
    // pending.
    QTest::newRow("montant accepté négatif") << Centimes(-100) << P{} << Centimes(0) << Centimes(0)
                                             << int(StatutPaiement::enAttente) << D();
}

void TestAnalyse::bilanPaiement()
{
    QFETCH(Centimes, attendu);
    QFETCH(QList<Paiement>, paiements);
    QFETCH(Centimes, paye);
    QFETCH(Centimes, restant);
    QFETCH(int, statut);
    QFETCH(std::optional<QDateTime>, prochaine);
    // The reference time is passed in as 15 June 2026 at 10:30, so the results do not depend on
    // the clock.
    const BilanPaiement b = ::bilanPaiement(attendu, paiements, le(2026, 6, 15, 10, 30));
    QCOMPARE(b.paye, paye);
    QCOMPARE(b.restant, restant);
    QCOMPARE(int(b.statut), statut);
    QCOMPARE(b.prochaineEcheance, prochaine);
}

QTEST_GUILESS_MAIN(TestAnalyse)
#include "tst_analyse.moc"
