// The advice engine: periods, measures, comparison thresholds, ranks, shapes with their rotating
// wordings, verdicts, the synthesis and its variants, in the languages that word them differently.
#include "l10n/app_localizations.h"
#include "services/conseils.h"
#include "services/format.h"

#include <QtTest>

namespace {

// One-month periods on 15 June 2025: window k holds the appointments of the 20th of month 5 - k.
const QDateTime kMaintenant(QDate(2025, 6, 15), QTime(12, 0));

const AppLocalizations &en() { return lookupAppLocalizations(QStringLiteral("en")); }
const AppLocalizations &fr() { return lookupAppLocalizations(QStringLiteral("fr")); }

QString euros(Centimes c) { return formaterCentimesEntier(c); }

// What one window holds: `gagnes` accepted quotes adding up to `ca`, the first one bearing `cout`,
// each answered `delai` days after its appointment; `refuses` declined and `attente` pending quotes.
struct Fen {
    // Fields are listed in the order that aggregate initialisation fills them, so `Fen{0, 0, 1}`
    // means ca 0, gagnes 0, refuses 1. The defaults give one accepted quote of 100 000 centimes (1
    // 000 €), answered after 10 days, with no cost and nothing declined or pending. montantAttente
    // only matters when attente is above zero.
    Centimes ca = 100000;
    int gagnes = 1;
    int refuses = 0;
    Centimes cout = 0;
    qint64 delai = 10;
    int attente = 0;
    Centimes montantAttente = 50000;
};

// Counter shared by every test and never reset, so each quote built anywhere in the run gets a
// fresh id. A patient id also defaults to it, which makes each quote its own patient unless one is
// passed in.
qint64 g_id = 0;

// Builds one quote line. The accepted value decides its state as fenetre uses it: an amount means
// accepted, Centimes(0) means declined, and std::nullopt means still pending. The patient gets a
// birth date, so the record only becomes incomplete when a test resets it.
LigneDevis ligne(const QDateTime &rdv, Centimes montant, std::optional<Centimes> accepte, qint64 patientId = 0)
{
    LigneDevis l;
    // The patient id must be set before the devis copies it through `l.patient->id`; swapping
    // these steps would link the quote to an unset id.
    l.devis.modifier().id = ++g_id;
    l.patient.modifier().id = patientId ? patientId : g_id;
    l.patient.modifier().nom = QStringLiteral("Nom");
    l.patient.modifier().prenom = QStringLiteral("Prénom");
    l.patient.modifier().dateNaissance = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    l.devis.modifier().patientId = l.patient->id;
    l.devis.modifier().dateRdv = rdv;
    l.devis.modifier().montantDevis = montant;
    l.devis.modifier().montantAccepte = accepte;
    l.devis.modifier().actes = QStringLiteral("Couronne");
    return l;
}

QList<LigneDevis> fenetre(int k, const Fen &f, const QDateTime &rdv = {})
{
    // Tests pass `rdv` to place quotes at exact boundary instants; k then has no effect. Without
    // it, k from 0 to 3 lands on months 5 down to 2 of 2025.
    const QDateTime jour = rdv.isValid() ? rdv : QDateTime(QDate(2025, 5 - k, 20), QTime(10, 0));
    QList<LigneDevis> lignes;
    for (int i = 0; i < f.gagnes; ++i) {
        // Splits ca evenly and gives the remainder to the first quote so the parts add up exactly.
        // For example, ca 100 000 over 3 quotes gives 33 334, 33 333 and 33 333. With gagnes 0 the
        // loop never runs, so there is no division by zero.
        const Centimes montant = f.ca / f.gagnes + (i == 0 ? f.ca % f.gagnes : 0);
        // The accepted amount equals the quoted amount, so revenue for the window is exactly ca.
        LigneDevis l = ligne(jour, montant, montant);
        // Two hours later in the day, so that a clock change between them leaves the day count whole.
        l.devis.modifier().dateAccord = jour.addDays(f.delai).addSecs(7200);
        // Only the first accepted quote carries the cost, so the window's margin is ca minus cout.
        if (i == 0)
            l.devis.modifier().coutElements = f.cout;
        lignes << l;
    }
    // Declined quotes are always 500 € with an accepted amount of 0. They add nothing to revenue
    // but count in the acceptance rate.
    for (int i = 0; i < f.refuses; ++i)
        lignes << ligne(jour, 50000, Centimes(0));
    // Pending quotes get no dateAccord and use montantAttente as their amount.
    for (int i = 0; i < f.attente; ++i)
        lignes << ligne(jour, f.montantAttente, std::nullopt);
    return lignes;
}

// Four windows, oldest first.
QList<LigneDevis> quatre(const Fen &w3, const Fen &w2, const Fen &w1, const Fen &w0)
{
    // Concatenated oldest window first, matching the argument order.
    return fenetre(3, w3) + fenetre(2, w2) + fenetre(1, w1) + fenetre(0, w0);
}

// Takes whole euros and stores centimes. The parameter shadows the euros() formatter inside this
// body.
Fen ca(Centimes euros) { Fen f; f.ca = euros * 100; return f; }

// Keeps the engine's order of advice. Several tests rely on this through first(), last() and
// position checks. An empty category keeps every text.
QStringList textes(const QList<Conseil> &conseils, const QString &categorie = {})
{
    QStringList t;
    for (const Conseil &c : conseils) {
        if (categorie.isEmpty() || c.categorie == categorie)
            t << c.texte;
    }
    return t;
}

// Unlike textes, an empty category here matches nothing unless an advice has an empty category
// itself.
QList<TonConseil> tons(const QList<Conseil> &conseils, const QString &categorie)
{
    QList<TonConseil> t;
    for (const Conseil &c : conseils) {
        if (c.categorie == categorie)
            t << c.ton;
    }
    return t;
}

} // namespace

// Needed so QTest data columns and QFETCH can carry these types.
Q_DECLARE_METATYPE(TonConseil)
Q_DECLARE_METATYPE(Fen)

