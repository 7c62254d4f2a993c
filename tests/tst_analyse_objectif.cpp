// The objective analysis panel, its levers and the four steering comments.
#include "l10n/app_localizations.h"
#include "services/analyse_objectif.h"
#include "services/decision_objectif.h"
#include "services/format.h"
#include "services/pilotage.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Fixed instant handed to every analysis and comment call, so results never depend on when the
// test runs.
const QDateTime kMaintenant(QDate(2026, 6, 15), QTime(10, 30));
// U+202F narrow no-break space, the digit-group separator the formatters put in amounts; e()
// writes it where expected strings have '_'.
const QChar kFine(0x202F);

// English catalogue for most checks; keys are compared language-free, but text searches such as
// "profitability: -" rely on the English wording.
const AppLocalizations &en()
{
    return lookupAppLocalizations(QStringLiteral("en"));
}

QString e(const char *texte)
{
    // Lets expectations be typed readably: e("10_500") becomes the digits with a narrow no-break
    // space between the groups, as the formatter writes them.
    return QString::fromUtf8(texte).replace(QLatin1Char('_'), kFine);
}

// A practice early in the year whose previous year brought 10 000 €: the objective is judged
// against that year.
StatsPilotage anDernier(Centimes objectif)
{
    // Builds the stats of a practice with only last year's figures and the objective under test;
    // the projection here is deliberately small.
    StatsPilotage s;
    s.objectif = objectif;
    // Amounts are in centimes: 1000000 is 10 000 €; margin 6 000 € over 120 h gives 600000 / 120 =
    // 5000 centimes, i.e. 50 €/h.
    s.realiseAnDernier = 1000000;
    s.margeAnDernier = 600000;
    s.tempsAnDernierMin = 60 * 120; // 120 h: 50 €/h, 10 h a month
    s.tauxAnDernier = 0.5;
    // avancementAnnee 0.1 stays below the 0.25 from which the current year's diagnostic and
    // projection count, so the objective is judged against last year.
    s.avancementAnnee = 0.1;
    s.moisEcoules = 1.2;
    s.moisRestants = 10.8;
    s.projectionAnnee = 300000;
    s.caAnnuelAttendu = 100000;
    return s;
}

SimulationObjectif simulation(double r, std::optional<double> taux, std::optional<double> renta, double heures,
                              bool surProjection = false)
{
    // Simulation over a 10 000 € base where r is objective ÷ base; e.g. r = 1.2 gives objectif 1
    // 200 000 centimes and croissance 0.2.
    SimulationObjectif sim;
    sim.anneeReference = 2025;
    sim.montantBase = 1000000;
    // llround because base × r is rarely whole, e.g. 1.21 × (1 + x) in the extra-time rows.
    sim.objectif = Centimes(std::llround(1000000 * r));
    sim.facteurObjectif = r;
    sim.croissance = r - 1;
    sim.taux = taux;
    sim.rentaHoraire = renta;
    sim.heuresParMois = heures;
    // 6.5 months is the rest of the year when working on the projection; otherwise the levers are
    // spread over a full 12-month year.
    sim.moisPeriode = surProjection ? 6.5 : 12;
    sim.surProjection = surProjection;
    return sim;
}

QStringList cles(const QList<ElementAnalyse> &elements)
{
    // Keys of every piece of every element, in panel order; tauxSeul compares this list exactly,
    // so order and extra pieces matter there.
    QStringList resultat;
    for (const ElementAnalyse &e : elements) {
        for (const TexteCatalogue &m : e.morceaux)
            resultat.append(m.cle);
    }
    return resultat;
}

const ElementAnalyse *trouver(const QList<ElementAnalyse> &elements, const QString &prefixe)
{
    // Matches only on an element's first piece, so a key that appears later in an element is not
    // found; the pointer is valid while the caller's list lives.
    for (const ElementAnalyse &e : elements) {
        if (!e.morceaux.isEmpty() && e.morceaux.first().cle.startsWith(prefixe))
            return &e;
    }
    // Null when no element starts with the prefix; callers use this both to require and to forbid
    // a line.
    return nullptr;
}

QString cleVerdict(const QList<ElementAnalyse> &elements)
{
    // Takes the first verdict element and its first piece's key; an empty result makes the
    // callers' contains and regex checks fail.
    for (const ElementAnalyse &e : elements) {
        if (e.genre == GenreElementAnalyse::verdict)
            return e.morceaux.first().cle;
    }
    return {};
}

// The whole-euro value of an amount as written ("12 345 €").
qint64 euros(const QString &montant)
{
    // Strips the narrow space, the no-break space and the euro sign, then parses: "12 345 €" gives
    // 12345. A minus sign is kept; toLongLong yields 0 for text it cannot parse.
    QString chiffres = montant;
    chiffres.remove(kFine).remove(QChar(0x00A0)).remove(QChar(0x20AC));
    return chiffres.toLongLong();
}

} // namespace

// Each private slot is one Qt Test function; a slot ending in _data supplies its rows, read back
// with QFETCH or compared with QTEST.
class TestAnalyseObjectif : public QObject
{
    Q_OBJECT

private slots:
    void decision_data();
    void decision();
    void decision_panneauSansContradiction_data();
    void decision_panneauSansContradiction();
    void finDAnnee_moisRestants();
    void formes_data();
    void formes();
    void verdict_seuils_data();
    void verdict_seuils();
    void suggestionHausse();
    void sansObjectifNiBase();
    void leviers_tauxExtremes_data();
    void leviers_tauxExtremes();
    void tauxSeul_data();
    void tauxSeul();
    void leviers_tempsSupplementaire_data();
    void leviers_tempsSupplementaire();
    void leviers_heuresParJour_data();
    void leviers_heuresParJour();
    void leviers_margeNegative();
    void decomposition_totalEgalSommeDesApports();
    void projectionEcartee_diagnosticEtTotal();
    void avantLePremierTrimestre_niDiagnosticNiReste();
    void sansTempsRenseigne_tauxSeul();
    void sansAnneeAnterieure_pasDAlerteRecord();
    void alerteRecord_enTete();
    void horsDatteinte_projectionAuDessus();
    void commentaireObjectif_data();
    void commentaireObjectif();
    void commentaireReste_data();
    void commentaireReste();
    void commentairePrevision_data();
    void commentairePrevision();
    void commentaires_drapeaux();
    void pratiquesGenerees_phrasesCoherentes();
};

