// Profitability engine: margin per hour by procedure, band, age and month, and the best months.
#include "services/rentabilite.h"

#include <QtTest>

namespace {

// Hour and minute default to midnight, which the window tests use as exact boundary instants.
QDateTime le(int annee, int mois, int jour, int heure = 0, int minute = 0)
{
    return QDateTime(QDate(annee, mois, jour), QTime(heure, minute));
}

// A quote with its patient; by default won in full, 1 000 € for one hour.
class Q
{
public:
    // Default quote: 100000 cents (1 000 €) quoted and accepted, 60 minutes, no cost. The builder
    // methods below return *this so calls can be chained.
    Q()
    {
        m_ligne.devis.modifier().montantDevis = 100000;
        m_ligne.devis.modifier().montantAccepte = 100000;
        m_ligne.devis.modifier().tempsEstimeMin = 60;
    }
    Q &montant(Centimes v) { m_ligne.devis.modifier().montantDevis = v; return *this; }
    Q &accepte(std::optional<Centimes> v) { m_ligne.devis.modifier().montantAccepte = v; return *this; }
    Q &cout(Centimes v) { m_ligne.devis.modifier().coutElements = v; return *this; }
    Q &minutes(qint64 v) { m_ligne.devis.modifier().tempsEstimeMin = v; return *this; }
    Q &actes(const QString &v) { m_ligne.devis.modifier().actes = v; return *this; }
    Q &rdv(const QDateTime &v) { m_ligne.devis.modifier().dateRdv = v; return *this; }
    Q &naissance(const QDateTime &v) { m_ligne.patient.modifier().dateNaissance = v; return *this; }
    // The implicit conversion lets chained Q() expressions sit directly in QList<LigneDevis>
    // initialisers.
    operator LigneDevis() const { return m_ligne; }

private:
    LigneDevis m_ligne;
};

QStringList cles(const QList<LigneRenta> &lignes)
{
    QStringList r;
    for (const LigneRenta &l : lignes)
        r << l.cle;
    return r;
}

// One quote of that margin per hour (accepted amount for 60 minutes), listing `acte`.
LigneDevis parHeure(const QString &acte, Centimes margeParHeure, qint64 minutes = 60)
{
    // With zero cost the accepted amount is the margin. For example, 300 per hour over 30 minutes
    // gives 300 × 30 / 60 = 150 cents, and integer division truncates when the division is not
    // exact.
    return Q().accepte(margeParHeure * minutes / 60).minutes(minutes).actes(acte);
}

// Four age-band labels for rentaParAge, youngest first.
const std::array<QString, 4> kTranchesAge = {QStringLiteral("<30"), QStringLiteral("30-50"),
                                             QStringLiteral("50-70"), QStringLiteral(">70")};

} // namespace

class TestRentabilite : public QObject
{
    Q_OBJECT

private slots:
    void devisRentables_gagnesAvecTemps();
    void ligneRenta_parHeure_data();
    void ligneRenta_parHeure();
    void rentaParActe_classement();
    void rentaParActe_limite();
    void rentaParActeRentables_sansCopie();
    void rentaParActe_creditParLibelle();
    void actesChronophages_douzePlusLongs();
    void rentaParTranche_quatreLignes();
    void rentaParAge_tranchesAuxLimites();
    void ageDe_data();
    void ageDe();
    void rentaParMoisGroupe_anneesEtMois();
    void periodeDevis_bornes();
    void fenetreAnneesCompletes_data();
    void fenetreAnneesCompletes();
    void moisLesPlusRentables_totauxEtMoyennes();
    void moisLesPlusRentables_horsFenetre();
    void statMoisCalendaire_moyenne_data();
    void statMoisCalendaire_moyenne();
};