class TestConseils : public QObject
{
    Q_OBJECT

private slots:
    // Each `_data` slot fills the rows for the slot of the same name without the suffix.
    void moinsMois_data();
    void moinsMois();
    void fenetres_bornesEtJourMeme_data();
    void fenetres_bornesEtJourMeme();
    void mesures_quatreIndicateursDansLaSerie();
    void comparaison_seuilsParFormat_data();
    void comparaison_seuilsParFormat();
    void comparaison_unitesDeChaqueLangue_data();
    void comparaison_unitesDeChaqueLangue();
    void rang_meilleurPireEtPlace_data();
    void rang_meilleurPireEtPlace();
    void formes_data();
    void formes();
    void formes_compteursTournentEntreIndicateurs();
    void verdict_score_data();
    void verdict_score();
    void tendance_sansPhraseNiSerie();
    void serie_reperesEtTirets();
    void margeNegative_reduiteCommeUneAmelioration();
    void tauxInconnu_tantQueToutEstEnAttente();
    void constats_ordreEtSuivi();
    void relances_septJoursPile();
    void synthese_variantes_data();
    void synthese_variantes();
    void synthese_motDeLiaisonDeLaLangue_data();
    void synthese_motDeLiaisonDeLaLangue();
    void synthese_detailsDeterministes();
    void baseVide();
};

void TestConseils::moinsMois_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<int>("n");
    QTest::addColumn<QDate>("attendu");
    // The result rolls over instead of clamping. 31 March minus one month would be 31 February;
    // 2025's February has 28 days, so it overflows by 3 to 3 March.
    QTest::newRow("31 mars - 1") << QDateTime(QDate(2025, 3, 31), QTime(15, 0)) << 1 << QDate(2025, 3, 3);
    // In a leap year February has 29 days, so the same overflow gives 2 March.
    QTest::newRow("31 mars bissextile - 1") << QDateTime(QDate(2024, 3, 31), QTime(15, 0)) << 1 << QDate(2024, 3, 2);
    QTest::newRow("janvier - 1") << QDateTime(QDate(2025, 1, 15), QTime(8, 0)) << 1 << QDate(2024, 12, 15);
    QTest::newRow("31 mai - 3") << QDateTime(QDate(2025, 5, 31), QTime(8, 0)) << 3 << QDate(2025, 3, 3);
    // There is no 29 February in 2023, so the date rolls to 1 March.
    QTest::newRow("29 février - 12") << QDateTime(QDate(2024, 2, 29), QTime(8, 0)) << 12 << QDate(2023, 3, 1);
    QTest::newRow("- 48") << QDateTime(QDate(2025, 6, 15), QTime(8, 0)) << 48 << QDate(2021, 6, 15);
    // Even with n 0 the time is dropped: 23:00 becomes midnight of the same day.
    QTest::newRow("0: minuit du jour") << QDateTime(QDate(2025, 6, 15), QTime(23, 0)) << 0 << QDate(2025, 6, 15);
}

void TestConseils::moinsMois()
{
    QFETCH(QDateTime, date);
    QFETCH(int, n);
    QFETCH(QDate, attendu);
    // The global scope qualifier reaches the free function, which the slot's own name would
    // otherwise hide.
    QCOMPARE(::moinsMois(date, n), QDateTime(attendu, QTime(0, 0)));
}

void TestConseils::fenetres_bornesEtJourMeme_data()
{
    QTest::addColumn<QDateTime>("maintenant");
    QTest::addColumn<QDateTime>("debutCourante");
    // Each row's expected start of the current window equals moinsMois of that instant by one
    // month, from the rows above.
    QTest::newRow("31 mars") << QDateTime(QDate(2025, 3, 31), QTime(10, 0)) << QDateTime(QDate(2025, 3, 3), QTime(0, 0));
    QTest::newRow("31 mars bissextile") << QDateTime(QDate(2024, 3, 31), QTime(10, 0))
                                        << QDateTime(QDate(2024, 3, 2), QTime(0, 0));
}

void TestConseils::fenetres_bornesEtJourMeme()
{
    QFETCH(QDateTime, maintenant);
    QFETCH(QDateTime, debutCourante);
    // Four placements: 1 000 € at the window's first instant, 5 000 € one minute before it, 7 000
    // € at today's midnight, and 9 000 € one second before today's midnight. The expected current
    // revenue is 10 000 € (1 000 + 9 000), so the window runs from its start up to, but not
    // including, today's midnight.
    Fen premier = ca(1000);
    Fen avant = ca(5000);
    Fen aujourdhui = ca(7000);
    const QDateTime debutJour(maintenant.date(), QTime(0, 0));
    const QList<LigneDevis> lignes = fenetre(0, premier, debutCourante) + fenetre(0, avant, debutCourante.addSecs(-60))
                                     + fenetre(0, aujourdhui, debutJour) + fenetre(0, ca(9000), debutJour.addSecs(-1));
    // The second argument is the period length in months. Here it is 1, for the one-month windows
    // the file's comments describe.
    const QList<Conseil> c = genererConstats(en(), 1, maintenant, lignes);
    // The first instant of the window is in it, the minute before it is in the previous one, and
    // today's appointment is in none.
    QCOMPARE(textes(c, en().catCA()).first(), en().conseilCaPeriode(euros(1000000)));
    // The previous window holds only the 5 000 € quote; 5 000 → 10 000 € is +100%.
    QVERIFY(textes(c, en().catCA()).contains(QStringLiteral("Previous month: %1 → last month: %2 (+100%)")
                                                .arg(euros(500000), euros(1000000))));
}

