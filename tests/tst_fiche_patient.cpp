// A patient's record page: opened over the section, following the database live, closing itself
// once the patient is gone; its information block, its quote lines and what they offer.
#include "l10n/app_localizations.h"
#include "modeles/actes.h"
#include "modeles/statut.h"
#include "services/format.h"
#include "services/reglages.h"
#include "tst_operations_outils.h"
#include "vues/communs/dialogues.h"
#include "vues/communs/indicateur_progression.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/communs/ouvertures.h"
#include "vues/communs/widgets_communs.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/fenetre/cadre_page.h"
#include "vues/fenetre/pile_pages.h"
#include "vues/fenetre/racine.h"
#include "vues/patients/fiche_patient.h"
#include "vues/patients/formulaire_patient.h"
#include "vues/patients/liste_devis_patient.h"
#include "vues/theme/theme.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Answers the confirmations from a script and remembers what was asked.
class DialoguesScriptes : public InterfaceDialogues
{
public:
    // Every question passed to demander is appended here in call order, so a test can check how
    // many confirmations were asked and with which title and text.
    QList<Question> posees;
    // The same answer is returned for every question; a test sets its choix before the gesture,
    // and init resets it by assigning a fresh DialoguesScriptes.
    ReponseQuestion reponse;

    // The file pickers are not exercised by these tests; both return no path.
    std::optional<QString> choisirFichierAEnregistrer(QWidget *, const QString &, const QString &,
                                                      const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> choisirFichierAOuvrir(QWidget *, const QString &, const QStringList &) override
    {
        return std::nullopt;
    }
    // The question is recorded before answering, so a question answered with no choice (an empty
    // choix) is counted too.
    ReponseQuestion demander(QWidget *, const Question &q) override
    {
        posees.append(q);
        return reponse;
    }
};

// Midnight of the given day; for example jour(2024, 1, 10) gives 10 January 2024 at 00:00, which
// the page shows as 10/01/2024 under the UK English locale set in initTestCase.
QDateTime jour(int a, int m, int j)
{
    return QDateTime(QDate(a, m, j), QTime(0, 0));
}

// Only patient, appointment date, quoted amount, accepted amount and procedures are filled; other
// fields keep their defaults. The tests expect a missing accepted amount to read as pending, 0 as
// refused, the full amount as accepted and a smaller amount as partial.
TableDevisCompanion devis(qint64 patientId, std::optional<QDateTime> dateRdv, Centimes montant,
                          std::optional<Centimes> accepte, const QStringList &actes = {})
{
    TableDevisCompanion d;
    d.patientId = patientId;
    d.dateRdv = dateRdv;
    d.montantDevis = montant;
    d.montantAccepte = accepte;
    // Procedures are stored encoded; the same encoderActes output is handed to libellesActes when
    // a test builds the expected second line.
    d.actes = encoderActes(actes);
    return d;
}

} // namespace

// Each test starts from an emptied database and a fresh, shown Racine window; the patient page is
// opened over the current section, and every confirmation goes through the scripted m_dialogues.
class TestFichePatient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void supprimerPatient_data();
    void supprimerPatient();
    void patientDisparu_laPageSeFerme_data();
    void patientDisparu_laPageSeFerme();
    void informations_data();
    void informations();
    void devis_ordreEtLignes();
    void devis_aucunPuisSuiviEnDirect();
    void supprimerDevis_data();
    void supprimerDevis();
    void formulaireDevis_data();
    void formulaireDevis();
    void modifierPatient_formulaireRempliEtPageSuitLaBase();
    void langue_retraduitSurPlace();

private:
    // Opens the page and waits for its data; returns nullptr if the open page is not a
    // FichePatient or the data never arrives, so one QVERIFY covers both.
    FichePatient *ouvrir(qint64 patientId);

    // Holds the SQLite file for the whole run; it is declared before m_base, so it is destroyed
    // after the database that uses it.
    QTemporaryDir m_dossier;
    // One database for all tests, created once here and emptied before each test rather than
    // recreated.
    std::unique_ptr<BaseDeDonnees> m_base;
    DialoguesScriptes m_dialogues;
    // A QPointer becomes null when the window is destroyed, so cleanup's delete then receives a
    // null pointer.
    QPointer<Racine> m_racine;
};

