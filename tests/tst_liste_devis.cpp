// The quote lists' rules: the follow-up preset and its 7-day rule, the search anywhere in the
// name, the filters, and the sort by column with its special values and heading clicks.
#include "services/liste_devis.h"
#include "services/liste_patients.h"

#include <QtTest>

namespace {

// Counter shared by every row built in this file; each devis() call takes the next two values,
// patient then quote, so quote ids are unique and rise in creation order, which the sorts rely on
// to break ties.
qint64 s_id = 0;

// Builds a row with a new patient and a quote linked to it by patientId; by default the amount is
// 100000 with no appointment and no accepted amount, which the tests treat as pending, while an
// accepted 0 is read as declined.
LigneDevis devis(const QString &nom, const QString &prenom, std::optional<QDateTime> rdv = std::nullopt,
                 Centimes montant = 100000, std::optional<Centimes> accepte = std::nullopt)
{
    LigneDevis l;
    l.patient.modifier().id = ++s_id;
    l.patient.modifier().nom = nom;
    l.patient.modifier().prenom = prenom;
    l.devis.modifier().id = ++s_id;
    l.devis.modifier().patientId = l.patient->id;
    l.devis.modifier().dateRdv = rdv;
    l.devis.modifier().montantDevis = montant;
    l.devis.modifier().montantAccepte = accepte;
    return l;
}

// Fixed current time given to every filtering call, so the seven-day rule and the date filters
// give the same results on any day the tests run.
const QDateTime kMaintenant(QDate(2026, 3, 15), QTime(10, 30));

// Full names in list order, so one comparison checks both which rows were kept and how they were
// sorted.
QStringList noms(const QList<LigneDevis> &lignes)
{
    QStringList n;
    for (const LigneDevis &l : lignes)
        n.append(l.patient->nomComplet());
    return n;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<Centimes>)
Q_DECLARE_METATYPE(std::optional<QDateTime>)
Q_DECLARE_METATYPE(FiltresDevis)

class TestListeDevis : public QObject
{
    Q_OBJECT

private slots:
    void relance_regleDesSeptJours_data();
    void relance_regleDesSeptJours();
    void recherche_partoutDansLeNom_contrairementAuxPatients();
    void filtres_statutMontantsEtDates_data();
    void filtres_statutMontantsEtDates();
    void tri_parColonneAvecValeursDeRemplacement_data();
    void tri_parColonneAvecValeursDeRemplacement();
    void tri_clicsSurLesEntetes();
    void index_memeResultatQueLaFonctionPure();
    void index_apresEcritureCommeReconstruit_data();
    void index_apresEcritureCommeReconstruit();
    void index_partageParLesListesDUneLivraison();
};

// Rows place the appointment relative to kMaintenant; only a pending quote, with no accepted
// amount, whose appointment lies strictly more than kDelaiRelanceSecondes in the past is to be
// followed up.
void TestListeDevis::relance_regleDesSeptJours_data()
{
    QTest::addColumn<std::optional<QDateTime>>("rdv");
    QTest::addColumn<std::optional<Centimes>>("accepte");
    QTest::addColumn<bool>("listee");
    QTest::newRow("en attente, 8 jours") << std::optional(kMaintenant.addDays(-8)) << std::optional<Centimes>() << true;
    QTest::newRow("en attente, 6 jours") << std::optional(kMaintenant.addDays(-6)) << std::optional<Centimes>() << false;
    // Boundary: an appointment exactly kDelaiRelanceSecondes before 10:30 on 15/03 is not listed,
    // while one a second earlier is.
    QTest::newRow("exactement 7 jours: pas strictement avant")
        << std::optional(kMaintenant.addSecs(-kDelaiRelanceSecondes)) << std::optional<Centimes>() << false;
    QTest::newRow("7 jours et une seconde")
        << std::optional(kMaintenant.addSecs(-kDelaiRelanceSecondes - 1)) << std::optional<Centimes>() << true;
    QTest::newRow("sans date de RDV") << std::optional<QDateTime>() << std::optional<Centimes>() << false;
    // Any accepted amount, a declined 0 included, takes the quote out of the follow-up list
    // however old it is.
    QTest::newRow("refusé (0), 30 jours") << std::optional(kMaintenant.addDays(-30)) << std::optional<Centimes>(0) << false;
    QTest::newRow("accepté, 30 jours") << std::optional(kMaintenant.addDays(-30)) << std::optional<Centimes>(100000) << false;
    QTest::newRow("RDV à venir") << std::optional(kMaintenant.addDays(3)) << std::optional<Centimes>() << false;
}

void TestListeDevis::relance_regleDesSeptJours()
{
    QFETCH(std::optional<QDateTime>, rdv);
    QFETCH(std::optional<Centimes>, accepte);
    QFETCH(bool, listee);
    const QList<LigneDevis> lignes = {devis(QStringLiteral("Martin"), QStringLiteral("Léa"), rdv, 100000, accepte)};
    // Single-row list with no filters and the default sort, so the count is 1 when the row meets
    // the preset and 0 when it does not.
    QCOMPARE(filtrerDevis(lignes, PresetDevis::aRelancer, {}, {}, kMaintenant).size(), listee ? 1 : 0);
    // "All quotes" lists every one of them.
    QCOMPARE(filtrerDevis(lignes, PresetDevis::tous, {}, {}, kMaintenant).size(), 1);
}

void TestListeDevis::recherche_partoutDansLeNom_contrairementAuxPatients()
{
    const QList<LigneDevis> lignes = {devis(QStringLiteral("Thomas"), QStringLiteral("Paul")),
                                      devis(QStringLiteral("Marchand"), QStringLiteral("Zoé")),
                                      devis(QStringLiteral("Dupont"), QStringLiteral("Émma")),
                                      devis(QStringLiteral("Leroy"), QStringLiteral("Luc"))};
    // Quote search finds the text anywhere in the full name, ignoring case, accents and
    // surrounding spaces, and each word may match a different part in any order.
    FiltresDevis f;
    // Worked case: 'ma' is found inside Thomas and Émma as well as at the start of Marchand; Leroy
    // Luc has none.
    f.recherche = QStringLiteral("  MA ");
    TriDevis parNom{ColonneDevis::patient, true};
    QCOMPARE(noms(filtrerDevis(lignes, PresetDevis::tous, f, parNom, kMaintenant)),
             QStringList({"Dupont Émma", "Marchand Zoé", "Thomas Paul"}));
    // Across the space between family and given name.
    f.recherche = QStringLiteral("roy l");
    QCOMPARE(noms(filtrerDevis(lignes, PresetDevis::tous, f, parNom, kMaintenant)), QStringList({"Leroy Luc"}));
    // Parts of the name in any order.
    f.recherche = QStringLiteral("zoe arch");
    QCOMPARE(noms(filtrerDevis(lignes, PresetDevis::tous, f, parNom, kMaintenant)), QStringList({"Marchand Zoé"}));

    // The patient list finds only starts of names for the same text.
    QList<GroupePatient> groupes;
    for (const LigneDevis &l : lignes)
        groupes.append({l.patient, {l.devis}});
    const IndexPatients index = indexerPatients(groupes);
    QStringList patients;
    // nomsComplets follows the order of index.groupes, so position g names the group tested; only
    // Marchand starts a word with 'ma'.
    for (int g = 0; g < index.groupes.size(); ++g)
        if (patientCorrespond(index, g, RequeteNom(QStringLiteral("ma"))))
            patients.append(index.nomsComplets.at(g));
    QCOMPARE(patients, QStringList({"Marchand Zoé"}));
}

// The same f is carried from row to row and only cleared by f = {}, so a row keeps earlier fields:
// 'min = max' still has montantMin 100000 from the row before.
void TestListeDevis::filtres_statutMontantsEtDates_data()
{
    QTest::addColumn<FiltresDevis>("filtres");
    QTest::addColumn<QStringList>("retenus");
    // A: pending 500 €, 10/03 at midnight; B: accepted 1 000 €, 12/03 at 14:00; C: partial 2 000 €,
    // no date; D: declined 1 000 €, 01/03.
    FiltresDevis f;
    QTest::newRow("aucun filtre") << f << QStringList{"A", "B", "C", "D"};
    f = {};
    f.statut = StatutDevis::refuse;
    QTest::newRow("refusés") << f << QStringList{"D"};
    f.statut = StatutDevis::partiel;
    QTest::newRow("partiels") << f << QStringList{"C"};
    f = {};
    f.montantMin = 100000;
    // Bounds are inclusive: B and D at exactly 100000 pass, A at 50000 does not.
    QTest::newRow("min 1 000 inclus") << f << QStringList{"B", "C", "D"};
    f.montantMax = 100000;
    QTest::newRow("min = max") << f << QStringList{"B", "D"};
    f.montantMin = 100000;
    // A minimum above the maximum is kept as given, not swapped, so no row passes.
    f.montantMax = 50000;
    QTest::newRow("min au-dessus du max") << f << QStringList{};
    f = {};
    // depuis counts from midnight starting that day: A at 00:00 on the 10th is kept, D on the 1st
    // falls before, and C without an appointment is dropped once a date bound is set.
    f.depuis = QDate(2026, 3, 10);
    QTest::newRow("à partir du 10, minuit inclus, sans date exclu") << f << QStringList{"A", "B"};
    f = {};
    // jusqua is also the instant of midnight starting that day, so A exactly at midnight passes.
    f.jusqua = QDate(2026, 3, 10);
    QTest::newRow("jusqu'au 10 à minuit inclus") << f << QStringList{"A", "D"};
    f.jusqua = QDate(2026, 3, 12);
    // Worked case: B at 14:00 on the 12th is after 00:00 on the 12th, so it is left out although
    // it falls on that day.
    QTest::newRow("jusqu'au 12: 14 h passe minuit") << f << QStringList{"A", "D"};
    f = {};
    f.recherche = QStringLiteral("b");
    f.montantMin = 100000;
    // Filters combine: 'b' matches only B's name, and B also meets the minimum.
    QTest::newRow("recherche et montant") << f << QStringList{"B"};
}

void TestListeDevis::filtres_statutMontantsEtDates()
{
    QFETCH(FiltresDevis, filtres);
    QFETCH(QStringList, retenus);
    // Statuses come from the amounts: A has no accepted amount, B accepted its full 100000, C
    // 150000 of 200000, and D 0.
    const QList<LigneDevis> lignes = {
        devis(QStringLiteral("A"), QString(), QDateTime(QDate(2026, 3, 10), QTime(0, 0)), 50000),
        devis(QStringLiteral("B"), QString(), QDateTime(QDate(2026, 3, 12), QTime(14, 0)), 100000, 100000),
        devis(QStringLiteral("C"), QString(), std::nullopt, 200000, 150000),
        devis(QStringLiteral("D"), QString(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)), 100000, 0),
    };
    QStringList trouves;
    // Sorted by patient ascending so results read A to D; only the family name is collected since
    // given names are empty.
    for (const LigneDevis &l : filtrerDevis(lignes, PresetDevis::tous, filtres, {ColonneDevis::patient, true}, kMaintenant))
        trouves.append(l.patient->nom);
    QCOMPARE(trouves, retenus);
}