// The one decision, over objective ÷ projection, objective ÷ last year and the month (mid-month):
// verdict, alert, tone and levers.
void TestAnalyseObjectif::decision_data()
{
    // Ratios of the objective to the projection and to last year, plus a whole month; decision()
    // turns the month into mid-month remaining months and projection reliability.
    QTest::addColumn<double>("surProjection");
    QTest::addColumn<double>("surAnDernier");
    QTest::addColumn<int>("mois");
    QTest::addColumn<HorizonObjectif>("horizon");
    QTest::addColumn<VerdictObjectif>("niveau");
    QTest::addColumn<AlerteObjectif>("alerte");
    QTest::addColumn<TonObjectif>("ton");
    QTest::addColumn<LeviersObjectif>("leviers");
    using H = HorizonObjectif;
    using V = VerdictObjectif;
    using A = AlerteObjectif;
    using T = TonObjectif;
    using L = LeviersObjectif;
    // Covered by the projection, whatever last year says.
    QTest::newRow("couvert, juin") << 0.95 << 1.6 << 6 << H::atteint << V::viserPlusHaut << A::aucune << T::normal << L::aucun;
    // A ratio of exactly 1.0 still counts as covered, whatever the month.
    QTest::newRow("couvert, décembre") << 1.0 << 1.2 << 12 << H::atteint << V::viserPlusHaut << A::aucune << T::normal << L::aucun;
    // Before the quarter the projection does not count yet: last year does.
    QTest::newRow("février, +10 % sur l'an dernier") << 1.4 << 1.10 << 2 << H::cetteAnnee << V::realiste << A::aucune << T::normal << L::anneePleine;
    // In February the projection ratio is ignored: 1.10, 1.30 and 1.60 over last year give
    // realiste, exigeant and tresAmbitieux, the last one pushed to later.
    QTest::newRow("février, +30 %") << 1.4 << 1.30 << 2 << H::cetteAnnee << V::exigeant << A::aucune << T::exigeant << L::anneePleine;
    QTest::newRow("février, +60 %") << 1.4 << 1.60 << 2 << H::plusTard << V::tresAmbitieux << A::aucune << T::exigeant << L::anneePleine;
    QTest::newRow("février, ×3") << 3.2 << 3.0 << 2 << H::plusTard << V::tresAmbitieux << A::aucune << T::exigeant << L::anneePleine;
    // After it, the rest of the year must make up O ÷ P − 1 in the months left.
    QTest::newRow("juin, 3 % sous l'objectif") << 1.03 << 1.0 << 6 << H::cetteAnnee << V::realiste << A::aucune << T::normal << L::resteAnnee;
    // In June (6.5 months left) a 12 % gap is ambitieux, 16 % exigeant, and 20 % no longer fits
    // the year.
    QTest::newRow("juin, 12 % sous l'objectif") << 1.12 << 1.0 << 6 << H::cetteAnnee << V::ambitieux << A::aucune << T::normal << L::resteAnnee;
    QTest::newRow("juin, 16 % sous l'objectif") << 1.16 << 1.0 << 6 << H::cetteAnnee << V::exigeant << A::aucune << T::exigeant << L::resteAnnee;
    QTest::newRow("juin, 20 % : l'an prochain") << 1.20 << 1.05 << 6 << H::plusTard << V::viserPlusHaut << A::horsAnnee << T::horsDatteinte << L::anneePleine;
    QTest::newRow("octobre, 3 %") << 1.03 << 0.9 << 10 << H::cetteAnnee << V::realiste << A::aucune << T::normal << L::resteAnnee;
    // The same 3 % gap that is realiste in October becomes ambitieux in November, with 1.5 months
    // left instead of 2.5.
    QTest::newRow("novembre, 3 %") << 1.03 << 0.9 << 11 << H::cetteAnnee << V::ambitieux << A::aucune << T::normal << L::resteAnnee;
    QTest::newRow("novembre, 5 % : l'an prochain") << 1.05 << 0.9 << 11 << H::plusTard << V::viserPlusHaut << A::horsAnnee << T::horsDatteinte << L::anneePleine;
    // In December a 1 % gap is still for this year, while 2 % moves to later with the horsAnnee
    // alert.
    QTest::newRow("décembre, 1 %") << 1.01 << 1.2 << 12 << H::cetteAnnee << V::ambitieux << A::aucune << T::normal << L::resteAnnee;
    QTest::newRow("décembre, 2 % : l'an prochain") << 1.02 << 1.2 << 12 << H::plusTard << V::viserPlusHaut << A::horsAnnee << T::horsDatteinte << L::anneePleine;
    // The demonstration practice on 17 December: 200 000 € against 128 100 € projected and 188 206 € last year.
    QTest::newRow("décembre, +6 % sur l'an dernier") << 1.561 << 1.063 << 12 << H::plusTard << V::realiste << A::horsAnnee << T::horsDatteinte << L::anneePleine;
    // For objectives moved to later, the level comes from last year: 1.063 realiste, 1.3 exigeant,
    // 1.8 tresAmbitieux.
    QTest::newRow("décembre, +30 %") << 1.9 << 1.3 << 12 << H::plusTard << V::exigeant << A::horsAnnee << T::horsDatteinte << L::anneePleine;
    QTest::newRow("décembre, +80 %") << 2.4 << 1.8 << 12 << H::plusTard << V::tresAmbitieux << A::horsAnnee << T::horsDatteinte << L::anneePleine;
    QTest::newRow("septembre, ×3") << 3.5 << 3.0 << 9 << H::plusTard << V::tresAmbitieux << A::horsAnnee << T::horsDatteinte << L::anneePleine;
}

void TestAnalyseObjectif::decision()
{
    // Only the three input columns are fetched; the expected columns are read by QTEST.
    QFETCH(double, surProjection);
    QFETCH(double, surAnDernier);
    QFETCH(int, mois);
    EntreeDecisionObjectif e;
    e.surProjection = surProjection;
    e.surAnDernier = surAnDernier;
    // Mid-month: month 6 leaves 12 − 6 + 0.5 = 6.5 months, month 12 leaves 0.5.
    e.moisRestants = 12 - mois + 0.5;
    // The projection counts from April, matching the "before the quarter" rows.
    e.projectionFiable = mois >= 4;
    const std::optional<DecisionObjectif> d = deciderObjectif(e);
    // Every row expects a decision; the optional is dereferenced after this.
    QVERIFY(d);
    QTEST(d->horizon, "horizon");
    QTEST(d->niveau, "niveau");
    QTEST(d->alerte, "alerte");
    QTEST(d->ton, "ton");
    QTEST(d->leviers, "leviers");

    // The hours the practice works decide too: a rest of year beyond 7 h a day is for later,
    // a full year beyond 14 h a day is out of reach.
    e.resteHorsDePortee = true;
    // Only a rest-of-year plan can be pushed back by the hours flag; rows already on full-year
    // levers are skipped.
    if (d->leviers == LeviersObjectif::resteAnnee)
        QCOMPARE(deciderObjectif(e)->horizon, HorizonObjectif::plusTard);
    // Both flags are now set, so any row not already covered must come out horsDePortee.
    e.anneePleineIrrealiste = true;
    if (d->horizon != HorizonObjectif::atteint)
        QCOMPARE(deciderObjectif(e)->horizon, HorizonObjectif::horsDePortee);
    // A record far below shows its alert only for an objective that is not for this year.
    e = {};
    // Rebuilt from scratch so neither hours flag carries over; surRecord 1.6 is the only addition.
    e.surProjection = surProjection;
    e.surAnDernier = surAnDernier;
    e.surRecord = 1.6;
    e.moisRestants = 12 - mois + 0.5;
    e.projectionFiable = mois >= 4;
    // The record alert is expected exactly for rows whose plain decision was plusTard or
    // horsDePortee; e.g. "juin, 20 %" gets record in place of horsAnnee, "juin, 3 %" does not.
    const bool pourPlusTard = d->horizon == HorizonObjectif::plusTard || d->horizon == HorizonObjectif::horsDePortee;
    QCOMPARE(deciderObjectif(e)->alerte == AlerteObjectif::record, pourPlusTard);
}