void TestFichePatient::initTestCase()
{
    // Test mode makes QStandardPaths return test-specific locations, kept apart from the user's
    // own.
    QStandardPaths::setTestModeEnabled(true);
    // Organisation and application names decide where the QSettings cleared in init are kept.
    QCoreApplication::setOrganizationName(QStringLiteral("Praxelio"));
    QCoreApplication::setApplicationName(QStringLiteral("Praxelio"));
    // UK English renders dates day/month/year, which is why the expected lines read 05/03/1980 and
    // 01/03/2024.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Theme::appliquer(*qApp);
    QVERIFY(m_dossier.isValid());
    m_base = std::make_unique<BaseDeDonnees>(m_dossier.filePath(QStringLiteral("suivi_patients.sqlite")));
}

void TestFichePatient::init()
{
    // Settings are cleared and reloaded and English reinstalled before each test, so a language or
    // option changed by one test (langue_retraduitSurPlace switches to French) does not carry into
    // the next.
    QSettings().clear();
    reglages().charger();
    AppLocalizations::installer(QStringLiteral("en"));
    // A fresh object drops the questions recorded and the answer scripted by the previous test.
    m_dialogues = DialoguesScriptes();
    definirDialogues(&m_dialogues);
    // Rows are removed before Racine is built, so the new window never shows the previous test's
    // patients or quotes.
    attendre(m_base->viderBase());
    // Payments are cleared by SQL as well: supprimerPatient counts every row of table_paiements,
    // so a leftover payment would skew its expected count.
    executerSql(*m_base, "DELETE FROM table_paiements");
    // The window must be exposed before tests click, check visibility or look up open pages.
    m_racine = new Racine(*m_base);
    m_racine->resize(1200, 800);
    m_racine->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_racine));
}

void TestFichePatient::cleanup()
{
    delete m_racine.data();
    definirDialogues(nullptr);
}

// The page is opened from the view of the current section, then the wait lasts until the page
// reports both the patient and the quotes received; a timeout returns nullptr instead of a
// half-loaded page.
FichePatient *TestFichePatient::ouvrir(qint64 patientId)
{
    ouvrirFichePatient(m_racine->vue(m_racine->section()), *m_base, patientId);
    auto *fiche = qobject_cast<FichePatient *>(m_racine->pageOuverte());
    if (fiche && !QTest::qWaitFor([fiche] { return fiche->patientRecu() && fiche->devisRecus(); }))
        return nullptr;
    return fiche;
}

void TestFichePatient::supprimerPatient_data()
{
    // An empty optional stands for the dialog closed without any choice.
    QTest::addColumn<std::optional<QString>>("reponse");
    QTest::addColumn<bool>("supprime");
    // Only the "supprimer" answer deletes; "annuler" and no answer both leave everything in place.
    QTest::newRow("confirmé") << std::optional<QString>(QStringLiteral("supprimer")) << true;
    QTest::newRow("annulé") << std::optional<QString>(QStringLiteral("annuler")) << false;
    QTest::newRow("fermé sans choix") << std::optional<QString>() << false;
}

