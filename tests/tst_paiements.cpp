// Payment follow-up on a real database: the section's order, texts and switch, the instalments
// dialog following its live query, the instalment dialog, and the quote form's entry point.
#include "tst_gestion_outils.h"
#include "tst_operations_outils.h"

#include "config.h"
#include "l10n/app_localizations.h"
#include "services/format.h"
#include "vues/communs/champ_date.h"
#include "vues/communs/pastille_statut.h"
#include "vues/devis/elements_formulaire.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/gestion/liste_lignes.h"
#include "vues/gestion/paiements_dialog.h"
#include "vues/gestion/vue_suivi_paiements.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Each test gets a fresh file database holding two patients, a shown parent window, scripted
// dialogs, recorded notices and the V2 switch on.
class TestPaiements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Every text compared below ("Overdue", "Unpaid", "Manage payments") relies on the English
        // texts installed here.
        AppLocalizations::installer(QStringLiteral("en"));
    }
    void init();
    void cleanup();

    void suivi_interrupteurEteint_rienNiRequete();
    void suivi_retardEnPremierAvecSesTextes();
    void suivi_sansDevisAccepte_texteVide();
    void dialogue_ajouterBasculerModifierSupprimer();
    void echeance_montantDeDepart_data();
    void echeance_montantDeDepart();
    void formulaire_gererPaiementsSelonInterrupteurEtDevisStocke();

private:
    qint64 devisAccepte(qint64 patient, std::optional<Centimes> accepte, Centimes montant = 300000);
    void stabiliserVue(VueSuiviPaiements &vue);

    QTemporaryDir m_dossier;
    std::unique_ptr<BaseDeDonnees> m_base;
    std::unique_ptr<QWidget> m_fenetre;
    DialoguesScriptes m_dialogues;
    NoticesNotees m_notices;
    qint64 m_durand = 0;
    qint64 m_martin = 0;
};

void TestPaiements::init()
{
    // The static counter gives each test its own file, base1.sqlite then base2.sqlite, so no test
    // sees rows written by an earlier one.
    static int numero = 0;
    m_base = std::make_unique<BaseDeDonnees>(m_dossier.filePath(QStringLiteral("base%1.sqlite").arg(++numero)));
    definirDialogues(&m_dialogues);
    definirNotices(&m_notices);
    // m_notices lives across tests, so texts noted by the previous test are dropped here.
    m_notices.textes.clear();
    m_durand = attendre(m_base->creerPatient(QStringLiteral("DURAND"), QStringLiteral("Anne")));
    m_martin = attendre(m_base->creerPatient(QStringLiteral("MARTIN"), QStringLiteral("Luc")));
    m_fenetre = std::make_unique<QWidget>();
    m_fenetre->resize(1000, 900);
    m_fenetre->show();
    Config::instance().definirModeV2(true);
}

void TestPaiements::cleanup()
{
    Config::instance().definirModeV2(false);
    // The window holding the views goes before the base they read from, then the dialog and notice
    // hooks are cleared.
    m_fenetre.reset();
    m_base.reset();
    definirDialogues(nullptr);
    definirNotices(nullptr);
}

// Amounts are in cents: the default 300000 shows as 3000.00; a nullopt accepted amount leaves the
// quote pending.
qint64 TestPaiements::devisAccepte(qint64 patient, std::optional<Centimes> accepte, Centimes montant)
{
    TableDevisCompanion d;
    d.patientId = patient;
    d.montantDevis = montant;
    d.montantAccepte = accepte;
    return attendre(m_base->creerDevis(d));
}

void TestPaiements::stabiliserVue(VueSuiviPaiements &vue)
{
    // Drains the worker, then the global thread pool, then the event loop, and keeps retrying
    // until the view has left its loading state.
    stabiliser(*m_base);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QTRY_VERIFY(vue.etat() != VueSuiviPaiements::Etat::chargement);
}