void TestAnalyseObjectif::decision_panneauSansContradiction_data()
{
    // verdict is a regex alternation anchored at the key's start, so numbered variants match; an
    // empty alerte means neither alert key may appear.
    QTest::addColumn<Centimes>("objectif");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("alerte");
    QTest::addColumn<bool>("horsDatteinte");
    // 125 000 € against a projection of 128 100 € is already covered, hence the raise verdict and
    // no alert.
    QTest::newRow("à portée") << Centimes(12500000) << "objVerdictViserHaut" << "" << false;
    QTest::newRow("l'an prochain") << Centimes(20000000) << "objVerdictAnneeSuivante" << "objAlerteHorsAnnee" << true;
    QTest::newRow("trois fois l'an dernier") << Centimes(60000000) << "objVerdictTresAmbitieux1|objVerdictAudacieux|objTempsIrrealiste" << "objAlerteRecord" << true;
    QTest::newRow("plus tard") << Centimes(30000000) << "objVerdictTresAmbitieux1|objVerdictAudacieux|objTempsIrrealiste" << "objAlerteRecord" << true;
    // 1 500 000 € is about eight times last year's 188 206 €, the only row read as impossible.
    QTest::newRow("hors de portée") << Centimes(150000000) << "objObjectifImpossible" << "objAlerteRecord" << true;
}

// The demonstration practice's figures on 17 December: the panel and the comments follow one decision.
void TestAnalyseObjectif::decision_panneauSansContradiction()
{
    QFETCH(Centimes, objectif);
    QFETCH(QString, verdict);
    QFETCH(QString, alerte);
    QFETCH(bool, horsDatteinte);
    const QDateTime decembre(QDate(2026, 12, 17), QTime(18, 0));
    StatsPilotage s;
    s.objectif = objectif;
    // Last year and the record are the same 188 206 €; with 0.45 months left, the year has 110 000
    // € done and a projection of 128 100 €.
    s.realiseAnDernier = 18820600;
    s.margeAnDernier = 12000000;
    s.tempsAnDernierMin = 60 * 900;
    s.tauxAnDernier = 0.57;
    s.tauxAnnee = 0.7;
    s.montantRecord = 18820600;
    s.anneeRecord = 2025;
    s.realiseAnnee = 11000000;
    s.caAttendu = 1000000;
    s.caAnnuelAttendu = 12000000;
    s.projectionAnnee = 12810000;
    s.margeAnnee = 7000000;
    s.tempsAnneeMin = 60 * 600;
    s.rentaHoraireAnnee = 116;
    s.moisEcoules = 11.55;
    s.moisRestants = 0.45;
    s.avancementAnnee = 0.96;
    // The projection is passed separately from the stats; here it is the same value.
    const QList<ElementAnalyse> panneau = analyserObjectif(en(), objectif, s.projectionAnnee, s, decembre);
    // The failure message prints the actual verdict key.
    QVERIFY2(QRegularExpression("^(" + verdict + ")").match(cleVerdict(panneau)).hasMatch(), qPrintable(cleVerdict(panneau)));
    const QStringList c = cles(panneau);
    // Either alert appears exactly when one is expected, and then it must be the expected one.
    QCOMPARE(c.contains("objAlerteHorsAnnee") || c.contains("objAlerteRecord"), !alerte.isEmpty());
    if (!alerte.isEmpty())
        QVERIFY(c.contains(alerte));
    // Nothing reads "impossible" unless the verdict does, and no title speaks of December to December.
    if (!verdict.startsWith("objObjectifImpossible"))
        QVERIFY(!c.contains("objComboTempsImpossible"));
    // With under one month left, no key ends in "Restant": the rest-of-year titles are dropped.
    QVERIFY(c.filter(QRegularExpression("Restant$")).isEmpty());
    // The out-of-reach flag, the panel and the forecast comment must agree on the same figures.
    QCOMPARE(objHorsDatteinte(s, decembre), horsDatteinte);
    const CommentairesPilotage com = commenterPilotage(en(), s, decembre);
    // prevision is dereferenced: a forecast comment is expected for these stats.
    QCOMPARE(com.prevision->cle.contains("HorsDatteinte"), horsDatteinte);
}

// In mid-December, what remains is not spread over "half a month", and no lever title runs "from
// December to December".
void TestAnalyseObjectif::finDAnnee_moisRestants()
{
    StatsPilotage s;
    s.resteAFaire = 1000000;
    s.moisRestants = 0.45;
    // 10 000 € left with 0.45 months to go stays a 10 000 € monthly need instead of being divided
    // by 0.45; with 2.5 months it is 10 000 ÷ 2.5 = 4 000 €.
    QCOMPARE(besoinParMoisRestant(s), Centimes(1000000));
    s.moisRestants = 2.5;
    QCOMPARE(besoinParMoisRestant(s), Centimes(400000));

    // +30 % on the projection with a 50 % rate, 100 €/h and 20 h a month, so rate, margin and time
    // lines all appear.
    SimulationObjectif sim = simulation(1.3, 0.5, 100, 20, true);
    const QDateTime novembre(QDate(2026, 11, 17), QTime(9, 0));
    const QDateTime decembre(QDate(2026, 12, 17), QTime(9, 0));
    // The two calls differ only in the date passed, so any difference in titles comes from the
    // month.
    const QStringList enNovembre = cles(combinaisonLeviers(en(), sim, sim.objectif, false, novembre));
    const QStringList enDecembre = cles(combinaisonLeviers(en(), sim, sim.objectif, false, decembre));
    // Titles of the form obj…Titre…Restant name the rest of the year; November keeps at least one,
    // December has none.
    QVERIFY2(!enNovembre.filter(QRegularExpression("^obj\\w*Titre\\w*Restant$")).isEmpty(), qPrintable(enNovembre.join(',')));
    QVERIFY2(enDecembre.filter(QRegularExpression("^obj\\w*Titre\\w*Restant$")).isEmpty(), qPrintable(enDecembre.join(',')));
    // The contributions and the total stay: they are amounts, not dates.
    QVERIFY(enDecembre.contains("objDecompoTotal"));
}