void TestFichePatient::supprimerPatient()
{
    QFETCH(std::optional<QString>, reponse);
    QFETCH(bool, supprime);
    // A second patient with a quote of their own shows that deletion stays limited to the
    // displayed patient.
    const qint64 id = attendre(m_base->creerPatient(QStringLiteral("DUPONT"), QStringLiteral("Marie")));
    const qint64 autre = attendre(m_base->creerPatient(QStringLiteral("MARTIN"), QStringLiteral("Paul")));
    const qint64 d1 = attendre(m_base->creerDevis(devis(id, jour(2024, 1, 10), 150000, 150000)));
    attendre(m_base->creerDevis(devis(id, std::nullopt, 20000, std::nullopt)));
    attendre(m_base->creerDevis(devis(autre, jour(2024, 2, 1), 30000, std::nullopt)));
    // A payment on one of the patient's quotes; after a confirmed deletion table_paiements is
    // expected to be empty, so it goes with the patient.
    attendre(m_base->ajouterPaiement(d1, 50000, jour(2024, 2, 1)));

    QPointer<FichePatient> fiche = ouvrir(id);
    QVERIFY(fiche);
    // The bar of the page shows the patient's actions: edit, then delete.
    CadrePage *cadre = m_racine->pages()->cadreCourant();
    QCOMPARE(cadre->titre()->text(), QStringLiteral("DUPONT Marie"));
    // Exactly two buttons, edit at index 0 and delete at index 1; QTRY_COMPARE retries until the
    // bar has both.
    QTRY_COMPARE(cadre->boutonsActions().size(), 2);
    const AppLocalizations &l = AppLocalizations::of();
    QToolButton *supprimer = cadre->boutonsActions().at(1);
    QCOMPARE(supprimer->toolTip(), l.supprimer());
    QCOMPARE(supprimer->accessibleName(), l.supprimer());
    QCOMPARE(cadre->boutonsActions().at(0)->toolTip(), l.modifier());

    // The answer is scripted before the click because the question is expected to have been asked
    // by the time the click returns.
    m_dialogues.reponse.choix = reponse;
    QTest::mouseClick(supprimer, Qt::LeftButton);
    QCOMPARE(m_dialogues.posees.size(), 1);
    QCOMPARE(m_dialogues.posees.at(0).titre, l.confirmerSuppression());
    QCOMPARE(m_dialogues.posees.at(0).texte, l.supprimerPatientMsg(QStringLiteral("DUPONT Marie")));

    // Confirmed: the page closes itself, its QPointer turns null, no page remains and the
    // section's view is visible again.
    if (supprime) {
        QTRY_VERIFY(fiche.isNull());
        QCOMPARE(m_racine->nombrePages(), 0);
        QVERIFY(m_racine->vue(m_racine->section())->isVisible());
    } else {
        // Not confirmed: after stabiliser has run on the base, the same page must still be the
        // open one.
        stabiliser(*m_base);
        QCOMPARE(m_racine->pageOuverte(), fiche.data());
    }
    // Runs a scalar SQL count on the base.
    const auto n = [&](const std::string &sql) { return entierSql(*m_base, sql); };
    const std::string sid = std::to_string(id);
    // Expected when kept: 1 patient, 2 quotes, 1 payment; when deleted, 0 of each.
    QCOMPARE(n("SELECT COUNT(*) FROM table_patients WHERE id = " + sid), supprime ? 0 : 1);
    QCOMPARE(n("SELECT COUNT(*) FROM table_devis WHERE patient_id = " + sid), supprime ? 0 : 2);
    QCOMPARE(n("SELECT COUNT(*) FROM table_paiements"), supprime ? 0 : 1);
    // The other patient and their quote stay.
    QCOMPARE(n("SELECT COUNT(*) FROM table_devis WHERE patient_id = " + std::to_string(autre)), 1);
}

void TestFichePatient::patientDisparu_laPageSeFerme_data()
{
    // True: a real patient deleted through the base while the page is open; false: id 9999, which
    // the emptied base does not contain.
    QTest::addColumn<bool>("existe");
    QTest::newRow("supprimé ailleurs") << true;
    QTest::newRow("inconnu") << false;
}