void TestListeDevis::tri_parColonneAvecValeursDeRemplacement_data()
{
    // The column is stored as an int and cast back to ColonneDevis in the test.
    QTest::addColumn<int>("colonne");
    QTest::addColumn<bool>("ascendant");
    QTest::addColumn<QStringList>("ordre");
    // Accepted amount: none counts as -1, so pending comes before declined (0).
    QTest::newRow("accepté croissant") << int(ColonneDevis::montantAccepte) << true
                                       << QStringList{"Attente", "Sans date", "Refus", "Accord"};
    // Descending is the full reverse, ties included: Attente and Sans date share -1, and Attente,
    // created first, has the lower quote id, so it leads ascending and trails descending.
    QTest::newRow("accepté décroissant") << int(ColonneDevis::montantAccepte) << false
                                         << QStringList{"Accord", "Refus", "Sans date", "Attente"};
    // No appointment counts as 1 January 1900: first ascending, last descending.
    QTest::newRow("RDV croissant") << int(ColonneDevis::dateRdv) << true
                                   << QStringList{"Sans date", "Refus", "Attente", "Accord"};
    QTest::newRow("RDV décroissant (défaut)") << int(ColonneDevis::dateRdv) << false
                                              << QStringList{"Accord", "Attente", "Refus", "Sans date"};
    // Both quotes without an acceptance date tie at the 1900 replacement, Attente first by id,
    // then Refus on 05/01 and Accord on 02/03.
    QTest::newRow("date d'accord croissante") << int(ColonneDevis::dateAccord) << true
                                              << QStringList{"Attente", "Sans date", "Refus", "Accord"};
    QTest::newRow("montant croissant") << int(ColonneDevis::montantDevis) << true
                                       << QStringList{"Refus", "Attente", "Accord", "Sans date"};
    // Estimated times run Accord 30, Refus 60, Attente 90; Sans date, whose time is never set,
    // comes first.
    QTest::newRow("temps croissant") << int(ColonneDevis::temps) << true
                                     << QStringList{"Sans date", "Accord", "Refus", "Attente"};
    // Lower case, plain character order: "accord" before "attente", capitals do not count.
    QTest::newRow("patient croissant") << int(ColonneDevis::patient) << true
                                       << QStringList{"Accord", "Attente", "Refus", "Sans date"};
}