void TestConseils::mesures_quatreIndicateursDansLaSerie()
{
    // Window 0: 1 000 € accepted (cost 200 €, 12 days), 1 declined, 2 pending of 300 € (cost 0):
    // factor 1/2, so revenue 1 000 + 300 = 1 300 €, margin 800 + 300 = 1 100 €, rate 50 %.
    Fen w0;
    w0.ca = 100000;
    w0.cout = 20000;
    w0.delai = 12;
    w0.refuses = 1;
    w0.attente = 2;
    w0.montantAttente = 30000;
    // Window 1: two accepted quotes answered after 3 and 10 days: median 6,5 rounds to 7.
    QList<LigneDevis> lignes = fenetre(0, w0);
    // Window 1 gets 1 000 € from two accepted quotes, so its rate is 100% and its margin is 1 000
    // €.
    Fen a = ca(400);
    a.delai = 3;
    Fen b = ca(600);
    b.delai = 10;
    lignes += fenetre(1, a) + fenetre(1, b);
    // Four blocks in a fixed order: revenue, rate, margin, time. Later tests index them by
    // position.
    const QList<BlocTendance> t = genererTendances(en(), 1, kMaintenant, lignes);
    QCOMPARE(t.size(), 4);
    QCOMPARE(t.at(0).titre, en().catCA());
    QCOMPARE(t.at(1).titre, en().catTaux());
    QCOMPARE(t.at(2).titre, en().catRentabilite());
    QCOMPARE(t.at(3).titre, en().catDelai());
    // `serie` is tested as a truth value and dereferenced, so it can be absent. The loop below
    // checks it is present before this lambda reads it.
    const auto textesSerie = [](const BlocTendance &b) {
        QStringList s;
        for (const ValeurPeriode &v : *b.serie)
            s << v.texte;
        return s;
    };
    for (const BlocTendance &b : t)
        QVERIFY2(b.serie, qPrintable(b.titre));
    // Windows 3 and 2 hold nothing and show a dash. The rate is 1 won out of 1 won plus 1
    // declined, giving 50%; pending quotes stay out of it.
    QCOMPARE(textesSerie(t.at(0)), (QStringList{"—", "—", euros(100000), euros(130000)}));
    QCOMPARE(textesSerie(t.at(1)), (QStringList{"—", "—", "100%", "50%"}));
    QCOMPARE(textesSerie(t.at(2)), (QStringList{"—", "—", euros(100000), euros(110000)}));
    QCOMPARE(textesSerie(t.at(3)), (QStringList{"—", "—", "7 days", "12 days"}));
    // French abbreviates the day unit; the numbers stay the same.
    QCOMPARE(textesSerie(genererTendances(fr(), 1, kMaintenant, lignes).at(3)), (QStringList{"—", "—", "7 j", "12 j"}));
}

void TestConseils::comparaison_seuilsParFormat_data()
{
    QTest::addColumn<int>("poste"); // 0 revenue, 1 rate, 3 time
    QTest::addColumn<Fen>("avant");
    QTest::addColumn<Fen>("apres");
    QTest::addColumn<QString>("ecart"); // empty: no sentence
    QTest::addColumn<TonConseil>("ton");

    // Each won quote is worth 1 000 €, and the rate is gagnes / (gagnes + refuses). For example,
    // taux(26, 24) is 52%.
    const auto taux = [](int gagnes, int refuses) {
        Fen f;
        f.gagnes = gagnes;
        f.refuses = refuses;
        f.ca = 100000 * gagnes;
        return f;
    };
    const auto delai = [](qint64 jours) {
        Fen f;
        f.delai = jours;
        return f;
    };
    // Revenue is compared in percent: +4% stays neutral, while +5% counts as better. A fall uses
    // the U+2212 minus sign.
    QTest::newRow("CA +4 % stable") << 0 << ca(1000) << ca(1040) << "+4%" << TonConseil::info;
    QTest::newRow("CA +5 % mieux") << 0 << ca(1000) << ca(1050) << "+5%" << TonConseil::positif;
    QTest::newRow("CA -10 % moins bien") << 0 << ca(1000) << ca(900) << "\u221210%" << TonConseil::attention;
    // 100 000 € → 100 001 € is +0.001%, which rounds to 0, and then no comparison sentence
    // appears.
    QTest::newRow("CA écart arrondi à 0") << 0 << ca(100000) << ca(100001) << "" << TonConseil::info;
    Fen refuse;
    refuse.gagnes = 0;
    refuse.refuses = 1;
    refuse.ca = 0;
    // With no revenue before, there is no percentage and no sentence.
    QTest::newRow("CA d'avant à 0") << 0 << refuse << ca(1000) << "" << TonConseil::info;
    // Rate moves are in points: 50% → 52% stays neutral, 50% → 53% is better, and 50% → 47% is
    // worse.
    QTest::newRow("taux +2 pts stable") << 1 << taux(1, 1) << taux(26, 24) << "+2 points" << TonConseil::info;
    QTest::newRow("taux +3 pts mieux") << 1 << taux(1, 1) << taux(53, 47) << "+3 points" << TonConseil::positif;
    QTest::newRow("taux -3 pts") << 1 << taux(1, 1) << taux(47, 53) << "\u22123 points" << TonConseil::attention;
    // 0% → 50% still gives a sentence, unlike revenue from 0, because points need no division.
    QTest::newRow("taux depuis 0 %") << 1 << refuse << taux(1, 1) << "+50 points" << TonConseil::positif;
    // For time, longer is worse: +1 day stays neutral, +2 days is a warning, and −2 days is
    // positive.
    QTest::newRow("délai +1 j stable") << 3 << delai(10) << delai(11) << "+1 day" << TonConseil::info;
    QTest::newRow("délai +2 j plus long") << 3 << delai(10) << delai(12) << "+2 days" << TonConseil::attention;
    QTest::newRow("délai -2 j plus court") << 3 << delai(10) << delai(8) << "\u22122 days" << TonConseil::positif;
}