void TestFichePatient::patientDisparu_laPageSeFerme()
{
    QFETCH(bool, existe);
    const qint64 id = existe ? attendre(m_base->creerPatient(QStringLiteral("DUPONT"), QStringLiteral("Marie")))
                             : 9999;
    if (existe)
        attendre(m_base->creerDevis(devis(id, jour(2024, 1, 10), 150000, std::nullopt)));
    // Opened directly instead of through ouvrir, which waits for the data, because the state
    // before anything arrives is checked next.
    ouvrirFichePatient(m_racine->vue(m_racine->section()), *m_base, id);
    QPointer<FichePatient> fiche = qobject_cast<FichePatient *>(m_racine->pageOuverte());
    QVERIFY(fiche);
    // Until the patient arrives: a progress indicator, and nothing to act on.
    QVERIFY(fiche->findChild<IndicateurProgression *>()->isVisible());
    QVERIFY(!fiche->actionModifier()->isVisible());
    QVERIFY(!fiche->boutonNouveauDevis()->isVisible());
    if (existe) {
        QTRY_VERIFY(fiche->patientRecu());
        // Deleting through the base rather than the page shows that the page follows the database
        // and closes when its patient is gone.
        attendre(m_base->supprimerPatient(id));
    }
    // Both cases end the same way: the page closes and the section's view returns.
    QTRY_VERIFY(fiche.isNull());
    QCOMPARE(m_racine->nombrePages(), 0);
    QVERIFY(m_racine->vue(m_racine->section())->isVisible());
}

void TestFichePatient::informations_data()
{
    QTest::addColumn<std::optional<QDateTime>>("naissance");
    QTest::addColumn<QString>("ligne");
    QTest::newRow("date connue") << std::optional<QDateTime>(jour(1980, 3, 5))
                                 << QStringLiteral("Date of birth: 05/03/1980");
    // No birth date: the expected line is empty, which means the date line must be hidden.
    QTest::newRow("sans date") << std::optional<QDateTime>() << QString();
}

void TestFichePatient::informations()
{
    QFETCH(std::optional<QDateTime>, naissance);
    QFETCH(QString, ligne);
    const qint64 id = attendre(m_base->creerPatient(QStringLiteral("DUPONT"), QStringLiteral("Marie"), naissance));
    FichePatient *fiche = ouvrir(id);
    QVERIFY(fiche);
    const AppLocalizations &l = AppLocalizations::of();
    QCOMPARE(fiche->windowTitle(), QStringLiteral("DUPONT Marie"));
    QVERIFY(fiche->titreInformations()->isVisible());
    QCOMPARE(fiche->titreInformations()->text(), l.informations());
    // The date line is visible exactly when a birth date exists, and then reads "Date of birth: "
    // followed by the day/month/year date.
    QCOMPARE(fiche->ligneDateNaissance()->isVisible(), !ligne.isEmpty());
    if (!ligne.isEmpty())
        QCOMPARE(fiche->ligneDateNaissance()->text(), ligne);
    QCOMPARE(fiche->titreDevis()->text(), l.devis());
    QVERIFY(fiche->boutonNouveauDevis()->isVisible());
    QCOMPARE(fiche->boutonNouveauDevis()->text(), l.nouveauDevis());
}