// Only quotes with a positive accepted amount and positive time are kept, even one minute ("a").
// Zero, absent, zero-minute and negative-minute quotes are dropped, and input order is kept.
void TestRentabilite::devisRentables_gagnesAvecTemps()
{
    const QList<LigneDevis> lignes = {
        Q().accepte(100000).minutes(1).actes("a"),  Q().accepte(5000).minutes(30).actes("b"),
        Q().accepte(0).minutes(30).actes("c"),      Q().accepte(std::nullopt).minutes(30).actes("d"),
        Q().accepte(100000).minutes(0).actes("e"),  Q().accepte(100000).minutes(-5).actes("f"),
        Q().accepte(200000).minutes(90).actes("g"),
    };
    QStringList gardes;
    for (const LigneDevis &l : devisRentables(lignes))
        gardes << l.devis->actes;
    QCOMPARE(gardes, (QStringList{"a", "b", "g"}));
}

void TestRentabilite::ligneRenta_parHeure_data()
{
    QTest::addColumn<Centimes>("montant");
    QTest::addColumn<Centimes>("cout");
    QTest::addColumn<qint64>("tempsMin");
    QTest::addColumn<std::optional<double>>("attendu");
    QTest::newRow("sans temps") << Centimes(100000) << Centimes(0) << qint64(0) << std::optional<double>();
    // The margin per hour is in euros: (30000 − 10000) cents = 200 € over one hour gives 200, and
    // 300 € over 30 minutes gives 600.
    QTest::newRow("une heure") << Centimes(30000) << Centimes(10000) << qint64(60) << std::optional<double>(200);
    QTest::newRow("trente minutes") << Centimes(30000) << Centimes(0) << qint64(30) << std::optional<double>(600);
    // −3000 cents over 120 minutes gives −15 €/h. Negative time is not rejected and flips the sign
    // (−600), while zero time gives no value.
    QTest::newRow("marge négative") << Centimes(1000) << Centimes(4000) << qint64(120) << std::optional<double>(-15);
    QTest::newRow("temps négatif") << Centimes(30000) << Centimes(0) << qint64(-30) << std::optional<double>(-600);
}

void TestRentabilite::ligneRenta_parHeure()
{
    QFETCH(Centimes, montant);
    QFETCH(Centimes, cout);
    QFETCH(qint64, tempsMin);
    QFETCH(std::optional<double>, attendu);
    // Field order is key, number of quotes, minutes, accepted amount, cost.
    QCOMPARE((LigneRenta{QString(), 1, tempsMin, montant, cout}.parHeure()), attendu);
}

void TestRentabilite::rentaParActe_classement()
{
    // The table functions add up what they are given: a line without time has no margin per
    // hour and ranks as -1, after zero and before anything below -1 per hour.
    const QList<LigneDevis> lignes = {
        parHeure("Perte", -200),       Q().accepte(500000).minutes(0).actes("SansTemps"),
        parHeure("Nul", 0),            parHeure("Faible", 100),
        parHeure("EgalA", 300),        parHeure("Fort", 900),
        parHeure("EgalB", 300),        parHeure("PresqueMoinsUn", -50),
    };
    // Lines are sorted by margin per hour, highest first, and the 300 €/h tie keeps input order.
    // PresqueMoinsUn is −50 cents, i.e. −0.5 €/h, so it sits above SansTemps's −1. Perte is −2
    // €/h, so it sits below.
    QCOMPARE(cles(rentaParActe(lignes)),
             (QStringList{"Fort", "EgalA", "EgalB", "Faible", "Nul", "PresqueMoinsUn", "SansTemps", "Perte"}));
}

void TestRentabilite::rentaParActe_limite()
{
    QList<LigneDevis> lignes;
    // Margins run from 1000 down to 986 per hour. Zero-padded names ("Acte 00"…"Acte 14") make the
    // rank easy to read: with the default limit of 12, "Acte 11" is the last line kept.
    for (int i = 0; i < 15; ++i)
        lignes << parHeure(QStringLiteral("Acte %1").arg(i, 2, 10, QLatin1Char('0')), 1000 - i);
    const QList<LigneRenta> douze = rentaParActe(lignes);
    QCOMPARE(douze.size(), 12);
    QCOMPARE(douze.last().cle, QStringLiteral("Acte 11"));
    // nullopt means no limit, and a limit of 0 gives an empty table.
    QCOMPARE(rentaParActe(lignes, std::nullopt).size(), 15);
    QCOMPARE(rentaParActe(lignes, 3).size(), 3);
    QCOMPARE(rentaParActe(lignes, 0).size(), 0);
    QCOMPARE(rentaParActe({}).size(), 0);
}