void TestListeDevis::tri_parColonneAvecValeursDeRemplacement()
{
    QFETCH(int, colonne);
    QFETCH(bool, ascendant);
    QFETCH(QStringList, ordre);
    // Rows are created in this order, so quote ids rise from Attente to Refus, Accord and Sans
    // date.
    LigneDevis attente = devis(QStringLiteral("Attente"), QString(), QDateTime(QDate(2026, 2, 1), QTime()), 90000);
    attente.devis.modifier().tempsEstimeMin = 90;
    LigneDevis refus = devis(QStringLiteral("Refus"), QString(), QDateTime(QDate(2026, 1, 1), QTime()), 50000, 0);
    refus.devis.modifier().dateAccord = QDateTime(QDate(2026, 1, 5), QTime());
    refus.devis.modifier().tempsEstimeMin = 60;
    LigneDevis accord = devis(QStringLiteral("accord"), QString(), QDateTime(QDate(2026, 3, 1), QTime()), 120000, 120000);
    // The family name is replaced after creation; the expected orders use this capitalised form.
    accord.patient.modifier().nom = QStringLiteral("Accord");
    accord.devis.modifier().dateAccord = QDateTime(QDate(2026, 3, 2), QTime());
    accord.devis.modifier().tempsEstimeMin = 30;
    // Equal on the sort column with "Attente" where it matters: ties go by quote id.
    LigneDevis sansDate = devis(QStringLiteral("Sans date"), QString(), std::nullopt, 300000);
    // Input order differs from every expected order, so each row can only pass through the sort
    // itself.
    const QList<LigneDevis> lignes = {sansDate, refus, accord, attente};
    // Spaces are removed from both lists before comparing, so only the letters and the order of
    // the names count.
    QCOMPARE(noms(filtrerDevis(lignes, PresetDevis::tous, {}, {ColonneDevis(colonne), ascendant}, kMaintenant))
                 .replaceInStrings(QStringLiteral(" "), QString()),
             ordre.replaceInStrings(QStringLiteral(" "), QString()));
}