void TestFichePatient::devis_ordreEtLignes()
{
    const qint64 id = attendre(m_base->creerPatient(QStringLiteral("DUPONT"), QStringLiteral("Marie")));
    const QStringList actes = {QStringLiteral("Implant"), QStringLiteral("Couronne provisoire")};
    // Four quotes cover all four statuses, with and without a date and with and without
    // procedures, inserted in an order different from the one displayed.
    const qint64 sansRien = attendre(m_base->creerDevis(devis(id, std::nullopt, 20000, 0)));
    const qint64 janvier = attendre(m_base->creerDevis(devis(id, jour(2024, 1, 10), 150000, std::nullopt, actes)));
    const qint64 mars = attendre(m_base->creerDevis(devis(id, jour(2024, 3, 1), 50000, 50000)));
    const qint64 juin = attendre(m_base->creerDevis(devis(id, std::nullopt, 70000, 35000, {QStringLiteral("Facette")})));

    FichePatient *fiche = ouvrir(id);
    QVERIFY(fiche);
    // The tester checks the model's consistency as long as it is in scope, reporting any violation
    // as a test failure.
    QAbstractItemModelTester testeur(fiche->modeleDevis(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    ModeleDevisPatient *modele = fiche->modeleDevis();
    QCOMPARE(modele->rowCount(), 4);

    // One expected line: quote id, formatted amount, status and second line.
    struct Attendu {
        qint64 id;
        Centimes montant;
        StatutDevis statut;
        QString detail;
    };
    // Most recent first, then the quotes without a date (in either order); an undated quote
    // without procedures has an empty second line.
    const QList<Attendu> dates = {
        {mars, 50000, StatutDevis::accepte, QStringLiteral("01/03/2024")},
        {janvier, 150000, StatutDevis::enAttente, QStringLiteral("10/01/2024 · ") + libellesActes(encoderActes(actes))},
    };
    // The undated quotes have no fixed order between them, so their rows are only checked to come
    // after both dated ones.
    const QList<Attendu> sansDate = {
        {sansRien, 20000, StatutDevis::refuse, QString()},
        {juin, 70000, StatutDevis::partiel, QStringLiteral("Facette")},
    };
    // The dated quotes must sit exactly at rows 0 (March) and 1 (January), most recent first.
    for (int i = 0; i < dates.size(); ++i)
        QCOMPARE(modele->index(i, 0).data(ModeleListeBase::RoleId).toLongLong(), dates.at(i).id);
    QVERIFY(modele->ligneDe({0, sansRien}) >= 2);
    QVERIFY(modele->ligneDe({0, juin}) >= 2);
    // The second line is the date, " · ", then the procedure labels; an undated quote shows only
    // its labels, and an undated quote without procedures shows nothing.
    for (const Attendu &a : dates + sansDate) {
        const QModelIndex index = modele->index(modele->ligneDe({0, a.id}), 0);
        QCOMPARE(index.data(Qt::DisplayRole).toString(), formaterCentimes(a.montant));
        QCOMPARE(index.data(ModeleDevisPatient::RoleStatut).toInt(), int(a.statut));
        QCOMPARE(index.data(ModeleDevisPatient::RoleDetail).toString(), a.detail);
    }
    // Read out as one line: amount, status, then the second line.
    QCOMPARE(modele->index(0, 0).data(Qt::AccessibleTextRole).toString(),
             formaterCentimes(50000) + QStringLiteral(", ") + AppLocalizations::of().statutAccepte()
                 + QStringLiteral(", 01/03/2024"));

    // The list is as tall as its lines: the page scrolls, not the list.
    QCOMPARE(fiche->listeDevis()->sizeHint().height(), 4 * DelegueDevisPatient::kHauteur);
    // With quotes present the empty-list message stays hidden.
    QVERIFY(!fiche->messageAucunDevis()->isVisible());
}

void TestFichePatient::devis_aucunPuisSuiviEnDirect()
{
    const qint64 id = attendre(m_base->creerPatient(QStringLiteral("DUPONT"), QStringLiteral("Marie")));
    FichePatient *fiche = ouvrir(id);
    QVERIFY(fiche);
    // A patient without quotes shows the message in place of the list.
    QVERIFY(fiche->messageAucunDevis()->isVisible());
    QCOMPARE(fiche->messageAucunDevis()->text(), AppLocalizations::of().aucunDevisPatient());
    QVERIFY(!fiche->listeDevis()->isVisible());

    // A quote saved anywhere shows at once; gone again, the message returns.
    const qint64 d = attendre(m_base->creerDevis(devis(id, jour(2024, 5, 2), 99000, std::nullopt)));
    QTRY_COMPARE(fiche->modeleDevis()->rowCount(), 1);
    QVERIFY(fiche->listeDevis()->isVisible());
    QVERIFY(!fiche->messageAucunDevis()->isVisible());
    // Only the accepted amount is set, equal to the 99000 quoted, so the line's status moves from
    // pending to accepted.
    TableDevisCompanion accepte;
    accepte.montantAccepte = std::optional<Centimes>(99000);
    attendre(m_base->majDevis(d, accepte));
    QTRY_COMPARE(fiche->modeleDevis()->index(0, 0).data(ModeleDevisPatient::RoleStatut).toInt(),
                 int(StatutDevis::accepte));
    attendre(m_base->supprimerDevis(d));
    QTRY_VERIFY(fiche->messageAucunDevis()->isVisible());
    // Removing the last quote brings the message back but keeps the page open; only the patient's
    // disappearance closes it.
    QCOMPARE(m_racine->pageOuverte(), fiche);
}

void TestFichePatient::supprimerDevis_data()
{
    // Gesture 0 is the Delete key on the selected line, 1 a left click on the line's menu zone, 2
    // a context-menu event on the line.
    QTest::addColumn<int>("geste");
    QTest::addColumn<bool>("confirme");
    QTest::newRow("touche Suppr, confirmé") << 0 << true;
    QTest::newRow("touche Suppr, annulé") << 0 << false;
    QTest::newRow("bouton de menu, confirmé") << 1 << true;
    QTest::newRow("clic droit, annulé") << 2 << false;
}

void TestFichePatient::supprimerDevis()
{
    QFETCH(int, geste);
    QFETCH(bool, confirme);
    const qint64 id = attendre(m_base->creerPatient(QStringLiteral("DUPONT"), QStringLiteral("Marie")));
    // March is shown at row 0 and January at row 1, most recent first.
    const qint64 premier = attendre(m_base->creerDevis(devis(id, jour(2024, 3, 1), 50000, std::nullopt)));
    const qint64 second = attendre(m_base->creerDevis(devis(id, jour(2024, 1, 10), 80000, std::nullopt)));
    FichePatient *fiche = ouvrir(id);
    QVERIFY(fiche);
    VueDevisPatient *liste = fiche->listeDevis();
    QCOMPARE(fiche->modeleDevis()->rowCount(), 2);
    m_dialogues.reponse.choix = confirme ? QStringLiteral("supprimer") : QStringLiteral("annuler");
    const AppLocalizations &l = AppLocalizations::of();

    // The second line (the January quote) is the one deleted.
    const QRect ligne = liste->visualRect(fiche->modeleDevis()->index(1, 0));
    if (geste == 0) {
        // Tab reaches the lines, the arrows move between them.
        liste->setFocus(Qt::TabFocusReason);
        // Tab focus makes row 0 current; Down then selects the January quote.
        QCOMPARE(liste->currentIndex().row(), 0);
        QTest::keyClick(liste, Qt::Key_Down);
        QCOMPARE(liste->devisCourant(), second);
        QTest::keyClick(liste, Qt::Key_Delete);
    } else {
        if (geste == 1) {
            // Clicking the centre of the menu zone opens the menu; a click elsewhere on the line
            // opens the quote form instead (see formulaireDevis).
            QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, DelegueDevisPatient::zoneMenu(ligne).center());
        } else {
            // A right click is simulated by sending a mouse context-menu event at the line's
            // centre, with its global position computed from the viewport.
            QContextMenuEvent clic(QContextMenuEvent::Mouse, ligne.center(), liste->viewport()->mapToGlobal(ligne.center()));
            QCoreApplication::sendEvent(liste->viewport(), &clic);
        }
        QMenu *menu = nullptr;
        // The assignment inside the retried condition leaves menu pointing at the visible menu
        // found under the page.
        QTRY_VERIFY((menu = fiche->findChild<QMenu *>()) && menu->isVisible());
        const QList<QAction *> actions = menu->actions();
        // Three entries in order: edit, a status submenu, delete.
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions.at(0)->text(), l.modifier());
        QCOMPARE(actions.at(1)->text(), l.statut());
        QVERIFY(actions.at(1)->menu());
        QCOMPARE(actions.at(2)->text(), l.supprimer());
        actions.at(2)->trigger();
        // trigger() activates the action without the click that would hide the menu, so the menu
        // is closed by hand.
        menu->close();
    }
    // Retried, since the question may come after the gesture has returned.
    QTRY_COMPARE(m_dialogues.posees.size(), 1);
    QCOMPARE(m_dialogues.posees.at(0).texte, l.supprimerDevisMsg());
    stabiliser(*m_base);
    // Confirmed leaves one line; the March quote stays at row 0 either way, and the January one is
    // found only if cancelled.
    QTRY_COMPARE(fiche->modeleDevis()->rowCount(), confirme ? 1 : 2);
    QCOMPARE(fiche->modeleDevis()->ligneDe({0, premier}), 0);
    QCOMPARE(fiche->modeleDevis()->ligneDe({0, second}) >= 0, !confirme);
    // Counting the whole table is enough, as only this patient's two quotes exist.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis"), confirme ? 1 : 2);
}