void TestRentabilite::rentaParActeRentables_sansCopie()
{
    const QList<LigneDevis> lignes = {
        Q().actes("Implant"), Q().accepte(0).actes("Implant"), Q().accepte(std::nullopt).actes("Couronne"),
        Q().minutes(0).actes("Couronne"), Q().accepte(50000).minutes(30).actes("Couronne;Implant"),
        Q().minutes(1).actes("Composite"),
    };
    // rentaParActeRentables gives the same result as filtering with devisRentables and then
    // aggregating, with and without a limit.
    QCOMPARE(rentaParActeRentables(lignes, std::nullopt), rentaParActe(devisRentables(lignes), std::nullopt));
    QCOMPARE(rentaParActeRentables(lignes, 1), rentaParActe(devisRentables(lignes), 1));

    // The profitability view picks the profitable quotes by address instead of copying them: every
    // table must come out as from the copies.
    QList<LigneDevis> datees = lignes;
    for (qsizetype i = 0; i < datees.size(); ++i)
        datees[i].devis.modifier().dateRdv = le(2021 + int(i % 3), 1 + int(i * 5 % 12), 10);
    // This adds a birth date and an early appointment, so the age and window tables have data.
    datees.append(Q().rdv(le(2020, 2, 3)).naissance(le(1950, 6, 1)).actes("Implant"));
    const QList<LigneDevis> copies = devisRentables(datees);
    // The pointers refer into datees, which is not touched again while choisies is used.
    std::vector<const LigneDevis *> adresses;
    for (const LigneDevis &l : datees) {
        if (estRentable(l.devis))
            adresses.push_back(&l);
    }
    const SelectionDevis choisies(std::move(adresses));
    // The equal sizes tie estRentable per quote to the filter in devisRentables.
    QCOMPARE(choisies.size(), copies.size());
    QCOMPARE(rentaParActe(choisies, std::nullopt), rentaParActe(copies, std::nullopt));
    QCOMPARE(actesChronophages(choisies), actesChronophages(copies));
    QCOMPARE(rentaParTranche(choisies), rentaParTranche(copies));
    // 1 January 2024 is the reference date for ages. "?" is the label for quotes without a birth
    // date.
    QCOMPARE(rentaParAge(choisies, QDate(2024, 1, 1), kTranchesAge, "?"), rentaParAge(copies, QDate(2024, 1, 1), kTranchesAge, "?"));
    QCOMPARE(rentaParMoisGroupe(choisies, QLocale::c()), rentaParMoisGroupe(copies, QLocale::c()));
    QCOMPARE(::fenetreAnneesCompletes(choisies), ::fenetreAnneesCompletes(copies));
    QCOMPARE(moisLesPlusRentables(choisies), moisLesPlusRentables(copies));
}

void TestRentabilite::rentaParActe_creditParLibelle()
{
    const QList<LigneDevis> lignes = {
        Q().accepte(90000).cout(30000).minutes(90).actes("Implant;Sinus-lift; Implant ;"),
        Q().accepte(10000).cout(0).minutes(30).actes("Sinus-lift"),
    };
    // Labels are split on ';', trimmed, and empty ones dropped. Implant appears twice in the first
    // quote, giving 2 × 90000 = 180000, 2 × 90 = 180 minutes and 2 × 30000 cost. Sinus-lift gives
    // 90000 + 10000 and 90 + 30 minutes.
    const QList<LigneRenta> r = rentaParActe(lignes, std::nullopt);
    // A quote counts in full in each of its procedures, twice for a procedure listed twice:
    // Implant 1 200 € over 3 h (400 €/h), Sinus-lift 700 € over 2 h (350 €/h).
    QCOMPARE(r, (QList<LigneRenta>{{"Implant", 2, 180, 180000, 60000}, {"Sinus-lift", 2, 120, 100000, 30000}}));
}