void TestConseils::comparaison_seuilsParFormat()
{
    QFETCH(int, poste);
    QFETCH(Fen, avant);
    QFETCH(Fen, apres);
    QFETCH(QString, ecart);
    QFETCH(TonConseil, ton);
    const QList<LigneDevis> lignes = fenetre(1, avant) + fenetre(0, apres);
    // The index picks the category in the same order as the trend blocks, so `poste` also indexes
    // genererTendances below.
    const QString categorie = QStringList{en().catCA(), en().catTaux(), en().catRentabilite(), en().catDelai()}.at(poste);
    const QList<Conseil> c = genererConstats(en(), 1, kMaintenant, lignes);
    QList<Conseil> comparaisons;
    for (const Conseil &x : c) {
        // Only comparison sentences are kept; they start with this English lead.
        if (x.categorie == categorie && x.texte.startsWith(QStringLiteral("Previous month: ")))
            comparaisons << x;
    }
    if (ecart.isEmpty()) {
        QVERIFY2(comparaisons.isEmpty(), qPrintable(textes(comparaisons).join('\n')));
        return;
    }
    QCOMPARE(comparaisons.size(), 1);
    // The gap is expected in parentheses at the very end of the sentence.
    QVERIFY2(comparaisons.first().texte.endsWith(QLatin1Char('(') + ecart + QLatin1Char(')')),
             qPrintable(comparaisons.first().texte));
    QCOMPARE(comparaisons.first().ton, ton);
    // The trend block compares with the single earlier period the same way.
    const BlocTendance b = genererTendances(en(), 1, kMaintenant, lignes).at(poste);
    QVERIFY(textes(b.conseils).contains(comparaisons.first().texte));
}

void TestConseils::comparaison_unitesDeChaqueLangue_data()
{
    QTest::addColumn<QString>("langue");
    QTest::addColumn<QString>("jours");
    QTest::addColumn<QString>("points");
    QTest::newRow("fr") << "fr" << "Mois précédent\u00A0: 10 j → dernier mois\u00A0: 13 j (+3 j)"
                        << "Mois précédent\u00A0: 50\u00A0% → dernier mois\u00A0: 100\u00A0% (+50 pts)";
    QTest::newRow("en") << "en" << "Previous month: 10 days → last month: 13 days (+3 days)"
                        << "Previous month: 50% → last month: 100% (+50 points)";
    QTest::newRow("es") << "es" << "13 días" << "+50 puntos";
    QTest::newRow("it") << "it" << "13 giorni" << "+50 punti";
    QTest::newRow("pt") << "pt" << "13 dias" << "+50 pontos";
}

void TestConseils::comparaison_unitesDeChaqueLangue()
{
    QFETCH(QString, langue);
    QFETCH(QString, jours);
    QFETCH(QString, points);
    const AppLocalizations &l = lookupAppLocalizations(langue);
    // Before: one won and one declined (50%, 10 days). After: one won answered after 13 days
    // (100%). This gives +3 days and +50 points.
    Fen avant;
    avant.refuses = 1;
    Fen apres;
    apres.delai = 13;
    const QList<Conseil> c = genererConstats(l, 1, kMaintenant, fenetre(1, avant) + fenetre(0, apres));
    // Last() assumes the comparison is the final sentence of its category.
    const QString delai = textes(c, l.catDelai()).last();
    const QString taux = textes(c, l.catTaux()).last();
    QVERIFY2(delai.contains(jours), qPrintable(delai));
    QVERIFY2(taux.contains(points), qPrintable(taux));
    // Only French may use the " j" abbreviation.
    QVERIFY2(!delai.contains(QStringLiteral(" j")) || langue == QLatin1String("fr"), qPrintable(delai));
}

void TestConseils::rang_meilleurPireEtPlace_data()
{
    QTest::addColumn<QString>("langue");
    QTest::addColumn<QList<int>>("valeurs"); // euros, oldest first
    QTest::addColumn<QString>("attendu");    // empty: no rank sentence
    // troisieme ends on 1 500 €, behind 3 000 and 2 000. deuxieme ends on 2 000 €, behind only 3
    // 000.
    const QList<int> troisieme{1000, 3000, 2000, 1500};
    const QList<int> deuxieme{1000, 3000, 1200, 2000};
    QTest::newRow("meilleur") << "en" << QList<int>{1000, 1200, 1100, 1500}
                              << "The current period is the best of the last 4 periods.";
    QTest::newRow("pire") << "en" << QList<int>{1600, 1200, 1100, 1000}
                          << "The current period is the weakest of the last 4 periods.";
    // When all values are equal, no rank sentence is expected at all.
    QTest::newRow("égal à l'euro près") << "en" << QList<int>{1000, 1000, 1000, 1000} << "";
    QTest::newRow("2e en") << "en" << deuxieme << "The current period is in second place out of the last 4 periods.";
    QTest::newRow("3e en") << "en" << troisieme << "The current period is in third place out of the last 4 periods.";
    QTest::newRow("2e fr") << "fr" << deuxieme
                           << "La période actuelle se classe en deuxième position sur les 4 dernières périodes.";
    QTest::newRow("3e fr") << "fr" << troisieme
                           << "La période actuelle se classe en troisième position sur les 4 dernières périodes.";
    QTest::newRow("3e es") << "es" << troisieme
                           << "El periodo actual se sitúa en tercera posición entre los últimos 4 periodos.";
    QTest::newRow("2e it") << "it" << deuxieme
                           << "Il periodo attuale si colloca in seconda posizione sugli ultimi 4 periodi.";
    QTest::newRow("3e pt") << "pt" << troisieme << "O período atual ocupa o terceiro lugar entre os últimos 4 períodos.";
    // A zero leaves window 3 empty, so the ranking covers three periods: 1 100 comes after 1 200
    // and ahead of 1 000.
    QTest::newRow("trois valeurs") << "en" << QList<int>{0, 1000, 1200, 1100}
                                   << "The current period is in second place out of the last 3 periods.";
}

void TestConseils::rang_meilleurPireEtPlace()
{
    QFETCH(QString, langue);
    QFETCH(QList<int>, valeurs);
    QFETCH(QString, attendu);
    const AppLocalizations &l = lookupAppLocalizations(langue);
    QList<LigneDevis> lignes;
    for (int i = 0; i < 4; ++i) {
        // A zero skips the window entirely instead of adding a 0 € quote.
        if (valeurs.at(i) > 0)
            lignes += fenetre(3 - i, ca(valeurs.at(i)));
    }
    const QStringList t = textes(genererTendances(l, 1, kMaintenant, lignes).at(0).conseils);
    // Matches a rank sentence in any of the five languages by its ending. It is used only to prove
    // no rank appears.
    const QStringList rangs = t.filter(QRegularExpression(QStringLiteral("(4|3) (dernières |últimos |ultimi |last )?(periods|périodes|periodos|periodi|períodos)\\.$")));
    if (attendu.isEmpty())
        QVERIFY2(rangs.isEmpty(), qPrintable(t.join('\n')));
    else
        QVERIFY2(t.contains(attendu), qPrintable(t.join('\n')));
}