void TestFichePatient::formulaireDevis_data()
{
    // Gestures 0 to 2 edit the January line (click, Enter after Down, menu Modifier); 3 is the New
    // quote button.
    QTest::addColumn<int>("geste");
    QTest::newRow("clic sur la ligne") << 0;
    QTest::newRow("touche Entrée") << 1;
    QTest::newRow("menu, Modifier") << 2;
    QTest::newRow("bouton Nouveau devis") << 3;
}

void TestFichePatient::formulaireDevis()
{
    QFETCH(int, geste);
    const qint64 id = attendre(m_base->creerPatient(QStringLiteral("DUPONT"), QStringLiteral("Marie")));
    // A second patient exists, so a patientId equal to id shows that the form starts with this
    // page's patient chosen.
    attendre(m_base->creerPatient(QStringLiteral("AUTRE"), QStringLiteral("Paul")));
    attendre(m_base->creerDevis(devis(id, jour(2024, 3, 1), 50000, std::nullopt)));
    const qint64 second = attendre(m_base->creerDevis(devis(id, jour(2024, 1, 10), 80000, std::nullopt)));
    FichePatient *fiche = ouvrir(id);
    QVERIFY(fiche);
    VueDevisPatient *liste = fiche->listeDevis();
    // Row 1 is the January quote, the one the edit gestures target.
    const QRect ligne = liste->visualRect(fiche->modeleDevis()->index(1, 0));

    // The form is modal: look at it from inside its loop once it has loaded, then cancel it.
    std::optional<EnregistrementDevis> lu;
    QString titre;
    // The probe polls every 10 ms from inside the modal form's own event loop, since the gesture
    // does not return until the form closes.
    QTimer sonde;
    sonde.setInterval(10);
    connect(&sonde, &QTimer::timeout, this, [&] {
        auto *formulaire = m_racine->findChild<FormulaireDevis *>();
        // Waiting until loading is over ensures the record read reflects the loaded quote.
        if (!formulaire || !formulaire->isVisible() || formulaire->chargement())
            return;
        // Stopped first so the probe acts only once; reject closes the form without saving and
        // ends its loop.
        sonde.stop();
        titre = formulaire->windowTitle();
        lu = formulaire->enregistrement();
        formulaire->reject();
    });
    sonde.start();
    switch (geste) {
    case 0: QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, ligne.center()); break;
    case 1:
        liste->setFocus(Qt::TabFocusReason);
        QTest::keyClick(liste, Qt::Key_Down);
        QTest::keyClick(liste, Qt::Key_Return);
        break;
    case 2: {
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, DelegueDevisPatient::zoneMenu(ligne).center());
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = fiche->findChild<QMenu *>()) && menu->isVisible());
        menu->actions().at(0)->trigger();
        menu->close();
        break;
    }
    case 3: QTest::mouseClick(fiche->boutonNouveauDevis(), Qt::LeftButton); break;
    }
    QTRY_VERIFY(lu.has_value());
    const AppLocalizations &l = AppLocalizations::of();
    // Editing opens the quote of the line; a new quote comes with this patient chosen.
    QCOMPARE(titre, geste == 3 ? l.nouveauDevis() : l.modifierDevis());
    // A new quote has no id yet; editing opens the January quote.
    QCOMPARE(lu->devisId, geste == 3 ? std::optional<qint64>() : std::optional<qint64>(second));
    QCOMPARE(lu->patientId, id);
    // The form uses the existing patient rather than creating one.
    QVERIFY(!lu->nouveauPatient);
    // Cancelled: the page is still there, the quotes unchanged.
    QCOMPARE(m_racine->pageOuverte(), fiche);
    // Both quotes remain after cancelling, whichever gesture opened the form.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis"), 2);
}