void TestRentabilite::actesChronophages_douzePlusLongs()
{
    QList<LigneDevis> lignes;
    // Times cycle 10, 20, 30, 40, 50 minutes, and each quote has its own procedure name.
    for (int i = 0; i < 14; ++i)
        lignes << Q().minutes(10 + (i % 5) * 10).actes(QStringLiteral("A%1").arg(i));
    const QList<LigneRenta> r = actesChronophages(lignes);
    QCOMPARE(r.size(), 12);
    // 50 minutes: A4 and A9; then 40: A3, A8, A13; ties keep their first appearance.
    QCOMPARE(cles(r.mid(0, 5)), (QStringList{"A4", "A9", "A3", "A8", "A13"}));
    // 2 quotes at 50 minutes, then 3 each at 40, 30 and 20, fill 11 places. A0 is the first of the
    // 10-minute quotes, so it takes the twelfth place.
    QCOMPARE(r.last().cle, QStringLiteral("A0"));
    QCOMPARE(r.last().tempsMin, 10);
}

void TestRentabilite::rentaParTranche_quatreLignes()
{
    const QStringList libelles = {QStringLiteral("0–1000 €"), QStringLiteral("1000–2500 €"),
                                  QStringLiteral("2500–5000 €"), QStringLiteral("> 5000 €")};
    // Unlike rentaParAge, empty input still gives all four bands, each at zero.
    const QList<LigneRenta> vide = rentaParTranche({});
    QCOMPARE(cles(vide), libelles);
    for (const LigneRenta &l : vide)
        QCOMPARE(l, (LigneRenta{l.cle, 0, 0, 0, 0}));

    // The band comes from the quoted amount; the sums use the accepted amount. 99999 falls in the
    // first band, while 100000 and 249999 fall in the second, totalling 349999 over 20 + 40
    // minutes. 500000 (exactly 5000 €) falls in the last band, and 2500–5000 € stays empty.
    const QList<LigneRenta> r = rentaParTranche({
        Q().montant(99999).accepte(90000).minutes(10),
        Q().montant(100000).accepte(100000).minutes(20),
        Q().montant(500000).accepte(400000).cout(5000).minutes(30),
        Q().montant(249999).accepte(249999).minutes(40),
    });
    QCOMPARE(cles(r), libelles);
    QCOMPARE(r[0], (LigneRenta{libelles[0], 1, 10, 90000, 0}));
    QCOMPARE(r[1], (LigneRenta{libelles[1], 2, 60, 349999, 0}));
    QCOMPARE(r[2], (LigneRenta{libelles[2], 0, 0, 0, 0}));
    QCOMPARE(r[3], (LigneRenta{libelles[3], 1, 30, 400000, 5000}));
}

void TestRentabilite::rentaParAge_tranchesAuxLimites()
{
    // Empty input gives no lines at all.
    QVERIFY(rentaParAge({}, QDate(2026, 6, 15), kTranchesAge, QStringLiteral("?")).isEmpty());

    const QDate reference(2026, 6, 15);
    // ne(age, d) gives a birth date exactly `age` years before the reference, moved d days later.
    // Ages are measured at the reference date.
    auto ne = [&](int age, int decalageJours = 0) {
        return Q().naissance(QDateTime(reference.addYears(-age).addDays(decalageJours), QTime(0, 0)));
    };
    // <30 takes the ones aged 29 and −1. 30-50 takes 30 and 49, 50-70 takes 50 and 69, and >70
    // takes 70. The quote without a birth date goes to "?". Each band includes its lower bound.
    const QList<LigneDevis> lignes = {
        ne(70), ne(30, 1), // 29 until tomorrow
        ne(30), Q(), ne(49), ne(50), ne(69), ne(-1), // born after the reference: youngest band
    };
    const QList<LigneRenta> r = rentaParAge(lignes, reference, kTranchesAge, QStringLiteral("?"));
    QCOMPARE(cles(r), (QStringList{"<30", "30-50", "50-70", ">70", "?"}));
    QList<qint64> nombres;
    for (const LigneRenta &l : r)
        nombres << l.nombre;
    QCOMPARE(nombres, (QList<qint64>{2, 2, 2, 1, 1}));

    // Bands without quotes have no line; the order stays that of the labels.
    const QList<LigneRenta> deux = rentaParAge({Q(), ne(75), ne(31)}, reference, kTranchesAge, "?");
    QCOMPARE(cles(deux), (QStringList{"30-50", ">70", "?"}));
}