void TestListeDevis::tri_clicsSurLesEntetes()
{
    TriDevis tri; // by appointment date, most recent first
    QCOMPARE(int(tri.colonne), int(ColonneDevis::dateRdv));
    QVERIFY(!tri.ascendant);
    // Clicking a new column selects it; the patient column starts ascending.
    tri = triApresClic(tri, ColonneDevis::patient);
    QCOMPARE(int(tri.colonne), int(ColonneDevis::patient));
    QVERIFY(tri.ascendant);
    // A second click on the current column flips the direction.
    tri = triApresClic(tri, ColonneDevis::patient);
    QVERIFY(!tri.ascendant);
    // The list starts with dateRdv while patient is current, so every first click here lands on a
    // new column.
    for (ColonneDevis c : {ColonneDevis::dateRdv, ColonneDevis::montantDevis, ColonneDevis::temps,
                           ColonneDevis::montantAccepte, ColonneDevis::dateAccord}) {
        tri = triApresClic(tri, c);
        QCOMPARE(int(tri.colonne), int(c));
        QVERIFY2(!tri.ascendant, "every other column starts descending");
        tri = triApresClic(tri, c);
        QVERIFY(tri.ascendant);
    }
}

void TestListeDevis::index_memeResultatQueLaFonctionPure()
{
    // The index keeps its orders between keystrokes: each must stay what a plain sort of the
    // rows kept gives, whatever the order in which columns and directions are used.
    QList<LigneDevis> lignes;
    // Sixty rows with 7 family names and 5 given names, an appointment missing on every fourth row
    // and an accepted amount only on every third, so many keys tie and ties must fall to quote
    // ids.
    for (int i = 0; i < 60; ++i) {
        LigneDevis l = devis(QStringLiteral("Nom%1").arg(i % 7), QStringLiteral("P%1").arg(i % 5),
                             i % 4 ? std::optional(kMaintenant.addDays(-(i % 13))) : std::nullopt, 1000 * (i % 9),
                             i % 3 ? std::nullopt : std::optional<Centimes>(100 * (i % 4)));
        l.devis.modifier().tempsEstimeMin = i % 6;
        if (i % 5 == 0)
            l.devis.modifier().dateAccord = kMaintenant.addDays(-(i % 11));
        lignes.append(l);
    }
    // cle rebuilds each column's key by hand with the same replacements: 1 January 1900 at start
    // of day for a missing date, -1 for no accepted amount, the lower-cased full name for the
    // patient.
    const QDateTime kSansDate = QDate(1900, 1, 1).startOfDay();
    const auto cle = [&](const LigneDevis &l, ColonneDevis c) -> QVariant {
        switch (c) {
        case ColonneDevis::patient: return l.patient->nomComplet().toLower();
        case ColonneDevis::dateRdv: return l.devis->dateRdv.value_or(kSansDate);
        case ColonneDevis::montantDevis: return l.devis->montantDevis;
        case ColonneDevis::temps: return l.devis->tempsEstimeMin;
        case ColonneDevis::montantAccepte: return l.devis->montantAccepte.value_or(-1);
        case ColonneDevis::dateAccord: return l.devis->dateAccord.value_or(kSansDate);
        }
        return {};
    };
    // One index serves every combination below, so orders it kept from earlier calls are reused by
    // later ones.
    const IndexDevis index(lignes);
    FiltresDevis f;
    f.recherche = QStringLiteral("nom3");
    // Columns run from last to first, each in both directions, for both presets, and with and
    // without a search for 'nom3'.
    for (const PresetDevis preset : {PresetDevis::tous, PresetDevis::aRelancer})
        for (int c = kNombreColonnesTri - 1; c >= 0; --c)
            for (bool ascendant : {true, false})
                for (const FiltresDevis &filtres : {FiltresDevis{}, f}) {
                    const TriDevis tri{ColonneDevis(c), ascendant};
                    // Expected rows are the ones the index keeps, taken in patient order and then
                    // re-sorted here by key with the quote id breaking ties.
                    QList<LigneDevis> attendu = index.lignesRetenues(preset, filtres, {ColonneDevis::patient, true}, kMaintenant);
                    // Quote ids are unique, so the comparator is a strict total order and
                    // std::sort, though not stable, has only one possible result.
                    std::sort(attendu.begin(), attendu.end(), [&](const LigneDevis &a, const LigneDevis &b) {
                        const auto ordre = QVariant::compare(cle(a, tri.colonne), cle(b, tri.colonne));
                        const bool avant = ordre == QPartialOrdering::Less
                                           || (ordre == QPartialOrdering::Equivalent && a.devis->id < b.devis->id);
                        const bool apres = ordre == QPartialOrdering::Greater
                                           || (ordre == QPartialOrdering::Equivalent && a.devis->id > b.devis->id);
                        // Descending reverses ties too: equal keys come out by falling quote id.
                        return ascendant ? avant : apres;
                    });
                    QCOMPARE(index.lignesRetenues(preset, filtres, tri, kMaintenant), attendu);
                }
}