void TestFichePatient::modifierPatient_formulaireRempliEtPageSuitLaBase()
{
    // The provenance is given as "internet" and expected back in the form as Provenance::internet.
    const qint64 id = attendre(m_base->creerPatient(QStringLiteral("DUPONT"), QStringLiteral("Marie"),
                                                    jour(1980, 3, 5), QStringLiteral("internet")));
    FichePatient *fiche = ouvrir(id);
    QVERIFY(fiche);
    QString nomLu;
    std::optional<Provenance> provenanceLue;
    // Queued with a zero delay, this runs inside the form's loop once trigger below has opened it;
    // a failing QVERIFY here only leaves the lambda, though the failure is still recorded.
    QTimer::singleShot(0, this, [&] {
        auto *formulaire = m_racine->findChild<FormulairePatient *>();
        QVERIFY(formulaire);
        nomLu = formulaire->champNom()->text() + QLatin1Char(' ') + formulaire->champPrenom()->text();
        provenanceLue = formulaire->champProvenance()->valeur();
        // The first name is changed, then saved through the form's own button, which ends the
        // form.
        formulaire->champPrenom()->setText(QStringLiteral("Marie-Anne"));
        QTest::mouseClick(formulaire->boutonEnregistrer(), Qt::LeftButton);
    });
    // trigger returns only after the form closes, so the values read inside it are set for the
    // checks below.
    fiche->actionModifier()->trigger();
    QCOMPARE(nomLu, QStringLiteral("DUPONT Marie"));
    QCOMPARE(provenanceLue, std::optional<Provenance>(Provenance::internet));
    // Saved in the form, shown on the page and in its bar without reopening it.
    QTRY_COMPARE(fiche->windowTitle(), QStringLiteral("DUPONT Marie-Anne"));
    QCOMPARE(m_racine->pages()->cadreCourant()->titre()->text(), QStringLiteral("DUPONT Marie-Anne"));
}