void TestConseils::formes_data()
{
    QTest::addColumn<QList<int>>("valeurs"); // revenue in euros, oldest first
    QTest::addColumn<QStringList>("formes"); // the shape sentences expected, in order
    QTest::addColumn<QStringList>("absentes");
    const AppLocalizations &l = en();
    // The full set of shape sentences. evolRemontee(2) stands for the recovery wording, so it is
    // also absent in the one-step recovery row.
    const QStringList toutes{l.evolStablePeriodes(), l.evolContinueAmel(), l.evolAmelAccelere(), l.evolAmelRalentit(),
                             l.evolContinueDegr(), l.evolDegrAccelere(), l.evolDegrRalentit(), l.evolRemontee(2),
                             l.evolRepliRecent(), l.evolAccordeon()};
    const auto sauf = [&toutes](const QStringList &f) {
        QStringList a = toutes;
        for (const QString &x : f)
            a.removeAll(x);
        return a;
    };
    // Whatever a row expects is removed from its absent list.
    const auto cas = [&](const char *nom, QList<int> v, QStringList f) { QTest::newRow(nom) << v << f << sauf(f); };
    cas("stable", {1000, 1005, 995, 1000}, {l.evolStablePeriodes()});
    // A flat step in the middle still counts as continuous improvement, with no speed sentence.
    cas("amélioration continue", {1000, 1100, 1100, 1300}, {l.evolContinueAmel()});
    // Steps of +100, +200 and +400 € grow, giving the accelerating wording. The next row's +400,
    // +200 and +100 € give the slowing one.
    cas("amélioration qui accélère", {1000, 1100, 1300, 1700}, {l.evolContinueAmel(), l.evolAmelAccelere()});
    cas("amélioration qui ralentit", {1000, 1400, 1600, 1700}, {l.evolContinueAmel(), l.evolAmelRalentit()});
    cas("dégradation continue", {1300, 1300, 1100, 1000}, {l.evolContinueDegr()});
    cas("dégradation qui accélère", {1700, 1600, 1400, 1000}, {l.evolContinueDegr(), l.evolDegrAccelere()});
    cas("dégradation qui ralentit", {1700, 1300, 1100, 1000}, {l.evolContinueDegr(), l.evolDegrRalentit()});
    // In these two rows the argument equals the number of falling steps before the rise: two here,
    // one in the next row.
    cas("remontée", {2000, 1500, 1200, 2500}, {l.evolRemontee(2)});
    cas("remontée après une période", {2000, 1500, 2100, 2500}, {l.evolRemontee(1)});
    // Rises, then drops on the last step.
    cas("repli", {1000, 2000, 2500, 1800}, {l.evolRepliRecent()});
    // Up, down, up: no steady direction.
    cas("accordéon", {1000, 2000, 1200, 1500}, {l.evolAccordeon()});
}

void TestConseils::formes()
{
    QFETCH(QList<int>, valeurs);
    QFETCH(QStringList, formes);
    QFETCH(QStringList, absentes);
    QList<LigneDevis> lignes;
    for (int i = 0; i < 4; ++i)
        lignes += fenetre(3 - i, ca(valeurs.at(i)));
    const QStringList t = textes(genererTendances(en(), 1, kMaintenant, lignes).at(0).conseils);
    // Each expected shape is searched after the previous match, so the expected order is enforced.
    qsizetype depuis = 0;
    for (const QString &f : formes) {
        const qsizetype i = t.indexOf(f, depuis);
        QVERIFY2(i >= 0, qPrintable(f + QStringLiteral("\n-- in --\n") + t.join('\n')));
        depuis = i + 1;
    }
    for (const QString &a : absentes)
        QVERIFY2(!t.contains(a), qPrintable(a));
}

void TestConseils::formes_compteursTournentEntreIndicateurs()
{
    // Revenue, rate and margin all recover; the time is steady: the recovery wording rotates.
    const auto fen = [](int euros, int refuses) {
        Fen f = ca(euros);
        f.refuses = refuses;
        return f;
    };
    // Rates are 50, 25, 33 and 100%, and margins equal revenue because costs are 0. So revenue,
    // rate and margin each fall twice and then recover, while the time stays at 10 days.
    const QList<LigneDevis> remontees = quatre(fen(2000, 1), fen(1500, 3), fen(1200, 2), fen(2500, 0));
    const QList<BlocTendance> t = genererTendances(en(), 1, kMaintenant, remontees);
    QVERIFY(textes(t.at(0).conseils).contains(en().evolRemontee(2)));
    QVERIFY(textes(t.at(1).conseils).contains(en().evolRemontee2(2)));
    QVERIFY(textes(t.at(2).conseils).contains(en().evolRemontee3(2)));
    // The steady time block takes no recovery wording.
    QVERIFY(textes(t.at(3).conseils).contains(en().evolStablePeriodes()));

    // Four irregular paths: the fourth comes back to the first wording. The time moves
    // 20, 10, 18, 15 days (lower is better), the rate 50, 100, 33, 67 %.
    auto irr = [](int euros, int gagnes, int refuses, qint64 delai, Centimes cout) {
        Fen f = ca(euros);
        f.gagnes = gagnes;
        f.refuses = refuses;
        f.delai = delai;
        f.cout = cout;
        return f;
    };
    // Revenue and margin (costs 0) go 1 000, 2 000, 1 200, 1 500 €, so all four indicators zigzag.
    const QList<LigneDevis> accordeons = quatre(irr(1000, 1, 1, 20, 0), irr(2000, 1, 0, 10, 0),
                                                irr(1200, 1, 2, 18, 0), irr(1500, 2, 1, 15, 0));
    const QList<BlocTendance> a = genererTendances(en(), 1, kMaintenant, accordeons);
    QVERIFY2(textes(a.at(0).conseils).contains(en().evolAccordeon()), qPrintable(textes(a.at(0).conseils).join('\n')));
    QVERIFY2(textes(a.at(1).conseils).contains(en().evolAccordeon2()), qPrintable(textes(a.at(1).conseils).join('\n')));
    QVERIFY2(textes(a.at(2).conseils).contains(en().evolAccordeon3()), qPrintable(textes(a.at(2).conseils).join('\n')));
    // The time block gets the first wording again after the third variant.
    QVERIFY2(textes(a.at(3).conseils).contains(en().evolAccordeon()), qPrintable(textes(a.at(3).conseils).join('\n')));
}