void TestRentabilite::ageDe_data()
{
    QTest::addColumn<std::optional<QDateTime>>("naissance");
    QTest::addColumn<QDate>("reference");
    QTest::addColumn<std::optional<int>>("age");
    using N = std::optional<QDateTime>;
    QTest::newRow("sans date") << N() << QDate(2026, 6, 15) << std::optional<int>();
    // A birth at 23:00 still counts as 40 on the birthday, because only the date part matters.
    QTest::newRow("jour anniversaire") << N(le(1986, 6, 15, 23, 0)) << QDate(2026, 6, 15) << std::optional<int>(40);
    QTest::newRow("veille") << N(le(1986, 6, 15)) << QDate(2026, 6, 14) << std::optional<int>(39);
    QTest::newRow("mois précédent") << N(le(1986, 7, 1)) << QDate(2026, 6, 30) << std::optional<int>(39);
    // A 29 February birthday is reached on 1 March in non-leap years and on 29 February in leap
    // years.
    QTest::newRow("29 février, 28 février") << N(le(2000, 2, 29)) << QDate(2025, 2, 28) << std::optional<int>(24);
    QTest::newRow("29 février, 1er mars") << N(le(2000, 2, 29)) << QDate(2025, 3, 1) << std::optional<int>(25);
    QTest::newRow("29 février bissextile") << N(le(2000, 2, 29)) << QDate(2024, 2, 29) << std::optional<int>(24);
}

void TestRentabilite::ageDe()
{
    QFETCH(std::optional<QDateTime>, naissance);
    QFETCH(QDate, reference);
    QFETCH(std::optional<int>, age);
    // The slot's name hides the free function, hence the :: qualifier.
    QCOMPARE(::ageDe(naissance, reference), age);
}

void TestRentabilite::rentaParMoisGroupe_anneesEtMois()
{
    const QList<LigneDevis> lignes = {
        Q().accepte(1000).minutes(10).rdv(le(2024, 3, 31, 23, 59)),
        Q().accepte(2000).minutes(20).rdv(le(2025, 1, 1)),
        Q().accepte(4000).cout(500).minutes(30).rdv(le(2024, 12, 2)),
        Q().accepte(8000).minutes(40), // no appointment: left out
        Q().accepte(16000).minutes(50).rdv(le(2024, 3, 1)),
    };
    // Years come newest first, and months within a year newest first. The two March quotes merge
    // into 1000 + 16000 = 17000 over 10 + 50 = 60 minutes, and the undated quote is left out.
    const QList<AnneeRenta> r = rentaParMoisGroupe(lignes, QLocale(QLocale::English));
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].annee, 2025);
    QCOMPARE(r[0].mois, (QList<LigneRenta>{{"January", 1, 20, 2000, 0}}));
    QCOMPARE(r[1].annee, 2024);
    QCOMPARE(r[1].mois, (QList<LigneRenta>{{"December", 1, 30, 4000, 500}, {"March", 2, 60, 17000, 0}}));
    // numerosMois lists the month numbers in the same order as mois.
    QCOMPARE(r[1].numerosMois, (QList<int>{12, 3}));

    const QList<AnneeRenta> fr = rentaParMoisGroupe(lignes, QLocale(QLocale::French));
    // Month names come from the given locale and start with a capital.
    QCOMPARE(cles(fr[1].mois), (QStringList{QStringLiteral("Décembre"), QStringLiteral("Mars")}));
    QVERIFY(rentaParMoisGroupe({}, QLocale(QLocale::English)).isEmpty());
}