namespace {

// Writes as a delivery shows them: records replaced, never changed in place.
enum class Ecriture { aucune, montant, patientRenomme, devisDeplace, ajoutFin, ajoutMilieu, suppression,
                      patientSupprime, beaucoup };

// 40 quotes of 15 patients, each patient's record shared by their quotes.
QList<LigneDevis> practiceAvecHomonymes()
{
    // Family names come from i % 15 % 6, so the 15 patients share six family names: patients 0 and
    // 6 are both Nom0, with given names P0 and P6.
    QList<LigneDevis> lignes;
    QList<LigneDevis> parPatient;
    for (int i = 0; i < 40; ++i) {
        LigneDevis l = devis(QStringLiteral("Nom%1").arg(i % 15 % 6), QStringLiteral("P%1").arg(i % 15),
                             i % 4 ? std::optional(kMaintenant.addDays(-(i % 13))) : std::nullopt, 1000 * (i % 9),
                             i % 3 ? std::nullopt : std::optional<Centimes>(100 * (i % 4)));
        // Rows 15 onwards take the record of patient i % 15 and point patientId at it, dropping
        // the patient devis() made for them; patient 4 thus has rows 4, 19 and 34.
        if (i >= 15) {
            l.patient = parPatient.at(i % 15).patient;
            l.devis.modifier().patientId = l.patient->id;
        } else {
            parPatient.append(l);
        }
        l.devis.modifier().tempsEstimeMin = i % 6;
        lignes.append(l);
    }
    return lignes;
}

// Takes the list by value and returns the changed copy, so the caller's list keeps its rows.
QList<LigneDevis> appliquer(QList<LigneDevis> lignes, Ecriture ecriture)
{
    switch (ecriture) {
    case Ecriture::aucune:
        break;
    case Ecriture::montant:
        lignes[7].devis.modifier().montantDevis = 4500;
        break;
    case Ecriture::patientRenomme: {
        // Renames from row 3's patient, then puts that record into every row with the same patient
        // id, so all quotes of patient 3 show the new name.
        Partage<Patient> renomme = lignes.at(3).patient;
        renomme.modifier().nom = QStringLiteral("Aaron");
        for (LigneDevis &l : lignes)
            if (l.patient->id == renomme->id)
                l.patient = renomme;
        break;
    }
    case Ecriture::devisDeplace:
        // Row 20, of patient 5, now points at patient 9's record and id.
        lignes[20].patient = lignes.at(9).patient;
        lignes[20].devis.modifier().patientId = lignes.at(9).patient->id;
        break;
    case Ecriture::ajoutFin:
        lignes.append(devis(QStringLiteral("Nom2"), QStringLiteral("Neuf"), kMaintenant.addDays(-10), 3000));
        break;
    case Ecriture::ajoutMilieu:
        // Inserted at position 12 with the largest quote id, so list position and id order no
        // longer agree.
        lignes.insert(12, devis(QStringLiteral("Nom0"), QStringLiteral("Neuf"), kMaintenant.addDays(-8), 1000));
        break;
    case Ecriture::suppression:
        lignes.removeAt(5);
        break;
    case Ecriture::patientSupprime: {
        const qint64 id = lignes.at(4).patient->id;
        // Removes every row of the patient in row 4: rows 4, 19 and 34.
        lignes.removeIf([id](const LigneDevis &l) { return l.patient->id == id; });
        break;
    }
    case Ecriture::beaucoup:
        // Adds 1 to the amount of every even-position row, 20 of the 40.
        for (int i = 0; i < lignes.size(); i += 2)
            lignes[i].devis.modifier().montantDevis += 1;
        break;
    }
    return lignes;
}

} // namespace

