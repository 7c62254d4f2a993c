// The payment follow-up's order and total, and the expense month arithmetic.
#include "modeles/frais.h"
#include "services/suivi_paiements.h"

#include <QtTest>

namespace {

// A fixed "now" (10 March 2026, 15:00) makes the overdue and pending results independent of the
// day the tests run.
const QDateTime kMaintenant(QDate(2026, 3, 10), QTime(15, 0));

// Builds a payment of `montant` cents; the due date is set at midnight and the paid date at 09:00,
// and dates left absent stay unset.
Paiement paiement(Centimes montant, std::optional<QDate> prevue, std::optional<QDate> payee = std::nullopt)
{
    Paiement p;
    p.montant = montant;
    if (prevue)
        p.datePrevue = QDateTime(*prevue, QTime(0, 0));
    if (payee)
        p.datePaiement = QDateTime(*payee, QTime(9, 0));
    return p;
}

// Builds a quote whose quoted and accepted amounts are both `accepte`, with patient name "P<id>",
// through modifier() on the devis and patient members.
DevisAvecPaiements devis(qint64 id, Centimes accepte, QList<Paiement> paiements)
{
    DevisAvecPaiements d;
    d.devis.modifier().id = id;
    d.devis.modifier().montantDevis = accepte;
    d.devis.modifier().montantAccepte = accepte;
    d.patient.modifier().nom = QStringLiteral("P%1").arg(id);
    d.paiements = std::move(paiements);
    return d;
}

// Lists the quote ids in the order calculerSuiviPaiements gave the lines.
QList<qint64> ordre(const SuiviPaiements &s)
{
    QList<qint64> ids;
    for (const LigneSuiviPaiement &l : s.lignes)
        ids.append(l.devis.devis->id);
    return ids;
}

// The category is built from Latin-1 text, so rows can pass plain literals, including wrong-case
// and empty names.
Frais frais(const char *categorie, Centimes montant)
{
    Frais f;
    f.categorie = QString::fromLatin1(categorie);
    f.montant = montant;
    return f;
}

} // namespace

class TestSuiviPaiements : public QObject
{
    Q_OBJECT

private slots:
    void retardPremier_soldeEtEcheances();
    void echeanceDuJour_pasEnRetard();
    void memeStatut_parEcheanceLaPlusProche();
    void tropPaye_payeSansSolde();
    void decalerMois_data();
    void decalerMois();
    void totauxFrais_categoriesInconnuesIgnorees();
};

void TestSuiviPaiements::retardPremier_soldeEtEcheances()
{
    const QDate hier = kMaintenant.date().addDays(-1);
    // Quote 3 owes 300000, has paid 100000, and has 200000 due yesterday unpaid, so it is overdue.
    // Quote 2 has paid 100000 of 400000 with no due date, so it is partial. Quote 1 has nothing
    // recorded, so it is pending. Quote 4 is fully paid.
    const SuiviPaiements s = calculerSuiviPaiements(
        {devis(1, 500000, {}),
         devis(2, 400000, {paiement(100000, std::nullopt, hier)}),
         devis(3, 300000, {paiement(100000, hier, hier), paiement(200000, hier)}),
         devis(4, 100000, {paiement(100000, std::nullopt, hier)})},
        kMaintenant);
    // Overdue, partial, pending, paid.
    QCOMPARE(ordre(s), (QList<qint64>{3, 2, 1, 4}));
    const BilanPaiement &retard = s.lignes.first().bilan;
    QCOMPARE(retard.statut, StatutPaiement::enRetard);
    // 300000 accepted minus the 100000 instalment paid leaves 200000.
    QCOMPARE(retard.restant, 200000);
    // The next due date is that of the unpaid instalment: yesterday at midnight.
    QCOMPARE(retard.prochaineEcheance, std::optional(QDateTime(hier, QTime(0, 0))));
    // Quote 1 has no payment recorded at all: said apart, not counted as owed.
    QCOMPARE(s.resteDuTotal, 200000 + 300000 + 0);
    // Only quote 1 has no payments, and its 500000 is reported here instead of in resteDuTotal.
    QCOMPARE(s.nbSansPaiement, 1);
    QCOMPARE(s.montantSansPaiement, 500000);
    // After sorting, index 2 is quote 1, the one with no payments; index 0 is quote 3.
    QVERIFY(aucunPaiementEnregistre(s.lignes.at(2)));
    QVERIFY(!aucunPaiementEnregistre(s.lignes.at(0)));
}