void TestRentabilite::periodeDevis_bornes()
{
    // A period needs at least one dated quote.
    QVERIFY(!periodeDevis({}));
    QVERIFY(!periodeDevis({Q()}));
    const QList<LigneDevis> lignes = {Q().rdv(le(2024, 5, 1, 10)), Q(),
                                      Q().rdv(le(2022, 1, 3, 9)), Q().rdv(le(2024, 5, 1, 11)),
                                      Q().rdv(le(2023, 7, 7))};
    // The earliest and latest appointments are compared as full date-times, so 11:00 wins over
    // 10:00 on the same day. Undated quotes are ignored.
    QCOMPARE(periodeDevis(lignes), std::optional<BornesRdv>(BornesRdv{le(2022, 1, 3, 9), le(2024, 5, 1, 11)}));
}

void TestRentabilite::fenetreAnneesCompletes_data()
{
    QTest::addColumn<QDateTime>("premier");
    QTest::addColumn<QDateTime>("dernier");
    QTest::addColumn<std::optional<FenetreAnnees>>("attendu");
    using F = std::optional<FenetreAnnees>;
    // The window starts at midnight on the first day of the month after the first appointment, or
    // on that day itself when it is the 1st. It ends at midnight on the last day of the latest
    // whole year that is not after the last appointment. For example, 15 March 2021 starts the
    // window on 1 April 2021.
    QTest::newRow("trois années") << le(2021, 3, 15) << le(2024, 4, 2)
                                  << F(FenetreAnnees{le(2021, 4, 1), le(2024, 3, 31), 3});
    QTest::newRow("presque un an") << le(2021, 3, 15) << le(2022, 3, 30) << F();
    QTest::newRow("débute un 1er janvier") << le(2022, 1, 1, 16, 0) << le(2023, 6, 1)
                                           << F(FenetreAnnees{le(2022, 1, 1), le(2022, 12, 31), 1});
    QTest::newRow("décembre passe à janvier") << le(2021, 12, 2) << le(2023, 1, 1)
                                              << F(FenetreAnnees{le(2022, 1, 1), le(2022, 12, 31), 1});
    // An end instant equal to the last appointment is allowed, while one minute short gives no
    // window.
    QTest::newRow("dernier jour à minuit") << le(2021, 3, 15) << le(2022, 3, 31)
                                           << F(FenetreAnnees{le(2021, 4, 1), le(2022, 3, 31), 1});
    QTest::newRow("une minute avant") << le(2021, 3, 15) << le(2022, 3, 30, 23, 59) << F();
    QTest::newRow("fin de février bissextile") << le(2023, 3, 1) << le(2024, 2, 29)
                                               << F(FenetreAnnees{le(2023, 3, 1), le(2024, 2, 29), 1});
    QTest::newRow("une seule date") << le(2024, 1, 1) << le(2024, 1, 1) << F();
}

void TestRentabilite::fenetreAnneesCompletes()
{
    QFETCH(QDateTime, premier);
    QFETCH(QDateTime, dernier);
    QFETCH(std::optional<FenetreAnnees>, attendu);
    // The extreme dates come from the dated quotes whatever their position, and the undated quote
    // is ignored.
    QCOMPARE(::fenetreAnneesCompletes({Q().rdv(dernier), Q(), Q().rdv(premier)}), attendu);
    QVERIFY(!::fenetreAnneesCompletes({}));
}

