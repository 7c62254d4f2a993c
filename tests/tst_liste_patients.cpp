// The patient list's rules: the search by start of name without accents, the patient view and the
// day view with its bounds.
#include "services/liste_patients.h"

#include <QtTest>

namespace {

// Wraps indexerPatients in a shared pointer to a const index, the form calculerListePatients is
// given here.
std::shared_ptr<const IndexPatients> indexer(QList<GroupePatient> groupes)
{
    return std::make_shared<const IndexPatients>(indexerPatients(std::move(groupes)));
}

// Id counter for this file; each groupe() call takes one id for the patient, then one per quote.
qint64 s_id = 0;

// One patient with one quote per given date, a nullopt giving a quote without appointment.
GroupePatient groupe(const QString &nom, const QString &prenom, QList<std::optional<QDateTime>> dates = {})
{
    GroupePatient g;
    g.patient.modifier().id = ++s_id;
    g.patient.modifier().nom = nom;
    g.patient.modifier().prenom = prenom;
    for (const auto &date : dates) {
        Devis d;
        d.id = ++s_id;
        d.patientId = g.patient->id;
        d.dateRdv = date;
        g.devis.append(d);
    }
    return g;
}

// Day first, then month, in 2026, at the given hour on the hour.
QDateTime le(int j, int m, int h = 0)
{
    return QDateTime(QDate(2026, m, j), QTime(h, 0));
}

// The list as short words: "#Name(n)" for a heading, "-Name" for a quote row, "0" for an empty row;
// day headings as "#yyyy-MM-dd(n)" or "#-(n)".
QStringList resume(const ListePatientsCalculee &l)
{
    QStringList mots;
    for (const EntreePatients &e : l.entrees) {
        switch (e.genre) {
        case EntreePatients::Genre::entete:
            // Day-view headings show their ISO day, or '-' for undated quotes; patient-view
            // headings show the label.
            mots << QStringLiteral("#%1(%2)")
                        .arg(e.vueJour ? (e.jour ? e.jour->toString(Qt::ISODate) : QStringLiteral("-")) : e.libelle())
                        .arg(e.nombreDevis);
            break;
        case EntreePatients::Genre::devis:
            mots << QStringLiteral("-%1").arg(e.nomPatient());
            break;
        case EntreePatients::Genre::vide:
            mots << QStringLiteral("0");
            break;
        }
    }
    return mots;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<QDate>)

class TestListePatients : public QObject
{
    Q_OBJECT

private slots:
    void recherche_debutDeNomSansAccents_data();
    void recherche_debutDeNomSansAccents();
    void vuePatients_entetesDevisEtLignesVides();
    void vueJour_groupesParJourEtBornes_data();
    void vueJour_groupesParJourEtBornes();
    void entrees_compareesParValeurEntreLivraisons();
    void index_repriseDuPrecedentCommeUnNeuf_data();
    void index_repriseDuPrecedentCommeUnNeuf();
};

void TestListePatients::recherche_debutDeNomSansAccents_data()
{
    QTest::addColumn<QString>("recherche");
    QTest::addColumn<QStringList>("trouves");
    // An empty search keeps everyone, in lower-case name order: martin marie, omar paul, zoé
    // émilie.
    QTest::newRow("vide") << "" << QStringList{"Martin Marie", "Omar Paul", "Zoé Émilie"};
    // 'mar' lies inside Omar but starts only Martin and Marie, so Omar Paul is left out.
    QTest::newRow("nom ou prenom") << "mar" << QStringList{"Martin Marie"};
    QTest::newRow("pas au milieu") << "omar" << QStringList{"Omar Paul"};
    QTest::newRow("accent dans le nom") << "emi" << QStringList{"Zoé Émilie"};
    // Accents and case are ignored on both sides: 'ÉMI' and 'emi' both find Émilie.
    QTest::newRow("accent dans la recherche") << "ÉMI" << QStringList{"Zoé Émilie"};
    QTest::newRow("espaces autour") << "  zoe " << QStringList{"Zoé Émilie"};
    // Each word must start some part of the name, in any order.
    QTest::newRow("prenom puis nom") << "marie mart" << QStringList{"Martin Marie"};
    QTest::newRow("deux mots, un seul nom") << "mar mar" << QStringList{"Martin Marie"};
    QTest::newRow("rien") << "x" << QStringList{};
}

void TestListePatients::recherche_debutDeNomSansAccents()
{
    QFETCH(QString, recherche);
    QFETCH(QStringList, trouves);
    const auto index = indexer({groupe("Zoé", "Émilie"), groupe("Omar", "Paul"), groupe("Martin", "Marie")});
    // Patient view with no day bounds; nombrePatients must equal the number of headings found.
    const ListePatientsCalculee l = calculerListePatients(index, recherche, false, {}, {});
    QStringList noms;
    for (const EntreePatients &e : l.entrees)
        if (e.genre == EntreePatients::Genre::entete)
            noms << e.libelle();
    QCOMPARE(noms, trouves);
    QCOMPARE(l.nombrePatients, trouves.size());
}

void TestListePatients::vuePatients_entetesDevisEtLignesVides()
{
    // Names in lower-case character order (accents kept); quotes most recent first, undated last.
    const auto index = indexer({
        groupe("dupont", "Léa", {std::nullopt, le(3, 2), le(10, 2)}),
        groupe("Durand", "Max"),
        groupe("DUPONT", "Alain", {le(1, 1)}),
    });
    const ListePatientsCalculee l = calculerListePatients(index, {}, false, {}, {});
    // Worked order: 'dupont alain' sorts before 'dupont léa', then 'durand max'; Durand has no
    // quotes, so a (0) heading followed by one empty row.
    QCOMPARE(resume(l), (QStringList{"#DUPONT Alain(1)", "-DUPONT Alain", "#dupont Léa(3)", "-dupont Léa", "-dupont Léa",
                                     "-dupont Léa", "#Durand Max(0)", "0"}));
    // Entry 3 is Léa's first quote, the 10/02 one, and entry 5 her undated one, last.
    QCOMPARE(l.entrees.at(3).devis()->dateRdv, std::optional(le(10, 2)));
    QCOMPARE(l.entrees.at(5).devis()->dateRdv, std::nullopt);
    // A quote row also carries its patient's quote count.
    QCOMPARE(l.entrees.at(3).nombreDevisPatient, 3);
    QCOMPARE(l.entrees.at(0).patient()->nom, QStringLiteral("DUPONT"));
}

void TestListePatients::vueJour_groupesParJourEtBornes_data()
{
    QTest::addColumn<std::optional<QDate>>("depuis");
    QTest::addColumn<std::optional<QDate>>("jusqua");
    QTest::addColumn<QStringList>("liste");
    const std::optional<QDate> aucune;
    // Days run most recent first, with the undated group '-' last.
    QTest::newRow("sans borne") << aucune << aucune
                                << QStringList{"#2026-02-10(2)", "-Alpha A", "-beta B", "#2026-02-03(1)", "-beta B",
                                               "#-(1)", "-Alpha A"};
    // Compared as instants from local midnight: a quote at 09:00 on the last day is after it.
    QTest::newRow("jusqu'a seulement") << aucune << std::optional(QDate(2026, 2, 10))
                                       << QStringList{"#2026-02-10(1)", "-beta B", "#2026-02-03(1)", "-beta B"};
    // depuis 04/02 drops the 03/02 quote and the undated one.
    QTest::newRow("depuis seulement") << std::optional(QDate(2026, 2, 4)) << aucune
                                      << QStringList{"#2026-02-10(2)", "-Alpha A", "-beta B"};
    QTest::newRow("les deux bornes") << std::optional(QDate(2026, 2, 3)) << std::optional(QDate(2026, 2, 3))
                                     << QStringList{"#2026-02-03(1)", "-beta B"};
    // Nothing in range gives no entries at all, not even headings.
    QTest::newRow("rien dans la plage") << std::optional(QDate(2027, 1, 1)) << aucune << QStringList{};
}

void TestListePatients::vueJour_groupesParJourEtBornes()
{
    QFETCH(std::optional<QDate>, depuis);
    QFETCH(std::optional<QDate>, jusqua);
    QFETCH(QStringList, liste);
    const auto index = indexer({
        groupe("beta", "B", {le(10, 2), le(3, 2)}),
        groupe("Sans", "Devis"),
        groupe("Alpha", "A", {std::nullopt, le(10, 2, 9)}),
    });
    const ListePatientsCalculee l = calculerListePatients(index, {}, true, depuis, jusqua);
    QCOMPARE(resume(l), liste);
    // The patient without quotes never shows in the day view, but counts in the title.
    QCOMPARE(l.nombrePatients, 3);
}

// Rows of two deliveries are told apart by what they show, not by the index they read: an
// unchanged quote is equal, a changed amount is not.
void TestListePatients::entrees_compareesParValeurEntreLivraisons()
{
    // Martin with one quote and Petit with none give four entries: heading, quote, heading, empty
    // row.
    const QList<GroupePatient> groupes{groupe("Martin", "Anne", {le(3, 2)}), groupe("Petit", "Jean")};
    const ListePatientsCalculee avant = calculerListePatients(indexer(groupes), {}, false, {}, {});
    const ListePatientsCalculee memes = calculerListePatients(indexer(groupes), {}, false, {}, {});
    QCOMPARE(memes.entrees.size(), 4);
    // Separate indexes of the same groups give equal entries.
    QVERIFY(avant.entrees == memes.entrees);

    QList<GroupePatient> changes = groupes;
    // Only the amount of Martin's one quote changes.
    changes[0].devis[0].modifier().montantDevis += 100;
    const ListePatientsCalculee apres = calculerListePatients(indexer(changes), {}, false, {}, {});
    // Martin's heading and Petit's empty row stay equal; only the quote row differs.
    QVERIFY(apres.entrees.at(0) == avant.entrees.at(0));
    QVERIFY(!(apres.entrees.at(1) == avant.entrees.at(1)));
    QVERIFY(apres.entrees.at(3) == avant.entrees.at(3));
}


void TestListePatients::index_repriseDuPrecedentCommeUnNeuf_data()
{
    QTest::addColumn<int>("changement");
    QTest::newRow("quote saved, patients unchanged") << 0;
    QTest::newRow("patient renamed") << 1;
    QTest::newRow("patient added") << 2;
    QTest::newRow("patient removed") << 3;
}

void TestListePatients::index_repriseDuPrecedentCommeUnNeuf()
{
    // An index built with the previous one lends its keys and order only where they still hold: it
    // must equal one built from nothing, in both views and for a search.
    QFETCH(int, changement);
    QList<GroupePatient> avant = {groupe("Émile", "Zoé", {le(3, 2), le(1, 2)}), groupe("Bernard", "Léa", {le(3, 2)}),
                                  groupe("Dupont", "Max")};
    const auto precedent = indexer(avant);
    QList<GroupePatient> apres = avant;
    switch (changement) {
    case 0:
        // Case 0 adds to Bernard's group a quote taken from a throwaway group; the patients
        // themselves are unchanged.
        apres[1].devis.append(groupe("x", "y", {le(5, 2)}).devis);
        break;
    case 1:
        // Renaming Émile to Aubert moves that patient from last to first in lower-case character
        // order.
        apres[0].patient.modifier().nom = QStringLiteral("Aubert");
        break;
    case 2:
        // Carré is inserted between existing groups, shifting later positions.
        apres.insert(1, groupe("Carré", "Ève", {le(3, 2)}));
        break;
    case 3:
        apres.removeAt(1);
        break;
    }
    // repris borrows from precedent while neuf is built from nothing; both are compared on names,
    // order and rendered lists.
    const auto repris = std::make_shared<const IndexPatients>(indexerPatients(apres, precedent.get()));
    const auto neuf = indexer(apres);
    QVERIFY(repris->noms == neuf->noms);
    QCOMPARE(repris->nomsComplets, neuf->nomsComplets);
    QCOMPARE(repris->ordrePatients, neuf->ordrePatients);
    for (const bool vueJour : {false, true}) {
        // Both views, with no search and with 'emi', which finds Émile while that name remains.
        for (const QString &recherche : {QString(), QStringLiteral("emi")})
            QCOMPARE(resume(calculerListePatients(repris, recherche, vueJour, {}, {})),
                     resume(calculerListePatients(neuf, recherche, vueJour, {}, {})));
    }
}

QTEST_MAIN(TestListePatients)
#include "tst_liste_patients.moc"