void TestSuiviPaiements::echeanceDuJour_pasEnRetard()
{
    const QDate aujourdhui = kMaintenant.date();
    // With "now" at 15:00, a due date of today at midnight is still pending, while yesterday's is
    // overdue; lateness starts the day after the due date.
    const SuiviPaiements s = calculerSuiviPaiements(
        {devis(1, 300000, {paiement(300000, aujourdhui)}), devis(2, 300000, {paiement(300000, aujourdhui.addDays(-1))})},
        kMaintenant);
    QCOMPARE(ordre(s), (QList<qint64>{2, 1}));
    QCOMPARE(s.lignes.at(0).bilan.statut, StatutPaiement::enRetard);
    QCOMPARE(s.lignes.at(1).bilan.statut, StatutPaiement::enAttente);
}

void TestSuiviPaiements::memeStatut_parEcheanceLaPlusProche()
{
    const QDate j = kMaintenant.date();
    // All pending: by earliest unpaid due date; those without one (no date at all, or only
    // undated instalments) after the dated ones, in delivery order.
    const SuiviPaiements s = calculerSuiviPaiements({devis(1, 1000, {}),
                                                     devis(2, 1000, {paiement(500, j.addDays(30)), paiement(500, j.addDays(5))}),
                                                     devis(3, 1000, {paiement(1000, std::nullopt)}),
                                                     devis(4, 1000, {paiement(1000, j.addDays(12))})},
                                                    kMaintenant);
    // Quote 2's earliest unpaid due date is j+5 (not j+30), before quote 4's j+12. Quotes 1 and 3
    // have no due date and keep their input order after them.
    QCOMPARE(ordre(s), (QList<qint64>{2, 4, 1, 3}));
    QCOMPARE(s.lignes.at(0).bilan.prochaineEcheance, std::optional(QDateTime(j.addDays(5), QTime(0, 0))));
    QVERIFY(!s.lignes.at(3).bilan.prochaineEcheance);
}

void TestSuiviPaiements::tropPaye_payeSansSolde()
{
    const QDate j = kMaintenant.date();
    // 80000 + 50000 = 130000 paid against 100000 gives "paid" with 0 remaining, and the
    // overpayment adds nothing negative to the total.
    const SuiviPaiements s =
        calculerSuiviPaiements({devis(1, 100000, {paiement(80000, j, j), paiement(50000, j, j)})}, kMaintenant);
    QCOMPARE(s.lignes.at(0).bilan.statut, StatutPaiement::paye);
    QCOMPARE(s.lignes.at(0).bilan.restant, 0);
    QCOMPARE(s.resteDuTotal, 0);
}

void TestSuiviPaiements::decalerMois_data()
{
    QTest::addColumn<int>("annee");
    QTest::addColumn<int>("mois");
    QTest::addColumn<int>("pas");
    QTest::addColumn<int>("anneeAttendue");
    QTest::addColumn<int>("moisAttendu");
    // Months run from 1 to 12, and a step past either end carries into the year.
    QTest::newRow("back from January") << 2026 << 1 << -1 << 2025 << 12;
    QTest::newRow("forward from December") << 2025 << 12 << 1 << 2026 << 1;
    QTest::newRow("inside the year") << 2026 << 6 << -1 << 2026 << 5;
    // A step of -12 keeps the month and moves back exactly one year.
    QTest::newRow("twelve back") << 2026 << 3 << -12 << 2025 << 3;
}

void TestSuiviPaiements::decalerMois()
{
    QFETCH(int, annee);
    QFETCH(int, mois);
    QFETCH(int, pas);
    QFETCH(int, anneeAttendue);
    QFETCH(int, moisAttendu);
    // The result is compared as a whole MoisFrais of {year, month}.
    QCOMPARE(::decalerMois({annee, mois}, pas), (MoisFrais{anneeAttendue, moisAttendu}));
}

void TestSuiviPaiements::totauxFrais_categoriesInconnuesIgnorees()
{
    // "Fixe" with a capital letter and the empty category are not known categories, so their
    // 999999 and 5 cents appear in no expected total.
    const TotauxFrais t = totauxFrais({frais("fixe", 100000), frais("fixe", 2550), frais("variable", 4000),
                                       frais("divers", 1), frais("Fixe", 999999), frais("", 5)});
    // fixe is 100000 + 2550 = 102550 and variable is 4000; 102550 + 4000 + 1 = 106551 adds the
    // single "divers" cent.
    QCOMPARE(t, (TotauxFrais{1, 102550, 106551, 4000}));
    QCOMPARE(categorieFraisDepuis(QStringLiteral("variable")), std::optional(CategorieFrais::variable));
    // A name outside the known categories, such as "autre", gives nullopt.
    QVERIFY(!categorieFraisDepuis(QStringLiteral("autre")));
}

// Runs without a GUI application, since only computations are checked.
QTEST_GUILESS_MAIN(TestSuiviPaiements)
#include "tst_suivi_paiements.moc"