void TestConseils::verdict_score_data()
{
    QTest::addColumn<QList<int>>("valeurs");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<TonConseil>("ton");
    QTest::newRow("4: meilleure, forte, continue")
        << QList<int>{1000, 1100, 1300, 1700} << "Excellent momentum in revenue (at the best level of the last 4 periods)."
        << TonConseil::positif;
    QTest::newRow("-4: pire, forte, continue")
        << QList<int>{1700, 1600, 1400, 1000} << "Worrying trend in revenue (at the lowest level of the last 4 periods)."
        << TonConseil::attention;
    QTest::newRow("1: au-dessus, irrégulière") << QList<int>{1000, 2000, 1200, 1500}
                                               << "Encouraging trend in revenue (above the average of the previous periods)."
                                               << TonConseil::positif;
    QTest::newRow("0: stable, irrégulière") << QList<int>{1000, 2000, 1200, 1400}
                                            << "Point to watch in revenue (with an irregular pattern)."
                                            << TonConseil::attention;
    QTest::newRow("0: stable") << QList<int>{1000, 1005, 995, 1000} << "Stable situation in revenue."
                               << TonConseil::info;
    QTest::newRow("-1: en recul, repli") << QList<int>{1000, 1300, 1200, 1100}
                                          << "Point to watch in revenue (down compared with the average of the previous periods)."
                                          << TonConseil::attention;
    // With only two periods, the verdict compares with the single previous period rather than an
    // average.
    QTest::newRow("2 valeurs, au-dessus") << QList<int>{0, 0, 1000, 1100}
                                          << "Encouraging trend in revenue (above the previous period)."
                                          << TonConseil::positif;
}

void TestConseils::verdict_score()
{
    QFETCH(QList<int>, valeurs);
    QFETCH(QString, verdict);
    QFETCH(TonConseil, ton);
    QList<LigneDevis> lignes;
    for (int i = 0; i < 4; ++i) {
        if (valeurs.at(i) > 0)
            lignes += fenetre(3 - i, ca(valeurs.at(i)));
    }
    // The verdict is expected as the first sentence of the revenue block, in the revenue category.
    const BlocTendance b = genererTendances(en(), 1, kMaintenant, lignes).at(0);
    QVERIFY(!b.conseils.isEmpty());
    QCOMPARE(b.conseils.first().texte, verdict);
    QCOMPARE(b.conseils.first().ton, ton);
    QCOMPARE(b.conseils.first().categorie, en().catCA());
}

void TestConseils::tendance_sansPhraseNiSerie()
{
    // A single window with data is not enough: every block has no sentences and no series.
    const QList<BlocTendance> t = genererTendances(en(), 1, kMaintenant, fenetre(0, ca(1000)));
    QCOMPARE(t.size(), 4);
    for (const BlocTendance &b : t) {
        QVERIFY2(b.conseils.isEmpty(), qPrintable(b.titre));
        QVERIFY(!b.serie);
    }
}

void TestConseils::serie_reperesEtTirets()
{
    // Revenue 1 000, none, 1 500, 1 000 €: both 1 000 € are the worst; the time is the same
    // everywhere, so nothing is marked.
    const QList<LigneDevis> lignes = fenetre(3, ca(1000)) + fenetre(1, ca(1500)) + fenetre(0, ca(1000));
    const QList<BlocTendance> t = genererTendances(en(), 1, kMaintenant, lignes);
    // repere is −1 for the worst value, 1 for the best, and 0 otherwise. Both 1 000 € periods are
    // marked worst, and the empty window shows a dash with 0.
    const QList<ValeurPeriode> attendu{{euros(100000), -1}, {"—", 0}, {euros(150000), 1}, {euros(100000), -1}};
    QCOMPARE(*t.at(0).serie, attendu);
    for (const ValeurPeriode &v : *t.at(3).serie)
        QCOMPARE(v.repere, 0);
    // The shorter time is the better one.
    Fen court = ca(1000);
    court.delai = 3;
    const QList<BlocTendance> d = genererTendances(en(), 1, kMaintenant, fenetre(1, court) + fenetre(0, ca(1000)));
    // The 3-day delay is marked best (1) and 10 days worst (−1).
    QCOMPARE(*d.at(3).serie, (QList<ValeurPeriode>{{"—", 0}, {"—", 0}, {"3 days", 1}, {"10 days", -1}}));
}

void TestConseils::margeNegative_reduiteCommeUneAmelioration()
{
    // Margins -2 000, -1 500, -1 000, -500 €: each step halves the loss or better.
    const auto perte = [](Centimes euros) {
        Fen f = ca(1000);
        f.cout = (1000 + euros) * 100;
        return f;
    };
    const QList<LigneDevis> lignes = quatre(perte(2000), perte(1500), perte(1000), perte(500));
    const BlocTendance renta = genererTendances(en(), 1, kMaintenant, lignes).at(2);
    const QStringList t = textes(renta.conseils);
    QVERIFY2(t.contains(en().evolContinueAmel()), qPrintable(t.join('\n')));
    QVERIFY(!t.contains(en().evolContinueDegr()));
    // −500 € is the best margin and −2 000 € the worst.
    QCOMPARE(renta.serie->last().repere, 1);
    QCOMPARE(renta.serie->first().repere, -1);
}