void TestRentabilite::moisLesPlusRentables_totauxEtMoyennes()
{
    // No full year means no table: January to November 2024 gives nothing.
    QVERIFY(moisLesPlusRentables({}).isEmpty());
    QVERIFY(moisLesPlusRentables({Q().rdv(le(2024, 1, 1)), Q().rdv(le(2024, 11, 1))}).isEmpty());

    // Window 1 April 2021 - 31 March 2023: two years.
    const QList<LigneDevis> lignes = {
        Q().accepte(0).rdv(le(2021, 3, 15)),                      // before the window
        Q().accepte(10000).cout(2500).rdv(le(2021, 4, 1)),     // first instant
        Q().accepte(20001).rdv(le(2022, 4, 30, 18)),
        Q().accepte(std::nullopt).cout(700).rdv(le(2022, 7, 14)),        // an absent amount adds 0
        Q().accepte(5000).rdv(le(2023, 3, 31)),                   // last instant
        Q().accepte(9000).rdv(le(2023, 3, 31, 9)),                // after fin (00:00)
        Q().accepte(1).rdv(le(2023, 4, 20)),
    };
    // The window runs from 1 April 2021 to 31 March 2023 at 00:00, which is two years. Index m
    // holds month m + 1.
    const QList<StatMoisCalendaire> r = moisLesPlusRentables(lignes);
    QCOMPARE(r.size(), 12);
    for (int m = 0; m < 12; ++m) {
        QCOMPARE(r[m].mois, m + 1);
        QCOMPARE(r[m].nbAnnees, 2);
    }
    // April's total is (10000 − 2500) + 20001 = 27501: accepted amount minus cost. July's is 0 −
    // 700. March keeps only the 5000 at midnight, because the 09:00 quote falls after the window's
    // end.
    QCOMPARE(r[3].total, 27501);
    QCOMPARE(r[3].moyenne(), 13751); // 13 750.5 rounds away from zero
    QCOMPARE(r[6].total, -700);
    QCOMPARE(r[6].moyenne(), -350);
    QCOMPARE(r[2].total, 5000);
    QCOMPARE(r[0].total, 0);
}

void TestRentabilite::moisLesPlusRentables_horsFenetre()
{
    // A window of exactly one year, the only won quotes outside it.
    const QList<LigneDevis> lignes = {
        Q().accepte(0).rdv(le(2021, 1, 1)),
        Q().accepte(0).rdv(le(2021, 12, 31)),
        Q().accepte(5000).rdv(le(2021, 12, 31, 12)),
    };
    // The window ends on 31 December 2021 at 00:00, so the 12:00 quote is outside it and every
    // total is 0.
    const QList<StatMoisCalendaire> r = moisLesPlusRentables(lignes);
    QCOMPARE(r.size(), 12);
    for (const StatMoisCalendaire &m : r) {
        QCOMPARE(m.total, 0);
        QCOMPARE(m.moyenne(), m.total);
    }
}

void TestRentabilite::statMoisCalendaire_moyenne_data()
{
    QTest::addColumn<Centimes>("total");
    QTest::addColumn<int>("nbAnnees");
    QTest::addColumn<Centimes>("moyenne");
    // The average is total ÷ years, rounded half away from zero: 5/2 → 3, −5/2 → −3, 10/3 → 3,
    // −11/3 → −4. Zero years gives 0.
    QTest::newRow("une année") << Centimes(12345) << 1 << Centimes(12345);
    QTest::newRow("moitié positive") << Centimes(5) << 2 << Centimes(3);
    QTest::newRow("moitié négative") << Centimes(-5) << 2 << Centimes(-3);
    QTest::newRow("sous la moitié") << Centimes(10) << 3 << Centimes(3);
    QTest::newRow("au-dessus de la moitié") << Centimes(-11) << 3 << Centimes(-4);
    QTest::newRow("aucune année") << Centimes(500) << 0 << Centimes(0);
}

void TestRentabilite::statMoisCalendaire_moyenne()
{
    QFETCH(Centimes, total);
    QFETCH(int, nbAnnees);
    QFETCH(Centimes, moyenne);
    // Field order is month, total, number of years.
    QCOMPARE((StatMoisCalendaire{1, total, nbAnnees}.moyenne()), moyenne);
}

QTEST_GUILESS_MAIN(TestRentabilite)
#include "tst_rentabilite.moc"