void TestAnalyseObjectif::formes_data()
{
    QTest::addColumn<QString>("obtenu");
    QTest::addColumn<QString>("attendu");
    // Hours keep one decimal below 10 and none from 10 on: 9.96 rounds to 10.0 and is written
    // "10", 12.5 is written "13".
    QTest::newRow("heures, une décimale") << formaterHeures(6.84) << "6,8";
    QTest::newRow("heures, zéro") << formaterHeures(0) << "0,0";
    QTest::newRow("heures, 9,96 arrondi à 10") << formaterHeures(9.96) << "10";
    QTest::newRow("heures, dès 10 sans décimale") << formaterHeures(12.5) << "13";
    // Hourly profitability is rounded to whole euros and grouped; −0.4 rounds to "0", not "-0".
    QTest::newRow("renta groupée") << formaterRentaHoraire(1249.6) << e("1_250");
    QTest::newRow("renta négative signée et groupée") << formaterRentaHoraire(-1250.2) << e("-1_250");
    QTest::newRow("renta négative qui arrondit à 0") << formaterRentaHoraire(-0.4) << "0";
}

void TestAnalyseObjectif::formes()
{
    QFETCH(QString, obtenu);
    QFETCH(QString, attendu);
    QCOMPARE(obtenu, attendu);
}

void TestAnalyseObjectif::verdict_seuils_data()
{
    // Objectives against last year's 10 000 € base, before the quarter; each list holds the
    // variant keys any one of which may be picked.
    QTest::addColumn<Centimes>("objectif");
    QTest::addColumn<QStringList>("verdicts");
    const QStringList viserHaut{"objVerdictViserHaut1", "objVerdictViserHaut2", "objVerdictViserHaut3"};
    const QStringList tresRealiste{"objTempsTresRealiste1", "objTempsTresRealiste2", "objTempsTresRealiste3"};
    const QStringList realiste{"objVerdictRealiste1", "objVerdictRealiste2", "objVerdictRealiste3"};
    const QStringList ambitieux{"objVerdictAmbitieux1", "objVerdictAmbitieux2", "objVerdictAmbitieux3"};
    const QStringList exigeant{"objVerdictExigeantDyn", "objVerdictExigeant2"};
    const QStringList tres{"objObjectifImpossible1", "objObjectifImpossible2", "objTempsIrrealiste1",
                           "objTempsIrrealiste2", "objVerdictAudacieux", "objVerdictTresAmbitieux1"};
    // Each band's upper bound is inclusive: 1.05 stays "very realistic" while 1.0501 is realistic,
    // and likewise at 1.15, 1.25 and 1.35.
    QTest::newRow("égal à la base") << Centimes(1000000) << viserHaut;
    QTest::newRow("3 % au-dessus") << Centimes(1030000) << tresRealiste;
    QTest::newRow("1,05") << Centimes(1050000) << tresRealiste;
    QTest::newRow("1,0501") << Centimes(1050100) << realiste;
    QTest::newRow("1,15") << Centimes(1150000) << realiste;
    QTest::newRow("1,1501") << Centimes(1150100) << ambitieux;
    QTest::newRow("1,25") << Centimes(1250000) << ambitieux;
    QTest::newRow("1,2501") << Centimes(1250100) << exigeant;
    QTest::newRow("1,35") << Centimes(1350000) << exigeant;
    QTest::newRow("1,3501") << Centimes(1350100) << tres;
}

void TestAnalyseObjectif::verdict_seuils()
{
    QFETCH(Centimes, objectif);
    QFETCH(QStringList, verdicts);
    // Stats from anDernier, so the verdict rests on the objective ÷ last-year ratio.
    const StatsPilotage s = anDernier(objectif);
    const QList<ElementAnalyse> panneau = analyserObjectif(en(), objectif, s.projectionAnnee, s, kMaintenant);
    QVERIFY2(verdicts.contains(cleVerdict(panneau)), qPrintable(cleVerdict(panneau)));
    // Only a goal already covered gets a raise suggestion.
    QCOMPARE(trouver(panneau, "objSuggestionHausse") != nullptr, objectif <= 1000000);
    // The same figures give the same wording.
    QCOMPARE(analyserObjectif(en(), objectif, s.projectionAnnee, s, kMaintenant), panneau);
}

void TestAnalyseObjectif::suggestionHausse()
{
    // An objective equal to last year's 10 000 € suggests 10 000 × 1.05 = 10 500 € to 10 000 ×
    // 1.10 = 11 000 €.
    const StatsPilotage s = anDernier(1000000);
    const QList<ElementAnalyse> panneau = analyserObjectif(en(), 1000000, s.projectionAnnee, s, kMaintenant);
    const ElementAnalyse *suggestion = trouver(panneau, "objSuggestionHausse");
    QVERIFY(suggestion);
    QCOMPARE(suggestion->morceaux.first().parametres, QStringList({e("10_500\u00a0€"), e("11_000\u00a0€")}));
    // texte() fills the English sentence with the two formatted amounts.
    QCOMPARE(suggestion->texte(), e("You could aim for 10_500\u00a0€ to 11_000\u00a0€ while staying realistic."));
}

void TestAnalyseObjectif::sansObjectifNiBase()
{
    // No last-year figures and a zero projection: nothing to judge the objective against.
    StatsPilotage s;
    s.objectif = 500000;
    const QList<ElementAnalyse> panneau = analyserObjectif(en(), 500000, 0, s, kMaintenant);
    // The whole panel reduces to one information element.
    QCOMPARE(panneau.size(), 1);
    QCOMPARE(panneau.first().genre, GenreElementAnalyse::information);
    QCOMPARE(panneau.first().morceaux.first().cle, QStringLiteral("objAnalyseSansDonnees"));
}

void TestAnalyseObjectif::leviers_tauxExtremes_data()
{
    QTest::addColumn<double>("taux");
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QStringList>("parametres");
    // 88 % is raised to 90 %, +2 points; 95 % is above 90 % and is never lowered, and 100 % is
    // reported as the maximum reached.
    QTest::newRow("0,88 porté à 90 %") << 0.88 << "objComboTaux" << QStringList{"88", "90", "2"};
    QTest::newRow("0,95 jamais baissé") << 0.95 << "objComboTauxMax" << QStringList{"95"};
    QTest::newRow("1,0 au maximum") << 1.0 << "objComboTauxMaxAtteint" << QStringList{"100"};
    // 62,5 % is written 63 %: the points are 90 − 63, not rnd(27,5).
    QTest::newRow("points des pourcentages écrits") << 0.625 << "objComboTaux" << QStringList{"63", "68", "5"};
}

void TestAnalyseObjectif::leviers_tauxExtremes()
{
    QFETCH(double, taux);
    QFETCH(QString, cle);
    QFETCH(QStringList, parametres);
    // +20 % on the projection with 100 €/h and 80 h a month, so enough time remains for the other
    // lines.
    const SimulationObjectif sim = simulation(1.2, taux, 100, 80, true);
    const QList<ElementAnalyse> lignes = combinaisonLeviers(en(), sim, sim.objectif, false, kMaintenant);
    const ElementAnalyse *ligne = trouver(lignes, "objComboTaux");
    QVERIFY(ligne);
    QCOMPARE(ligne->morceaux.first().cle, cle);
    QCOMPARE(ligne->morceaux.first().parametres, parametres);
    // A lever at its maximum brings nothing and says no "+0 €".
    QCOMPARE(ligne->morceaux.size(), cle == "objComboTaux" ? 2 : 1);
}