void TestFichePatient::langue_retraduitSurPlace()
{
    const qint64 id = attendre(m_base->creerPatient(QStringLiteral("DUPONT"), QStringLiteral("Marie"), jour(1980, 3, 5)));
    attendre(m_base->creerDevis(devis(id, jour(2024, 3, 1), 50000, 50000)));
    FichePatient *fiche = ouvrir(id);
    QVERIFY(fiche);

    // French is installed, then the pending LanguageChange events are delivered at once, so the
    // open page retranslates in place.
    AppLocalizations::installer(QStringLiteral("fr"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    const AppLocalizations &fr = AppLocalizations::of();
    QCOMPARE(m_racine->pageOuverte(), fiche);
    QCOMPARE(fiche->titreInformations()->text(), fr.informations());
    // In French a no-break space comes before the colon; the date format stays day/month/year.
    QCOMPARE(fiche->ligneDateNaissance()->text(), fr.dateNaissance() + QStringLiteral("\u00A0: 05/03/1980"));
    QCOMPARE(fiche->titreDevis()->text(), fr.devis());
    QCOMPARE(fiche->boutonNouveauDevis()->text(), fr.nouveauDevis());
    QCOMPARE(fiche->actionSupprimer()->toolTip(), fr.supprimer());
    // Button 0 of the bar is edit; its accessible name is retranslated too.
    QCOMPARE(m_racine->pages()->cadreCourant()->boutonsActions().at(0)->accessibleName(), fr.modifier());
    // The quote line's accessible text uses the French status label.
    QVERIFY(fiche->modeleDevis()->index(0, 0).data(Qt::AccessibleTextRole).toString().contains(fr.statutAccepte()));
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestFichePatient)
#include "tst_fiche_patient.moc"