void TestPaiements::suivi_interrupteurEteint_rienNiRequete()
{
    // One accepted quote exists, so a row would appear if any query ran while the switch is off.
    devisAccepte(m_durand, 300000);
    Config::instance().definirModeV2(false);
    VueSuiviPaiements vue(*m_base, m_fenetre.get());
    vue.show();
    stabiliser(*m_base);
    QCOMPARE(vue.etat(), VueSuiviPaiements::Etat::masquee);
    QCOMPARE(vue.modele()->rowCount(), 0);
    // Turning the switch on loads the same view without rebuilding it.
    Config::instance().definirModeV2(true);
    stabiliserVue(vue);
    QCOMPARE(vue.etat(), VueSuiviPaiements::Etat::liste);
    QCOMPARE(vue.modele()->rowCount(), 1);
    // Turning it off hides the view at once, checked without any stabilising.
    Config::instance().definirModeV2(false);
    QCOMPARE(vue.etat(), VueSuiviPaiements::Etat::masquee);
}

void TestPaiements::suivi_retardEnPremierAvecSesTextes()
{
    const QDate aujourdhui = QDate::currentDate();
    // Yesterday and tomorrow relative to today keep the overdue status the same on whatever day
    // the test runs.
    const QDateTime hier(aujourdhui.addDays(-1), QTime(0, 0));
    const QDateTime demain(aujourdhui.addDays(1), QTime(0, 0));
    // MARTIN comes after DURAND by name, first by status once overdue.
    const qint64 durand = devisAccepte(m_durand, 300000);
    attendre(m_base->ajouterPaiement(durand, 100000, demain));
    const qint64 martin = devisAccepte(m_martin, 300000);
    // MARTIN: 100000 paid, 200000 due yesterday and unpaid, hence overdue.
    attendre(m_base->ajouterPaiement(martin, 100000, hier, hier));
    attendre(m_base->ajouterPaiement(martin, 200000, hier));
    // A pending quote and one accepted at 0; a row count of 2 shows neither is listed.
    devisAccepte(m_martin, std::nullopt);
    devisAccepte(m_martin, 0);

    VueSuiviPaiements vue(*m_base, m_fenetre.get());
    vue.resize(900, 600);
    vue.show();
    stabiliserVue(vue);
    QAbstractItemModelTester testeur(vue.modele(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(vue.modele()->rowCount(), 2);
    const QModelIndex premier = vue.modele()->index(0, 0);
    QCOMPARE(premier.data().toString(), QStringLiteral("MARTIN Luc"));
    QCOMPARE(premier.data(liste_lignes::RolePastilleTexte).toString(), QStringLiteral("Overdue"));
    // Balance due 300000 − 100000 = 200000; the next due date is the unpaid instalment from
    // yesterday.
    QCOMPARE(premier.data(liste_lignes::RoleSousTitre).toString(),
             QStringLiteral("Accepted: %1  •  Balance due: %2  •  Next due date: %3")
                 .arg(formaterCentimes(300000), formaterCentimes(200000), formaterDate(hier)));
    // Unpaid, not the quote status "Pending".
    QCOMPARE(vue.modele()->index(1, 0).data(liste_lignes::RolePastilleTexte).toString(), QStringLiteral("Unpaid"));
    // DURAND owes 300000 (nothing paid yet, the instalment is due tomorrow) plus MARTIN's 200000,
    // giving 500000.
    QCOMPARE(vue.texteTotal(), QStringLiteral("Total balance due: %1").arg(formaterCentimes(500000)));

    // Paying the late instalment: the quote is paid and goes last, the total follows.
    Recepteur<QList<Paiement>> r;
    // The subscription stays alive for the rest of the test; the last delivered list's last item
    // is the instalment marked paid below.
    Abonnement a = m_base->observerPaiements(martin, r.rappel());
    stabiliser(*m_base);
    attendre(m_base->marquerPaiement(r.dernier().last().id, QDateTime::currentDateTime()));
    stabiliserVue(vue);
    // QTRY because the view's live query re-runs after the write and reorders the rows.
    QTRY_COMPARE(vue.modele()->index(1, 0).data().toString(), QStringLiteral("MARTIN Luc"));
    QCOMPARE(vue.modele()->index(1, 0).data(liste_lignes::RolePastilleTexte).toString(), QStringLiteral("Paid"));
    // Only DURAND's 300000 remains due.
    QCOMPARE(vue.texteTotal(), QStringLiteral("Total balance due: %1").arg(formaterCentimes(300000)));

    // A click opens the quote's instalments under the patient's name.
    QString titre;
    bool vu = false;
    // The lambda runs on the next PaiementsDialog to open and sets vu; closing through its button
    // lets the click below return.
    pendantDialogue<PaiementsDialog>(
        [&titre](PaiementsDialog *d) {
            titre = d->titre();
            d->boutonFermer()->click();
        },
        &vu);
    // Row 1 is MARTIN after the reorder.
    QTest::mouseClick(vue.liste()->viewport(), Qt::LeftButton, {}, vue.liste()->visualRect(vue.modele()->index(1, 0)).center());
    QVERIFY(vu);
    QCOMPARE(titre, QStringLiteral("MARTIN Luc"));
}

void TestPaiements::suivi_sansDevisAccepte_texteVide()
{
    devisAccepte(m_durand, std::nullopt);
    VueSuiviPaiements vue(*m_base, m_fenetre.get());
    vue.show();
    stabiliserVue(vue);
    QCOMPARE(vue.etat(), VueSuiviPaiements::Etat::vide);
    QCOMPARE(vue.texteVide(), QStringLiteral("No accepted quote to track."));
}

void TestPaiements::dialogue_ajouterBasculerModifierSupprimer()
{
    const qint64 id = devisAccepte(m_durand, 300000);
    Devis devis;
    devis.id = id;
    devis.patientId = m_durand;
    devis.montantAccepte = 300000;
    // The quote is built by hand with the stored quote's id; instalments load asynchronously,
    // hence the QTRY on charge().
    PaiementsDialog d(*m_base, devis, std::nullopt, m_fenetre.get());
    d.open();
    QTRY_VERIFY(d.charge());
    QCOMPARE(d.titre(), QStringLiteral("Payment tracking"));
    QVERIFY(d.texteVide()->isVisible());
    QCOMPARE(d.pastille()->texte(), QStringLiteral("Unpaid"));

    // Add: amount and due date typed in the instalment dialog.
    const QDate echeance(2031, 5, 20);
    pendantDialogue<EditerEcheanceDialog>([echeance](EditerEcheanceDialog *e) {
        QCOMPARE(e->titre()->text(), QStringLiteral("Add an instalment"));
        QCOMPARE(e->champMontant()->edition()->text(), QString());
        // "1000" is typed in units and stored as 100000 cents.
        QTest::keyClicks(e->champMontant()->edition(), QStringLiteral("1000"));
        e->champDatePrevue()->choisir(echeance);
        e->boutonEnregistrer()->click();
    });
    d.boutonAjouter()->click();
    QTRY_COMPARE(d.nombreLignes(), 1);
    // The due date is shown as day/month/year.
    QCOMPARE(d.texteLigne(0), formaterCentimes(100000) + QStringLiteral("\nDue date: 20/05/2031"));
    QCOMPARE(d.boutonBasculer(0)->toolTip(), QStringLiteral("Mark paid"));

    // Mark paid: now, and the summary follows.
    d.boutonBasculer(0)->click();
    QTRY_COMPARE(d.boutonBasculer(0)->toolTip(), QStringLiteral("Mark unpaid"));
    QCOMPARE(d.texteLigne(0), formaterCentimes(100000) + QStringLiteral("\nPaid on ") + formaterDate(QDate::currentDate()));
    QCOMPARE(d.pastille()->texte(), QStringLiteral("Partial"));
    // Paid 100000 out of 300000 leaves 200000 due.
    QCOMPARE(d.resume(), QStringLiteral("Accepted: %1    Paid: %2    Balance due: %3")
                             .arg(formaterCentimes(300000), formaterCentimes(100000), formaterCentimes(200000)));

    // Edit: the amount starts as a plain number; cleared dates are stored as none.
    pendantDialogue<EditerEcheanceDialog>([](EditerEcheanceDialog *e) {
        QCOMPARE(e->titre()->text(), QStringLiteral("Instalment"));
        QCOMPARE(e->champMontant()->edition()->text(), QStringLiteral("1000"));
        // Space grouping and a comma decimal: "3 500,5" is read as 350050 cents.
        e->champMontant()->edition()->setText(QStringLiteral("3 500,5"));
        // With both dates cleared the instalment is unpaid with no due date, so the chip returns
        // to "Unpaid".
        e->champDatePaiement()->effacer();
        e->champDatePrevue()->effacer();
        e->boutonEnregistrer()->click();
    });
    d.boutonModifier(0)->click();
    QTRY_COMPARE(d.texteLigne(0), formaterCentimes(350050) + QStringLiteral("\nNo due date"));
    QCOMPARE(d.pastille()->texte(), QStringLiteral("Unpaid"));

    // Cancelling the instalment dialog changes nothing.
    pendantDialogue<EditerEcheanceDialog>([](EditerEcheanceDialog *e) {
        e->champMontant()->edition()->setText(QStringLiteral("1"));
        e->boutonAnnuler()->click();
    });
    d.boutonModifier(0)->click();
    // Drains the worker so that any write from the cancelled dialog would already be visible to
    // the SQL check.
    stabiliser(*m_base);
    QCOMPARE(entierSql(*m_base, "SELECT montant FROM table_paiements"), 350050);

    d.boutonSupprimer(0)->click();
    QTRY_COMPARE(d.nombreLignes(), 0);
    QCOMPARE(compter(*m_base, "table_paiements"), 0);
    QVERIFY(d.texteVide()->isVisible());
}

void TestPaiements::echeance_montantDeDepart_data()
{
    QTest::addColumn<qint64>("montant");
    QTest::addColumn<QString>("texte");
    // Whole amounts show no decimals, cents keep two decimals (1050 gives "10,50"), and zero
    // leaves the field empty.
    QTest::newRow("whole") << qint64(150000) << "1500";
    QTest::newRow("cents") << qint64(123456) << "1234,56";
    QTest::newRow("tenths") << qint64(1050) << "10,50";
    QTest::newRow("zero") << qint64(0) << "";
}

void TestPaiements::echeance_montantDeDepart()
{
    QFETCH(qint64, montant);
    QFETCH(QString, texte);
    Paiement p;
    p.montant = montant;
    EditerEcheanceDialog e(p, m_fenetre.get());
    QCOMPARE(e.champMontant()->edition()->text(), texte);
    // Saved untouched, the amount comes back as it was; nothing is validated.
    QCOMPARE(e.resultat().montant, montant);
    QVERIFY(!e.resultat().datePrevue);
}

void TestPaiements::formulaire_gererPaiementsSelonInterrupteurEtDevisStocke()
{
    const qint64 accepte = devisAccepte(m_durand, 300000);
    const qint64 enAttente = devisAccepte(m_durand, std::nullopt);
    // Reads the stored quote through a live query of DURAND's quotes; the subscription ends when
    // the lambda returns, and an absent id yields an empty Devis.
    const auto stocke = [&](qint64 id) {
        Recepteur<QList<Devis>> r;
        Abonnement a = m_base->observerDevisDuPatient(m_durand, r.rappel());
        stabiliser(*m_base);
        for (const Devis &d : r.dernier())
            if (d.id == id)
                return d;
        return Devis{};
    };
    const auto ouvrir = [&](std::optional<Devis> d) {
        auto f = std::make_unique<FormulaireDevis>(*m_base, d, std::nullopt, m_fenetre.get());
        f->open();
        // QTRY_VERIFY returns on failure, which needs a function returning void, so it sits in an
        // inner lambda while ouvrir returns the form.
        [&] { QTRY_VERIFY(!f->chargement()); }();
        return f;
    };

    auto f = ouvrir(stocke(accepte));
    QVERIFY(!f->blocPaiements()->isHidden());
    QCOMPARE(f->boutonGererPaiements()->text(), QStringLiteral("Manage payments"));
    QVERIFY(f->blocs().contains(f->blocPaiements()));
    QString titre;
    bool vu = false;
    pendantDialogue<PaiementsDialog>(
        [&titre](PaiementsDialog *d) {
            titre = d->titre();
            // reject() closes the dialog so the click returns.
            d->reject();
        },
        &vu);
    f->boutonGererPaiements()->click();
    QVERIFY(vu);
    QCOMPARE(titre, QStringLiteral("DURAND Anne"));
    // The switch hides it at once.
    Config::instance().definirModeV2(false);
    QVERIFY(f->blocPaiements()->isHidden());
    f.reset();

    Config::instance().definirModeV2(true);
    // Even with the switch on, a pending quote and a new form (no quote) both hide the block.
    QVERIFY(ouvrir(stocke(enAttente))->blocPaiements()->isHidden());
    QVERIFY(ouvrir(std::nullopt)->blocPaiements()->isHidden());
}

// QTEST_MAIN rather than the GUI-less variant, since these tests show widgets.
QTEST_MAIN(TestPaiements)
#include "tst_paiements.moc"