void TestAnalyseObjectif::tauxSeul_data()
{
    // leviersTauxSeul handles a practice with no hourly profitability (renta empty, 0 h): only the
    // rate can move.
    QTest::addColumn<double>("taux");
    QTest::addColumn<double>("r");
    QTest::addColumn<QStringList>("attendu"); // the keys, gap excluded
    QTest::addColumn<QStringList>("parametresTaux");
    // Doubling with a 62.5 % rate: 90 % falls short, +27 points counted as 90 − 63, and the
    // shortfall is stated.
    QTest::newRow("besoin au-delà de 90 %") << 0.625 << 2.0
                                             << QStringList{"objLeviers", "objComboTaux", "objTauxInsuffisantSansTemps"}
                                             << QStringList{"63", "90", "27"};
    // Already above 90 %: no rate line, only the shortfall message.
    QTest::newRow("déjà au-delà de 90 %: pas de baisse") << 0.95 << 1.2
                                                          << QStringList{"objLeviers", "objTauxInsuffisantSansTemps"}
                                                          << QStringList();
    // +20 % is reached by 50 % → 60 %, since 0.6 ÷ 0.5 = 1.2, followed by the note that time was
    // not entered.
    QTest::newRow("un seul levier suffit") << 0.5 << 1.2
                                           << QStringList{"objOptionTitre1a", "objComboTaux", "objTempsNonRenseigne"}
                                           << QStringList{"50", "60", "10"};
    // A zero rate or a 0.4 % rise yields an empty list, not even the spacer.
    QTest::newRow("taux nul: rien à dire") << 0.0 << 1.5 << QStringList() << QStringList();
    QTest::newRow("hausse invisible: rien à dire") << 0.5 << 1.004 << QStringList() << QStringList();
}

void TestAnalyseObjectif::tauxSeul()
{
    QFETCH(double, taux);
    QFETCH(double, r);
    QFETCH(QStringList, attendu);
    QFETCH(QStringList, parametresTaux);
    SimulationObjectif sim = simulation(r, taux, std::nullopt, 0);
    // r still drives the levers through facteurObjectif and croissance; only the amount that picks
    // the title variant is held fixed, since the keys are compared exactly.
    sim.objectif = 1000000; // seeds: +2 gives objLeviers, +4 objOptionTitre1a
    const QList<ElementAnalyse> lignes = leviersTauxSeul(en(), sim, 1000000);
    QCOMPARE(cles(lignes), attendu);
    if (!attendu.isEmpty())
        QCOMPARE(lignes.first().genre, GenreElementAnalyse::espace);
    const ElementAnalyse *ligne = trouver(lignes, "objComboTaux");
    QCOMPARE(ligne != nullptr, !parametresTaux.isEmpty());
    if (ligne)
        QCOMPARE(ligne->morceaux.first().parametres, parametresTaux);
}

void TestAnalyseObjectif::leviers_tempsSupplementaire_data()
{
    // Time needed beyond the rate and margin levers, in minutes a month; 29 is under the threshold
    // for the "small time" wording, 30 is not.
    QTest::addColumn<double>("minutesParMois");
    QTest::addColumn<QString>("ligneTemps");
    QTest::newRow("29 minutes") << 29.0 << "objComboTempsFaible";
    QTest::newRow("30 minutes") << 30.0 << "objComboTemps";
}

void TestAnalyseObjectif::leviers_tempsSupplementaire()
{
    QFETCH(double, minutesParMois);
    QFETCH(QString, ligneTemps);
    // Rate and margin both at their +10 %; time makes up 100 h × x a month.
    const double x = minutesParMois / 6000;
    // 1.21 = 1.1 × 1.1 is covered by +10 % on rate and margin; the factor 1 + x is left to time.
    const SimulationObjectif sim = simulation(1.21 * (1 + x), 0.5, 100, 100);
    const QList<ElementAnalyse> lignes = combinaisonLeviers(en(), sim, sim.objectif, false, kMaintenant);
    const QStringList c = cles(lignes);
    QVERIFY2(c.contains(ligneTemps), qPrintable(c.join(',')));
    QVERIFY(c.contains("objComboTaux") && c.contains("objComboRenta"));
    // The first key is one of the three combination title variants.
    QVERIFY(QStringList({"objComboTitre", "objComboTitre2", "objComboTitre3"}).contains(c.first()));
}

void TestAnalyseObjectif::leviers_heuresParJour_data()
{
    // r = 2.75 = 1.1 × 2.5; with 23.5 working days a month (282 ÷ 12), 65.8 h × 2.5 = 164.5 h is
    // exactly 7.0 h a day.
    QTest::addColumn<double>("heuresParMois");
    QTest::addColumn<QString>("ligneTemps");
    QTest::addColumn<QString>("heures");
    QTest::addColumn<bool>("titreEffort");
    // Rate already at 100 %, margin +10 %, time × 2,5: 65,8 h a month become 7 h a day.
    QTest::newRow("7 h") << 65.8 << "objComboTemps" << "7,0" << false;
    // 65.894 × 2.5 ÷ 23.5 ≈ 7.01 h, still printed 7,0 but past 7 h, hence out of reach and the
    // effort title.
    QTest::newRow("7,01 h") << 65.894 << "objComboTempsHorsDePortee" << "7,0" << true;
    // 131.5 × 2.5 ÷ 23.5 ≈ 13.99 h is printed 14 yet stays "out of reach"; 140 h gives ≈ 14.9,
    // printed 15, and becomes impossible.
    QTest::newRow("presque 14 h") << 131.5 << "objComboTempsHorsDePortee" << "14" << true;
    QTest::newRow("au-delà de 14 h") << 140.0 << "objComboTempsImpossible" << "15" << true;
}

void TestAnalyseObjectif::leviers_heuresParJour()
{
    QFETCH(double, heuresParMois);
    QFETCH(QString, ligneTemps);
    QFETCH(QString, heures);
    QFETCH(bool, titreEffort);
    const SimulationObjectif sim = simulation(2.75, 1.0, 100, heuresParMois);
    const QList<ElementAnalyse> lignes = combinaisonLeviers(en(), sim, sim.objectif, false, kMaintenant);
    const ElementAnalyse *ligne = trouver(lignes, ligneTemps);
    QVERIFY2(ligne, qPrintable(cles(lignes).join(',')));
    QCOMPARE(ligne->morceaux.first().cle, ligneTemps);
    QCOMPARE(ligne->morceaux.first().parametres.first(), heures);
    // The element after the leading spacer is the title; its effort variant is expected exactly
    // when time passes 7 h a day.
    QCOMPARE(lignes.at(1).morceaux.first().cle.startsWith("objComboTitreEffort"), titreEffort);
}