void TestConseils::tauxInconnu_tantQueToutEstEnAttente()
{
    // A new practice: six quotes, none answered yet.
    Fen attente;
    // Six pending quotes at the default 500 € each, with none won or declined.
    attente.gagnes = 0;
    attente.ca = 0;
    attente.attente = 6;
    const QList<LigneDevis> lignes = fenetre(0, attente);
    for (const char *code : {"en", "fr", "es", "it", "pt"}) {
        const AppLocalizations &l = lookupAppLocalizations(QString::fromLatin1(code));
        const QList<Conseil> c = genererConstats(l, 12, kMaintenant, lignes);
        const QStringList taux = textes(c, l.catTaux());
        QCOMPARE(taux, QStringList{l.conseilTauxInconnu()});
        // Dereferenced on the assumption that any data yields a synthesis.
        const QString s = *genererSynthese(l, 12, kMaintenant, lignes);
        QVERIFY2(!s.contains(QStringLiteral("0 %")) && !s.contains(QStringLiteral("0\u00A0%")) && !s.contains(QStringLiteral("0%")),
                 qPrintable(s));
        // 6 × 500 € = 3 000 € fills both amounts in the sentence.
        QVERIFY2(s.startsWith(l.syntheseActiviteSansTaux(6, euros(300000), euros(300000))), qPrintable(s));
    }
    // Once one is declined the rate is known again, and low.
    const QList<LigneDevis> avecRefus = lignes + fenetre(0, Fen{0, 0, 1});
    const QStringList taux = textes(genererConstats(en(), 12, kMaintenant, avecRefus), en().catTaux());
    QCOMPARE(taux, (QStringList{en().conseilTauxNiveau(0), en().conseilTauxFaible()}));
}

void TestConseils::constats_ordreEtSuivi()
{
    // Window 0 with a profitable quote, a pending one and two records without a birth date.
    Fen w0 = ca(1000);
    w0.attente = 1;
    QList<LigneDevis> lignes = fenetre(0, w0);
    // lignes[0] is the accepted quote and lignes[1] the pending one, since fenetre adds accepted
    // quotes first. A cost of 100 € leaves a 900 € margin.
    lignes[0].devis.modifier().tempsEstimeMin = 60;
    lignes[0].devis.modifier().coutElements = 10000;
    // The pending quote's patient loses its birth date.
    lignes[1].patient.modifier().dateNaissance.reset();
    // Same patient as lignes[1], so two quotes lacking a birth date count as one incomplete
    // record. Both pending quotes are older than seven days on 15 June, so both need follow-up.
    LigneDevis autre = ligne(QDateTime(QDate(2025, 6, 1), QTime(9, 0)), 20000, std::nullopt, lignes[1].patient->id);
    autre.patient.modifier().dateNaissance.reset();
    lignes << autre;
    const AppLocalizations &l = en();
    const QList<Conseil> c = genererConstats(l, 1, kMaintenant, lignes);
    QStringList categories;
    for (const Conseil &x : c) {
        if (categories.isEmpty() || categories.last() != x.categorie)
            categories << x.categorie;
    }
    // Categories are expected in this sequence, each as one run.
    QCOMPARE(categories, (QStringList{l.catCA(), l.catTaux(), l.catDelai(), l.catRentabilite(), l.catActes(), l.catSuivi()}));
    // Revenue 1 000 € + (500 + 200 €) x 1 (one won, none declined); margin 900 + 700 €.
    QCOMPARE(textes(c, l.catCA()), (QStringList{l.conseilCaPeriode(euros(170000)), l.conseilCaPrevuExplication()}));
    QCOMPARE(textes(c, l.catRentabilite()),
             (QStringList{l.conseilMargeNette(euros(160000)), l.conseilMargeExplication(),
                          l.conseilActeRentable(QStringLiteral("Couronne"), euros(90000)),
                          l.conseilActeChrono(QStringLiteral("Couronne"))}));
    // All three quotes name the same act, so its count is 3.
    QCOMPARE(textes(c, l.catActes()), QStringList{l.conseilActeFrequent(QStringLiteral("Couronne"), 3)});
    QCOMPARE(textes(c, l.catSuivi()),
             (QStringList{l.conseilRelances(2, QStringLiteral("Quotes › Quotes to follow up")),
                          l.conseilFiches(1, QStringLiteral("Patient follow-up › Incomplete records"))}));
    // Both follow-up notes are expected as warnings.
    QCOMPARE(tons(c, l.catSuivi()), (QList<TonConseil>{TonConseil::attention, TonConseil::attention}));
    QCOMPARE(textes(c, l.catDelai()), QStringList{l.conseilDelaiMoyen(10)});
}

void TestConseils::relances_septJoursPile()
{
    // Exactly seven days old does not need follow-up; one second older does.
    const QList<LigneDevis> pile{ligne(kMaintenant.addDays(-7), 10000, std::nullopt)};
    QVERIFY(textes(genererConstats(en(), 12, kMaintenant, pile), en().catSuivi()).isEmpty());
    const QList<LigneDevis> plus{ligne(kMaintenant.addDays(-7).addSecs(-1), 10000, std::nullopt)};
    QCOMPARE(textes(genererConstats(en(), 12, kMaintenant, plus), en().catSuivi()).size(), 1);
}