Q_DECLARE_METATYPE(Ecriture)

void TestListeDevis::index_apresEcritureCommeReconstruit_data()
{
    QTest::addColumn<Ecriture>("ecriture");
    QTest::newRow("nothing changed") << Ecriture::aucune;
    QTest::newRow("an amount") << Ecriture::montant;
    QTest::newRow("a patient renamed") << Ecriture::patientRenomme;
    QTest::newRow("a quote moved to another patient") << Ecriture::devisDeplace;
    QTest::newRow("a quote added at the end") << Ecriture::ajoutFin;
    QTest::newRow("a quote added in the middle") << Ecriture::ajoutMilieu;
    QTest::newRow("a quote deleted") << Ecriture::suppression;
    QTest::newRow("a patient deleted with their quotes") << Ecriture::patientSupprime;
    QTest::newRow("half the quotes changed") << Ecriture::beaucoup;
}

void TestListeDevis::index_apresEcritureCommeReconstruit()
{
    // An index taken from the previous one must list, filter and sort exactly as one built afresh.
    QFETCH(Ecriture, ecriture);
    // precedent has every order prepared with ordonnerTout before the write; derive is built from
    // the written rows and precedent, neuf from the rows alone.
    const QList<LigneDevis> avant = practiceAvecHomonymes();
    const IndexDevis precedent(avant);
    precedent.ordonnerTout();
    const QList<LigneDevis> apres = appliquer(avant, ecriture);
    const IndexDevis derive(apres, precedent);
    const IndexDevis neuf(apres);
    QCOMPARE(derive.taille(), apres.size());
    FiltresDevis recherche;
    recherche.recherche = QStringLiteral("aaron nom");
    FiltresDevis prenom;
    prenom.recherche = QStringLiteral("p3");
    // Every preset, sort column, direction and search must give identical rows from both indexes.
    for (const PresetDevis preset : {PresetDevis::tous, PresetDevis::aRelancer})
        for (int c = 0; c < kNombreColonnesTri; ++c)
            for (bool ascendant : {true, false})
                for (const FiltresDevis &filtres : {FiltresDevis{}, recherche, prenom}) {
                    const TriDevis tri{ColonneDevis(c), ascendant};
                    QCOMPARE(derive.lignesRetenues(preset, filtres, tri, kMaintenant),
                             neuf.lignesRetenues(preset, filtres, tri, kMaintenant));
                }
}

void TestListeDevis::index_partageParLesListesDUneLivraison()
{
    // Both quote lists receive the same delivery: one index serves both, the next derives from it.
    const QList<LigneDevis> livraison = practiceAvecHomonymes();
    const std::shared_ptr<const IndexDevis> premier = indexPartage(livraison);
    const QList<LigneDevis> memeLivraison = livraison;
    // A copy of the same list gets the very same index object, compared by address.
    QCOMPARE(indexPartage(memeLivraison).get(), premier.get());
    const QList<LigneDevis> suivante = appliquer(livraison, Ecriture::montant);
    const std::shared_ptr<const IndexDevis> second = indexPartage(suivante);
    // After a write the rows differ, so a new index is made, and it must list as one built afresh
    // from those rows.
    QVERIFY(second.get() != premier.get());
    const TriDevis tri{ColonneDevis::montantDevis, false};
    QCOMPARE(second->lignesRetenues(PresetDevis::tous, {}, tri, kMaintenant),
             IndexDevis(suivante).lignesRetenues(PresetDevis::tous, {}, tri, kMaintenant));
}

QTEST_GUILESS_MAIN(TestListeDevis)
#include "tst_liste_devis.moc"