void TestAnalyseObjectif::leviers_margeNegative()
{
    // A loss of 50 €/h is not "improved" to a loss of 55 €/h: time carries the margin's share.
    const SimulationObjectif sim = simulation(1.3, 0.5, -50, 100);
    // With a negative hourly margin the margin factor stays 1.0, so the whole growth beyond the
    // rate falls to time.
    QCOMPARE(sim.comboFacteurRenta(), 1.0);
    const QList<ElementAnalyse> lignes = combinaisonLeviers(en(), sim, sim.objectif, false, kMaintenant);
    QVERIFY(!cles(lignes).contains("objComboRenta"));
    QVERIFY(cles(lignes).contains("objComboTemps"));

    // Nor is it offered as a single lever.
    const SimulationObjectif petite = simulation(1.04, 0.5, -50, 100);
    for (const ElementAnalyse &e : combinaisonLeviers(en(), petite, petite.objectif, false, kMaintenant))
        QVERIFY(!e.texte().contains("profitability: -"));
}

void TestAnalyseObjectif::decomposition_totalEgalSommeDesApports()
{
    // Three cases: ordinary time, time under 30 minutes a month, and a 95 % rate that cannot rise.
    struct Cas {
        double r;
        double taux;
        double heures;
    };
    // With time, with negligible time (which adds nothing) and with the rate at its maximum.
    for (const Cas &cas : {Cas{1.5, 0.5, 100}, Cas{1.21 * (1 + 20.0 / 6000), 0.5, 100}, Cas{1.6, 0.95, 80}}) {
        SimulationObjectif sim = simulation(cas.r, cas.taux, 123.4, cas.heures, true);
        // Amounts are overridden after the factors were set, so the contributions come out as
        // uneven euro figures that must still add up.
        sim.montantBase = 1234567;
        sim.objectif = 2345678;
        const QList<ElementAnalyse> lignes = combinaisonLeviers(en(), sim, sim.objectif, false, kMaintenant);
        qint64 somme = 0;
        for (const ElementAnalyse &e : lignes) {
            for (const TexteCatalogue &m : e.morceaux) {
                if (m.cle == "objApportLevier")
                    somme += euros(m.parametres.first());
                // No line may print a zero contribution.
                QVERIFY2(!m.texte.contains(QStringLiteral("+0\u00a0€")), qPrintable(m.texte));
            }
        }
        const ElementAnalyse *total = trouver(lignes, "objDecompoTotal");
        QVERIFY(total);
        const QStringList p = total->morceaux.first().parametres;
        // Parameters of the total are start, sum of contributions and result: the printed
        // contributions add to the middle one, and start + contributions = result in whole euros.
        QCOMPARE(euros(p.at(1)), somme);
        QCOMPARE(euros(p.at(0)) + euros(p.at(1)), euros(p.at(2)));
    }
}

// Mid-June, a projection of 13 000 € against 10 000 € last year and an objective that the rate and
// the margin almost reach: the time left to add is negligible, yet counted.
void TestAnalyseObjectif::projectionEcartee_diagnosticEtTotal()
{
    StatsPilotage s;
    s.objectif = 1452230;
    s.realiseAnDernier = 1000000;
    s.margeAnDernier = 600000;
    s.tempsAnDernierMin = 60 * 120;
    // 49.4 % last year and 50 % this year count as stable, reported at this year's 50 %.
    s.tauxAnDernier = 0.494;
    s.tauxAnnee = 0.5;
    s.realiseAnnee = 550000;
    s.caAttendu = 100000;
    s.caAnnuelAttendu = 650000;
    s.projectionAnnee = 1300000;
    s.rentaHoraireAnnee = 80;
    // 3300 minutes is 55 h over 5.5 months elapsed, 10 h a month.
    s.tempsAnneeMin = 3300; // 10 h a month
    s.moisEcoules = 5.5;
    s.moisRestants = 6.5;
    s.avancementAnnee = 0.46;
    const QList<ElementAnalyse> panneau = analyserObjectif(en(), s.objectif, s.projectionAnnee, s, kMaintenant);

    // A stable rate is this year's: 49 % then 50 % reads "around 50 %".
    const ElementAnalyse *stable = trouver(panneau, "objDiagTauxStable");
    QVERIFY(stable);
    QCOMPARE(stable->morceaux.first().parametres, QStringList{"50"});

    const ElementAnalyse *retard = trouver(panneau, "objProjectionRetard");
    const ElementAnalyse *faible = trouver(panneau, "objComboTempsFaible");
    const ElementAnalyse *total = trouver(panneau, "objDecompoTotal");
    QVERIFY(retard && faible && total);
    const QStringList p = total->morceaux.first().parametres;
    // The total starts from the projection printed above it, and its parts add up.
    QCOMPARE(p.at(0), retard->morceaux.first().parametres.at(1));
    QCOMPARE(euros(p.at(0)) + euros(p.at(1)), euros(p.at(2)));
    // Even the "small time" line keeps its contribution piece, so the total includes it.
    QCOMPARE(faible->morceaux.size(), 2);
}

void TestAnalyseObjectif::avantLePremierTrimestre_niDiagnosticNiReste()
{
    // A practice with a previous year and a current year well off its pace.
    StatsPilotage s = anDernier(1500000);
    // This year is off pace: a projection of 13 000 € against an objective of 15 000 €.
    s.realiseAnnee = 500000;
    s.caAttendu = 100000;
    s.caAnnuelAttendu = 600000;
    s.projectionAnnee = 1300000;
    s.tauxAnnee = 0.6;
    s.tempsAnneeMin = 60 * 40;
    s.margeAnnee = 300000;
    s.rentaHoraireAnnee = 75;
    // 0.24 and 0.25 straddle the quarter; from 0.25 inclusive the diagnostic, the lag and the
    // "Restant" titles appear.
    for (const double avancement : {0.24, 0.25}) {
        s.avancementAnnee = avancement;
        const QStringList c = cles(analyserObjectif(en(), s.objectif, s.projectionAnnee, s, kMaintenant));
        const bool quart = avancement >= 0.25;
        QCOMPARE(c.contains("objDiagIntro"), quart);
        QCOMPARE(c.contains("objProjectionRetard"), quart);
        QCOMPARE(c.filter(QRegularExpression("Restant$")).isEmpty(), !quart);
    }
}

void TestAnalyseObjectif::sansTempsRenseigne_tauxSeul()
{
    StatsPilotage s = anDernier(1200000);
    // No time recorded last year, so no hourly figure: the panel falls back to rate-only levers.
    s.tempsAnDernierMin = 0;
    const QStringList c = cles(analyserObjectif(en(), s.objectif, s.projectionAnnee, s, kMaintenant));
    QVERIFY2(c.contains("objTempsNonRenseigne"), qPrintable(c.join(',')));
    QVERIFY(c.contains("objComboTaux"));
    QVERIFY(!c.contains("objSimulationBase") && !c.contains("objComboTemps"));
}