void TestConseils::synthese_variantes_data()
{
    QTest::addColumn<QList<LigneDevis>>("lignes");
    QTest::addColumn<QString>("tendance");
    const AppLocalizations &l = en();
    const auto fen = [](int euros, int refuses, qint64 delai) {
        Fen f = ca(euros);
        f.refuses = refuses;
        f.delai = delai;
        return f;
    };
    // A single window of data gives the insufficient trend.
    QTest::newRow("insuffisant") << fenetre(0, ca(1000)) << l.syntheseTendanceInsuffisant();
    // Older windows have 33% acceptance and 30-day delays; the current one has 100% and 10 days,
    // with revenue doubled. All four indicators improve.
    QTest::newRow("excellente: 4 en progrès") << quatre(fen(1000, 2, 30), fen(1000, 2, 30), fen(1000, 2, 30), fen(2000, 0, 10))
                                              << l.syntheseTendanceExcellente();
    // Only revenue and margin move, so two indicators improve.
    QTest::newRow("positive: 2 en progrès") << quatre(ca(1000), ca(1000), ca(1000), ca(2000)) << l.syntheseTendancePositive();
    QTest::newRow("stable") << quatre(ca(1000), ca(1000), ca(1000), ca(1000)) << l.syntheseTendanceStable();
    QTest::newRow("repli: 1 en recul") << quatre(fen(1000, 0, 10), fen(1000, 0, 10), fen(1000, 0, 10), fen(1000, 0, 30))
                                       << l.syntheseTendanceRepli(1);
    // Every indicator gets worse: revenue halves, the rate falls from 100% to 33%, and time goes
    // from 10 to 30 days.
    QTest::newRow("préoccupante: 4 en recul")
        << quatre(fen(2000, 0, 10), fen(2000, 0, 10), fen(2000, 0, 10), fen(1000, 2, 30)) << l.syntheseTendancePreoccupante();
}

void TestConseils::synthese_variantes()
{
    QFETCH(QList<LigneDevis>, lignes);
    QFETCH(QString, tendance);
    const std::optional<QString> s = genererSynthese(en(), 1, kMaintenant, lignes);
    QVERIFY(s);
    // Takes the activity sentence up to its first "%." (the rate), which the trend sentence must
    // follow after one space.
    const QString activite = s->section(QStringLiteral("%. "), 0, 0) + QStringLiteral("%.");
    QVERIFY2(s->startsWith(activite + QLatin1Char(' ') + tendance), qPrintable(*s));
    // No pending quote: no last sentence about expected values.
    QVERIFY(!s->contains(QStringLiteral("expected revenue is")));
    // Detail paragraphs with a lead phrase are expected exactly when the trend is not the
    // insufficient one.
    const bool details = tendance != en().syntheseTendanceInsuffisant();
    const QStringList leads{en().detailLead1(), en().detailLead2(), en().detailLead3()};
    bool avecLead = false;
    for (const QString &lead : leads)
        avecLead = avecLead || s->contains(lead);
    QCOMPARE(avecLead, details);
}

void TestConseils::synthese_motDeLiaisonDeLaLangue_data()
{
    QTest::addColumn<QString>("langue");
    QTest::addColumn<bool>("trois");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("en 2") << "en" << false << "in revenue and in profitability";
    QTest::newRow("en 3") << "en" << true << "in revenue, in the acceptance rate and in profitability";
    QTest::newRow("fr 2") << "fr" << false << "du chiffre d'affaires et de la rentabilité";
    QTest::newRow("fr 3") << "fr" << true << "du chiffre d'affaires, du taux d'acceptation et de la rentabilité";
    // For these languages only the start of the list, up to the conjunction, is checked.
    QTest::newRow("es 2") << "es" << false << "en la facturación y ";
    QTest::newRow("it 2") << "it" << false << "del fatturato e ";
}

void TestConseils::synthese_motDeLiaisonDeLaLangue()
{
    QFETCH(QString, langue);
    QFETCH(bool, trois);
    QFETCH(QString, attendu);
    // Revenue and margin improve; the rate too when `trois`; the time stays.
    const auto fen = [trois](int euros, bool apres) {
        Fen f = ca(euros);
        f.refuses = trois && !apres ? 1 : 0;
        return f;
    };
    const QList<LigneDevis> lignes = quatre(fen(1000, false), fen(1000, false), fen(1000, false), fen(2000, true));
    const QString s = *genererSynthese(lookupAppLocalizations(langue), 1, kMaintenant, lignes);
    QVERIFY2(s.contains(attendu), qPrintable(s));
}

void TestConseils::synthese_detailsDeterministes()
{
    // The details draw their wordings from the figures: the same figures, the same paragraph;
    // each detail after the first starts with an upper-case letter.
    const QList<LigneDevis> lignes = quatre(ca(1000), ca(1000), ca(1000), ca(3000)) + fenetre(0, Fen{0, 0, 0, 0, 10, 1});
    const QString a = *genererSynthese(fr(), 1, kMaintenant, lignes);
    QCOMPARE(*genererSynthese(fr(), 1, kMaintenant, lignes), a);
    QVERIFY2(a.endsWith(fr().syntheseCaPrevu(euros(350000))), qPrintable(a));
    const QStringList leads{fr().detailLead1(), fr().detailLead2(), fr().detailLead3()};
    // The highest index among the three leads marks the last detail's start; −1 stays if none is
    // found.
    qsizetype i = -1;
    for (const QString &lead : leads)
        i = std::max(i, a.indexOf(lead));
    QVERIFY(i > 0);
    const QString details = a.mid(i);
    // The first ". " after that lead ends a sentence, and the character after the space must be
    // upper case.
    const qsizetype second = details.indexOf(QStringLiteral(". "));
    QVERIFY(second > 0);
    QVERIFY2(details.at(second + 2).isUpper(), qPrintable(details));
}

void TestConseils::baseVide()
{
    // With no quotes at all there is no synthesis, and the combined analysis is empty in every
    // part.
    QVERIFY(!genererSynthese(en(), 12, kMaintenant, {}));
    const AnalyseConseils a = genererAnalyse(en(), 12, kMaintenant, {});
    QVERIFY(a.constats.isEmpty());
    QVERIFY(a.tendances.isEmpty());
    QVERIFY(!a.synthese);
    // The view's single pass gives what the three separate calls give.
    const QList<LigneDevis> lignes = quatre(ca(1000), ca(2000), ca(1500), ca(1800));
    // Uses three-month periods, and QCOMPARE relies on equality operators for these types.
    const AnalyseConseils b = genererAnalyse(fr(), 3, kMaintenant, lignes);
    QCOMPARE(b.constats, genererConstats(fr(), 3, kMaintenant, lignes));
    QCOMPARE(b.tendances, genererTendances(fr(), 3, kMaintenant, lignes));
    QCOMPARE(b.synthese, genererSynthese(fr(), 3, kMaintenant, lignes));
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestConseils)
#include "tst_conseils.moc"