void TestAnalyseObjectif::sansAnneeAnterieure_pasDAlerteRecord()
{
    // A 1 000 000 € objective on a 10 000 € projection with no record amount.
    StatsPilotage s;
    s.objectif = 100000000;
    s.projectionAnnee = 1000000;
    s.caAnnuelAttendu = 500000;
    s.avancementAnnee = 0.5;
    s.montantRecord = 0;
    // A zero record never raises the record alert, however far the objective.
    QVERIFY(!alerteRecord(s));
    const QList<ElementAnalyse> panneau = analyserObjectif(en(), s.objectif, s.projectionAnnee, s, kMaintenant);
    QVERIFY(!trouver(panneau, "objAlerteRecord"));
    // Without a previous year, the panel refers to the current year.
    QVERIFY(trouver(panneau, "objRefAnneeEnCours"));
}

void TestAnalyseObjectif::alerteRecord_enTete()
{
    // 15 000 € against a 10 000 € record is exactly 1.5 times it, which already raises the alert.
    StatsPilotage s = anDernier(1500000);
    s.montantRecord = 1000000;
    s.anneeRecord = 2025;
    QVERIFY(alerteRecord(s));
    QVERIFY(objTresExigeant(s, kMaintenant));
    const QList<ElementAnalyse> panneau = analyserObjectif(en(), s.objectif, s.projectionAnnee, s, kMaintenant);
    // The record alert comes first in the panel, with the record amount and its year.
    QCOMPARE(panneau.first().genre, GenreElementAnalyse::alerte);
    QCOMPARE(panneau.first().morceaux.first().parametres, QStringList({e("10_000\u00a0€"), "2025"}));
    // Just under one and a half times the record, no alert.
    s.objectif = 1499999;
    // 1 499 999 centimes is just under 1.5 times, so no alert.
    QVERIFY(!alerteRecord(s));
}

void TestAnalyseObjectif::horsDatteinte_projectionAuDessus()
{
    // A practice that already works 9 hours a day: the rest of the year would need more than 7,
    // but its projection already passes the objective by 1 000 €.
    StatsPilotage s;
    s.objectif = 1000000;
    s.realiseAnnee = 400000;
    s.caAttendu = 100000;
    s.caAnnuelAttendu = 500000;
    s.projectionAnnee = 1100000;
    s.ecartProjection = 100000;
    s.tauxAnnee = 0.5;
    s.rentaHoraireAnnee = 100;
    s.moisEcoules = 6;
    s.moisRestants = 6;
    s.avancementAnnee = 0.5;
    s.avancementMontant = 0.5;
    // 9 h a day over 6 months of 23.5 days: 9 × 282 ÷ 12 × 60 × 6 = 76140 minutes.
    s.tempsAnneeMin = qint64(9 * 282 / 12.0 * 60 * 6);
    // At that pace, closing the gap on the projection would need hours flagged out of reach.
    QVERIFY(simulerObjectifSurProjection(s, kMaintenant)->comboTempsHorsDePortee());
    // Yet the objective is not out of reach, because the projection already exceeds it.
    QVERIFY(!objHorsDatteinte(s, kMaintenant));
    const CommentairesPilotage c = commenterPilotage(en(), s, kMaintenant);
    QVERIFY2(c.prevision->cle.startsWith("comPrevDepasse"), qPrintable(c.prevision->cle));
    QVERIFY(!c.objectif->cle.contains("HorsDatteinte"));

    // Below the objective, the same hours make it out of reach, and the gap is a shortfall.
    s.projectionAnnee = 900000;
    // The gap becomes a 1 000 € shortfall against 9 000 € projected, and the same hours now make
    // it out of reach.
    s.ecartProjection = -100000;
    QVERIFY(objHorsDatteinte(s, kMaintenant));
    const CommentairesPilotage d = commenterPilotage(en(), s, kMaintenant);
    QVERIFY(d.prevision->cle.startsWith("comPrevHorsDatteinte"));
    // Both amounts are printed unsigned: projection 9 000 € and shortfall 1 000 €.
    QCOMPARE(d.prevision->parametres, QStringList({e("9_000\u00a0€"), e("1_000\u00a0€")}));
}

void TestAnalyseObjectif::commentaireObjectif_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<QString>("prefixe");
    // a ÷ b of 1.10 or more is ahead, 0.90 or less is behind, anything strictly between is on
    // pace.
    QTest::newRow("55/50") << qint64(55) << qint64(50) << "comObjAvance";
    QTest::newRow("54/50") << qint64(54) << qint64(50) << "comObjRythme";
    QTest::newRow("46/50") << qint64(46) << qint64(50) << "comObjRythme";
    QTest::newRow("45/50") << qint64(45) << qint64(50) << "comObjRetard";
}

void TestAnalyseObjectif::commentaireObjectif()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(QString, prefixe);
    const TexteCatalogue t = comObjectif(en(), a, b, false, false);
    QVERIFY2(t.cle.startsWith(prefixe), qPrintable(t.cle));
    // The variant suffix is (a × 31 + b × 7) mod 3 + 1: for 55/50, 1705 + 350 = 2055, 2055 mod 3 =
    // 0, suffix 1.
    QCOMPARE(t.cle.right(1), QString::number((a * 31 + b * 7) % 3 + 1));
    QCOMPARE(t.parametres, QStringList({QString::number(a), QString::number(b)}));
    // The margin comment follows the same thresholds.
    const QString marge = comMarge(en(), a, b, false).cle;
    // The margin comment uses the same bands, with comMarge in place of comObj.
    QVERIFY(marge.startsWith(QString(prefixe).replace("comObj", "comMarge")));
}

void TestAnalyseObjectif::commentaireReste_data()
{
    QTest::addColumn<Centimes>("rythme");
    QTest::addColumn<QString>("prefixe");
    // Against a need of 1 000 € a month.
    QTest::newRow("100 %") << Centimes(100000) << "comResteOk";
    QTest::newRow("95 %") << Centimes(95000) << "comResteProche";
    QTest::newRow("90 %") << Centimes(90000) << "comResteProche";
    QTest::newRow("89 %") << Centimes(89000) << "comResteSous";
    QTest::newRow("70 %") << Centimes(70000) << "comResteSous";
    QTest::newRow("69 %") << Centimes(69000) << "comResteLoin";
}

void TestAnalyseObjectif::commentaireReste()
{
    QFETCH(Centimes, rythme);
    QFETCH(QString, prefixe);
    const TexteCatalogue t = comReste(en(), rythme, 100000, false, false);
    QVERIFY2(t.cle.startsWith(prefixe), qPrintable(t.cle));
    // The second parameter is the monthly need, 1 000 €.
    QCOMPARE(t.parametres.at(1), e("1_000\u00a0€"));
}

void TestAnalyseObjectif::commentairePrevision_data()
{
    QTest::addColumn<Centimes>("ecart");
    QTest::addColumn<QString>("prefixe");
    // An objective of 10 000 €: 5 % is 500 €.
    QTest::newRow("+5 % exactement") << Centimes(50000) << "comPrevDepasse";
    QTest::newRow("un peu moins de +5 %") << Centimes(49999) << "comPrevNiveau";
    QTest::newRow("un peu moins de −5 %") << Centimes(-49999) << "comPrevNiveau";
    QTest::newRow("−5 % exactement") << Centimes(-50000) << "comPrevSous";
}

void TestAnalyseObjectif::commentairePrevision()
{
    QFETCH(Centimes, ecart);
    QFETCH(QString, prefixe);
    // The projection passed is objective + gap, so both readings agree.
    const TexteCatalogue t = comPrevision(en(), 1000000 + ecart, ecart, 1000000, false, false);
    QVERIFY2(t.cle.startsWith(prefixe), qPrintable(t.cle));
    // The gap is written without its sign: the wording carries the direction.
    for (const QString &p : t.parametres)
        QVERIFY(!p.startsWith('-'));
}

void TestAnalyseObjectif::commentaires_drapeaux()
{
    // The first flag wins: out-of-reach wording takes precedence when both flags are set, the
    // demanding one applies otherwise.
    QVERIFY(comObjectif(en(), 60, 50, true, true).cle.startsWith("comObjHorsDatteinte"));
    QVERIFY(comObjectif(en(), 60, 50, false, true).cle.startsWith("comObjExigeant"));
    QVERIFY(comReste(en(), 200000, 100000, true, false).cle.startsWith("comResteHorsDatteinte"));
    QVERIFY(comReste(en(), 200000, 100000, false, true).cle.startsWith("comResteExigeant"));
    QVERIFY(comPrevision(en(), 500000, -500000, 1000000, true, true).cle.startsWith("comPrevHorsDatteinte"));
    QVERIFY(comPrevision(en(), 500000, -500000, 1000000, false, true).cle.startsWith("comPrevExigeant"));
    // The margin has no out-of-reach wording: it follows its own figures.
    QVERIFY(comMarge(en(), 60, 50, true).cle.startsWith("comMargeExigeant"));
    QVERIFY(comMarge(en(), 60, 50, false).cle.startsWith("comMargeAvance"));
    // Seed: projection ÷ 1000 + gap ÷ 1000 × 7, truncated toward zero.
    const TexteCatalogue t = comPrevision(en(), 1234567, -1999, 1236566, false, false);
    QCOMPARE(t.cle, QStringLiteral("comPrevNiveau%1").arg(qAbs(1234 + (-1) * 7) % 3 + 1));
}

// Random practices at random dates: whatever the figures, the sentences stay truthful.
void TestAnalyseObjectif::pratiquesGenerees_phrasesCoherentes()
{
    // A fixed seed makes the 400 generated practices the same on every run.
    QRandomGenerator alea(20260615);
    // Catches texts that show no gain or a negative one: "(+0 points)", "(+-", "+0 €" and "(+0%)".
    const QRegularExpression pointsNuls(QStringLiteral("\\(\\+0 points\\)|\\(\\+-|\\+0\u00a0€|\\(\\+0%\\)"));
    const QStringList langues{"en", "fr"};
    for (int pratique = 0; pratique < 400; ++pratique) {
        QList<LigneDevis> lignes;
        // bounded's upper limit is exclusive: 1 to 59 quotes per practice.
        const int nombre = alea.bounded(1, 60);
        // About three practices in four record estimated time; the others test the rate-only
        // paths.
        const bool avecTemps = alea.bounded(4) != 0;
        for (int i = 0; i < nombre; ++i) {
            LigneDevis l;
            l.devis.modifier().montantDevis = alea.bounded(20000, 900000);
            // Each quote is accepted in full, explicitly refused with 0, or left with the default
            // accepted amount.
            const int etat = alea.bounded(3);
            if (etat == 0)
                l.devis.modifier().montantAccepte = l.devis->montantDevis;
            else if (etat == 1)
                l.devis.modifier().montantAccepte = 0;
            // The cost is always below the quoted amount, so quote margins stay positive.
            l.devis.modifier().coutElements = alea.bounded(0, int(l.devis->montantDevis));
            if (avecTemps)
                l.devis.modifier().tempsEstimeMin = alea.bounded(0, 600 * (1 + alea.bounded(20)));
            // Appointments spread over two years give both a previous and a current year.
            l.devis.modifier().dateRdv = QDateTime(QDate(2025 + alea.bounded(2), 1 + alea.bounded(12), 1 + alea.bounded(28)), QTime(9, 0));
            lignes.append(l);
        }
        const QDateTime maintenant(QDate(2026, 1 + alea.bounded(12), 1 + alea.bounded(28)), QTime(12, 0));
        // Objectives from 5 000 € to 195 000 € in steps of 5 000 €.
        const Centimes objectif = alea.bounded(1, 40) * 500000;
        // Stats are computed from the generated quotes, as in the application, not set by hand.
        const StatsPilotage s = calculerPilotage(lignes, maintenant, objectif);
        for (const QString &langue : langues) {
            const AppLocalizations &l = lookupAppLocalizations(langue);
            const QList<ElementAnalyse> panneau = analyserObjectif(l, objectif, s.projectionAnnee, s, maintenant);
            qint64 apports = 0;
            for (const ElementAnalyse &e : panneau) {
                for (const TexteCatalogue &m : e.morceaux) {
                    QVERIFY2(!pointsNuls.match(m.texte).hasMatch(), qPrintable(m.texte));
                    // An opening brace left in the text would be an unfilled placeholder.
                    QVERIFY2(!m.texte.contains(QLatin1Char('{')), qPrintable(m.texte));
                    if (m.cle == "objApportLevier")
                        apports += euros(m.parametres.first());
                    if (m.cle == "objComboTaux") {
                        const qint64 a = m.parametres.at(0).toLongLong();
                        const qint64 b = m.parametres.at(1).toLongLong();
                        // A rate line must raise the rate, with its points equal to the printed
                        // difference.
                        QVERIFY2(b > a && m.parametres.at(2).toLongLong() == b - a, qPrintable(m.texte));
                    }
                    if (m.cle == "objDecompoTotal") {
                        // Relies on every contribution piece preceding the total in panel order.
                        QCOMPARE(euros(m.parametres.at(1)), apports);
                        // The total starts from the projection as formaterCentimesEntier writes
                        // it.
                        QCOMPARE(euros(m.parametres.at(0)), euros(formaterCentimesEntier(s.projectionAnnee)));
                    }
                    if (m.cle == "objComboRenta")
                        QVERIFY2(!m.parametres.at(0).startsWith('-'), qPrintable(m.texte));
                }
            }
            const CommentairesPilotage c = commenterPilotage(l, s, maintenant);
            // A forecast comment is expected for every generated practice.
            QVERIFY(c.prevision);
            // Out-of-reach and demanding wordings speak of a shortfall: only for a projection below.
            if (c.prevision->cle.contains("HorsDatteinte") || c.prevision->cle.contains("Exigeant"))
                QVERIFY2(s.projectionAnnee < objectif, qPrintable(c.prevision->texte));
            // "Exceeds" wording needs a positive gap.
            if (c.prevision->cle.startsWith("comPrevDepasse"))
                QVERIFY(s.ecartProjection > 0);
        }
    }
}

// Runs the tests without a GUI application object; the moc include supplies the Q_OBJECT code for
// a class declared in this file.
QTEST_GUILESS_MAIN(TestAnalyseObjectif)
#include "tst_analyse_objectif.moc"
