// The main window: the closing flow with its backup reminder, the sidebar, the views kept alive,
// the notice bar and the language change.
#include "config.h"
#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "services/reglages.h"
#include "services/sauvegardes_auto.h"
#include "vues/fenetre/application.h"
#include "vues/fenetre/barre_laterale.h"
#include "vues/fenetre/barre_notices.h"
#include "vues/fenetre/element_barre.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/fenetre/racine.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/patients/liste_patients.h"
#include "vues/theme/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Answers the reminder and the save dialog from a script, and counts what was asked.
class DialoguesScriptes : public InterfaceDialogues
{
public:
    // Every Question passed to demander, in call order. Tests read its size to tell whether the
    // backup reminder was shown, and read its first entry to check the reminder's content.
    QList<Question> posees;
    // Returned unchanged for every question. Tests fill it as {choice, checkbox}, where an empty
    // choice means the dialog was dismissed without pressing a button.
    ReponseQuestion reponse;
    // Counts calls to choisirFichierAEnregistrer. It stays 0 unless the user picked the save path
    // of the reminder.
    int fichiersDemandes = 0;
    QString extensionDemandee;
    QString nomPropose;
    // None: the user cancels the save dialog.
    std::optional<QString> fichier;

    // Records the proposed name and extension so tests can check them afterwards, then returns the
    // scripted file. Returning nullopt plays a cancelled save dialog.
    std::optional<QString> choisirFichierAEnregistrer(QWidget *, const QString &, const QString &nom,
                                                      const QString &extension) override
    {
        ++fichiersDemandes;
        extensionDemandee = extension;
        nomPropose = nom;
        return fichier;
    }
    // The open dialog is never driven by these tests, so it always answers as if cancelled.
    std::optional<QString> choisirFichierAOuvrir(QWidget *, const QString &, const QStringList &) override
    {
        return std::nullopt;
    }
    // Logs the question before answering, so tests can inspect it even when the scripted reply
    // refuses the close.
    ReponseQuestion demander(QWidget *, const Question &q) override
    {
        posees.append(q);
        return reponse;
    }
};

} // namespace

// initTestCase runs once; init and cleanup wrap each test, so settings, mode V2, language and
// dialogs start the same way every time.
class TestRacine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fermeture_data();
    void fermeture();
    void fermeture_rappelContenu();
    void fermeture_caseCocheeEtFermer_neRedemandePas();
    void fermeture_sauverEtFichierEcrit_sortApresLaSauvegarde();

    void barre_sectionsSelonModeV2_data();
    void barre_sectionsSelonModeV2();
    void barre_modeV2Coupe_gardeLaSection();
    void barre_clicChoisitLaVueEtGlisse();
    void barre_echecDeSauvegardeAutoJusquAUneCopie();
    void vues_gardentLeurEtat();

    void notices_installeesPendantLaVieDeLaFenetre();
    void notices_actionResteJusquAuClic();

    void geometrie_memoriseeEntreDeuxLancements();
    void raccourcis_partoutSaufOuLaSectionALeSien();
    void langue_changeTouteLInterfaceSansRedemarrer();

private:
    // Builds a shown window on the shared database and records it for deletion in cleanup.
    Racine *nouvelleRacine();

    // Holds the SQLite file and any backup file written by a test; QTemporaryDir removes it when
    // the test object is destroyed.
    QTemporaryDir m_dossier;
    // One database shared by every window of every test, opened in initTestCase.
    std::unique_ptr<BaseDeDonnees> m_base;
    DialoguesScriptes m_dialogues;
    // QPointer becomes null if a test deletes its own window, so cleanup does not delete it twice.
    QList<QPointer<Racine>> m_racines;
};

void TestRacine::initTestCase()
{
    // Redirects QStandardPaths to test locations, so settings and files written here stay away
    // from the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
    // QSettings() and the backup checks below both rely on these organisation and application
    // names.
    QCoreApplication::setOrganizationName(QStringLiteral("Praxelio"));
    QCoreApplication::setApplicationName(QStringLiteral("Praxelio"));
    // Pins number and date formatting to English. The final language test also relies on this to
    // get an English system language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Theme::appliquer(*qApp);
    QVERIFY(m_dossier.isValid());
    // The database lives in the temporary folder, so nothing persists past the test run.
    m_base = std::make_unique<BaseDeDonnees>(m_dossier.filePath(QStringLiteral("suivi_patients.sqlite")));
}

void TestRacine::init()
{
    // Clears every stored setting (reminder flag, geometry, last section, language), then reloads
    // so the cached reglages() matches the empty store.
    QSettings().clear();
    reglages().charger();
    // Mode V2 starts off; sidebar tests switch it on explicitly where they need it.
    Config::instance().definirModeV2(false);
    AppLocalizations::installer(QStringLiteral("en"));
    // Resetting the scripted dialogs empties posees, zeroes the counter and leaves fichier at
    // nullopt, so a save dialog is cancelled unless a test sets a file.
    m_dialogues = DialoguesScriptes();
    // Routes every dialog that Racine opens to the script instead of real modal windows.
    definirDialogues(&m_dialogues);
}

void TestRacine::cleanup()
{
    // Uninstalled before the windows are destroyed, so nothing they do while closing reaches a
    // script that the next init replaces.
    definirDialogues(nullptr);
    // A window the test already deleted yields a null pointer here, and deleting null does
    // nothing.
    for (const QPointer<Racine> &r : std::as_const(m_racines))
        delete r.data();
    m_racines.clear();
    // Reset again so a test that fails midway does not leave mode V2 on for the next one.
    Config::instance().definirModeV2(false);
}

Racine *TestRacine::nouvelleRacine()
{
    auto *racine = new Racine(*m_base);
    m_racines.append(racine);
    // Shown so that isVisible, focus and close() behave as on screen.
    racine->show();
    return racine;
}

void TestRacine::fermeture_data()
{
    // Each row gives the reminder flag before closing, the scripted choice and checkbox, then the
    // expected close result, reminder flag afterwards and number of save dialogs.
    QTest::addColumn<bool>("masque");
    QTest::addColumn<std::optional<QString>>("choix");
    QTest::addColumn<bool>("caseCochee");
    QTest::addColumn<bool>("fermee");
    QTest::addColumn<bool>("masqueApres");
    QTest::addColumn<int>("fichiersDemandes");

    // Wraps a button id in the optional the script returns; a default-constructed optional stands
    // for closing the dialog without a choice.
    const auto c = [](const char *s) { return std::optional<QString>(QString::fromLatin1(s)); };
    QTest::newRow("rappel masqué : sort sans demander") << true << c("annuler") << false << true << true << 0;
    QTest::newRow("fermer sans sauvegarder") << false << c("fermer") << false << true << false << 0;
    // The checkbox is kept only when the window actually closes or a save was attempted. With
    // cancel alone it is still kept, as the next row shows.
    QTest::newRow("case cochée et fermer") << false << c("fermer") << true << true << true << 0;
    QTest::newRow("case cochée et annuler : reste, réglage gardé") << false << c("annuler") << true << false << true
                                                                   << 0;
    QTest::newRow("annuler") << false << c("annuler") << false << false << false << 0;
    // Dismissing the dialog without a choice keeps the window open and ignores the checked box.
    QTest::newRow("fermé sans choix, case cochée : rien gardé") << false << std::optional<QString>() << true << false
                                                                << false << 0;
    // Sauver opens the save dialog once; the script's nullopt file cancels it, so the window stays
    // open.
    QTest::newRow("sauver puis enregistrement annulé") << false << c("sauver") << false << false << false << 1;
    QTest::newRow("sauver, case cochée, enregistrement annulé") << false << c("sauver") << true << false << true << 1;
}

void TestRacine::fermeture()
{
    QFETCH(bool, masque);
    QFETCH(std::optional<QString>, choix);
    QFETCH(bool, caseCochee);
    QFETCH(bool, fermee);
    QFETCH(bool, masqueApres);
    QFETCH(int, fichiersDemandes);

    reglages().definirRappelSauvegardeMasque(masque);
    m_dialogues.reponse = {choix, caseCochee};
    Racine *racine = nouvelleRacine();
    // close() reports only what was decided at once; the closing flow may still be running, hence
    // the wait on fermetureEnCours.
    const bool fermeeAussitot = racine->close();
    QTRY_VERIFY(!racine->fermetureEnCours());
    QCOMPARE(racine->isVisible(), !fermee);
    QCOMPARE(fermeeAussitot, fermee);
    // The reminder is asked exactly once, or not at all when it was masked beforehand.
    QCOMPARE(m_dialogues.posees.size(), masque ? 0 : 1);
    // Both the in-memory setting and its stored QSettings value must agree with the expected flag.
    QCOMPARE(reglages().rappelSauvegardeMasque(), masqueApres);
    QCOMPARE(QSettings().value(QLatin1String(Reglages::kCleRappelSauvegardeMasque), false).toBool(), masqueApres);
    QCOMPARE(m_dialogues.fichiersDemandes, fichiersDemandes);
    // The extension is checked only for rows that reached the save dialog.
    if (fichiersDemandes)
        QCOMPARE(m_dialogues.extensionDemandee, QStringLiteral("json"));
}

void TestRacine::fermeture_rappelContenu()
{
    // No button and no checkbox: the dialog was dismissed, which must refuse the close.
    m_dialogues.reponse = {std::nullopt, false};
    Racine *racine = nouvelleRacine();
    QVERIFY(!racine->close());
    QCOMPARE(m_dialogues.posees.size(), 1);
    const Question &q = m_dialogues.posees.constFirst();
    const AppLocalizations &l = AppLocalizations::of();
    QCOMPARE(q.icone, QStringLiteral("save"));
    QCOMPARE(q.titre, l.rappelSauvegardeTitre());
    QCOMPARE(q.texte, l.rappelSauvegardeCorps());
    QCOMPARE(q.caseACocher, std::optional<QString>(l.rappelSauvegardeNePlusAfficher()));
    // The reminder asks for a 420-pixel content width and cannot be dismissed by clicking outside
    // it.
    QCOMPARE(q.largeurContenu, 420);
    QVERIFY(!q.fermableDehors);
    // Button order is cancel, close without saving (text style), then save and close (filled). The
    // choice ids are the strings the fermeture rows script.
    QCOMPARE(q.boutons.size(), 3);
    QCOMPARE(q.boutons.at(0).texte, l.annuler());
    QCOMPARE(q.boutons.at(0).choix, QStringLiteral("annuler"));
    QCOMPARE(q.boutons.at(1).texte, l.fermerSansSauvegarder());
    QCOMPARE(q.boutons.at(1).choix, QStringLiteral("fermer"));
    QCOMPARE(q.boutons.at(1).style, BoutonQuestion::Style::texte);
    QCOMPARE(q.boutons.at(2).texte, l.sauvegarderEtFermer());
    QCOMPARE(q.boutons.at(2).choix, QStringLiteral("sauver"));
    QCOMPARE(q.boutons.at(2).style, BoutonQuestion::Style::rempli);
}

void TestRacine::fermeture_caseCocheeEtFermer_neRedemandePas()
{
    // Close without saving, with "do not show again" checked.
    m_dialogues.reponse = {QStringLiteral("fermer"), true};
    Racine *racine = nouvelleRacine();
    QVERIFY(racine->close());
    // Shown again; the second close must succeed without a new question, because the first answer
    // masked the reminder.
    racine->show();
    QVERIFY(racine->close());
    QCOMPARE(m_dialogues.posees.size(), 1);
}

void TestRacine::fermeture_sauverEtFichierEcrit_sortApresLaSauvegarde()
{
    // Real file path, so the save actually writes and the window can close afterwards.
    const QString chemin = m_dossier.filePath(QStringLiteral("sauvegarde.json"));
    m_dialogues.reponse = {QStringLiteral("sauver"), false};
    m_dialogues.fichier = chemin;
    Racine *racine = nouvelleRacine();
    // The return value is not checked: with a save pending, the window closes only once the backup
    // is written, which may take up to the 10-second wait below.
    racine->close();
    QTRY_VERIFY_WITH_TIMEOUT(!racine->fermetureEnCours(), 10000);
    QVERIFY(!racine->isVisible());
    QCOMPARE(m_dialogues.posees.size(), 1);
    QCOMPARE(m_dialogues.fichiersDemandes, 1);
    // The name proposed in the save dialog starts with the application name followed by the backup
    // prefix.
    QVERIFY(m_dialogues.nomPropose.startsWith(QStringLiteral("Praxelio-sauvegarde-")));
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    // The written JSON carries the application name, which shows the file is a real backup and not
    // an empty one.
    QVERIFY(fichier.readAll().contains("\"app\": \"Praxelio\""));
}

void TestRacine::barre_sectionsSelonModeV2_data()
{
    using S = Section;
    // Columns are the mode V2 switch, the expected number of sidebar headers and the sections in
    // on-screen order.
    QTest::addColumn<bool>("modeV2");
    QTest::addColumn<int>("entetes");
    QTest::addColumn<QList<Section>>("sections");
    // With mode V2 off: 5 headers and 15 items.
    QTest::newRow("modeV2 coupé") << false << 5
                                  << QList<Section>{S::patients,      S::tousDevis,         S::devisRelancer,
                                                    S::nouveauxPatients, S::anniversaires,  S::fichesIncompletes,
                                                    S::relanceAdresses, S::analyse,          S::pilotage,
                                                    S::recap,          S::tableauBord,       S::rentabilite,
                                                    S::gestionActes,   S::reglages,          S::aide};
    // With mode V2 on: payment follow-up and expenses are added, along with a sixth header, giving
    // 17 items.
    QTest::newRow("modeV2 actif") << true << 6
                                  << QList<Section>{S::patients,      S::tousDevis,         S::devisRelancer,
                                                    S::nouveauxPatients, S::anniversaires,  S::fichesIncompletes,
                                                    S::relanceAdresses, S::suiviPaiements,  S::analyse,
                                                    S::pilotage,       S::recap,             S::tableauBord,
                                                    S::rentabilite,    S::frais,             S::gestionActes,
                                                    S::reglages,       S::aide};
}

void TestRacine::barre_sectionsSelonModeV2()
{
    QFETCH(bool, modeV2);
    QFETCH(int, entetes);
    QFETCH(QList<Section>, sections);
    Racine *racine = nouvelleRacine();
    // The switch is flipped while the window is open: the sidebar follows at once.
    Config::instance().definirModeV2(modeV2);
    BarreLaterale *barre = racine->barre();
    QCOMPARE(barre->nombreEntetes(), entetes);
    QCOMPARE(barre->nombreElements(), int(sections.size()));
    QCOMPARE(barre->sectionsListees(), sections);

    const AppLocalizations &l = AppLocalizations::of();
    // Expected header order. The accounting header appears only in mode V2, just before the
    // settings header.
    QStringList textes = {l.devis(), l.sectionSuiviPatients(), l.sectionPilotage(), l.sectionStatistiques()};
    if (modeV2)
        textes.append(l.titreComptabilite());
    textes.append(l.sectionReglages());
    QCOMPARE(barre->textesEntetes(), textes);
    QCOMPARE(barre->element(Section::patients)->text(), l.tousLesPatients());
    // The 230-pixel sidebar width is also what the notice bar test uses to check that it sits
    // clear of the sidebar.
    QCOMPARE(barre->width(), 230);
    // Every section's view exists whatever the switch.
    QCOMPARE(racine->findChild<QStackedWidget *>()->count(), 17);
}

void TestRacine::barre_modeV2Coupe_gardeLaSection()
{
    // Mode V2 is on at start, so the expenses item exists and can be clicked.
    Config::instance().definirModeV2(true);
    Racine *racine = nouvelleRacine();
    racine->barre()->element(Section::frais)->click();
    QCOMPARE(racine->section(), Section::frais);
    // Turning mode V2 off removes the item but must not move the user off the view on screen.
    Config::instance().definirModeV2(false);
    QCOMPARE(racine->section(), Section::frais);
    // Stack indexes follow the Section enum order, so the enum value is the expected index.
    QCOMPARE(racine->findChild<QStackedWidget *>()->currentIndex(), int(Section::frais));
    // element returns null for a section the sidebar does not list.
    QVERIFY(!racine->barre()->element(Section::frais));
    // No listed item stays checked, since the current section is not among them.
    for (Section s : racine->barre()->sectionsListees())
        QVERIFY(!racine->barre()->element(s)->isChecked());
    // Clicking a listed item still switches views normally afterwards.
    racine->barre()->element(Section::recap)->click();
    QCOMPARE(racine->findChild<QStackedWidget *>()->currentIndex(), int(Section::recap));
}

// A failed automatic backup shows in the sidebar until a copy is written; a click opens the settings.
void TestRacine::barre_echecDeSauvegardeAutoJusquAUneCopie()
{
    Racine *racine = nouvelleRacine();
    // The alert item is present but hidden while automatic backups succeed.
    ElementBarre *alerte = racine->barre()->alerteSauvegarde();
    QVERIFY(alerte->isHidden());
    // The visibility change may arrive after the call returns, hence QTRY_VERIFY.
    sauvegardes_auto::etat().noterEchec(QDate(2026, 12, 16));
    QTRY_VERIFY(alerte->isVisible());
    QCOMPARE(alerte->text(), AppLocalizations::of().sauvegardesAutoEchecCourt());
    // Clicking the alert opens the settings section and checks its sidebar item.
    alerte->click();
    QCOMPARE(racine->section(), Section::reglages);
    QVERIFY(racine->barre()->element(Section::reglages)->isChecked());
    // A success clears the failure, and the alert hides again.
    sauvegardes_auto::etat().noterReussite();
    QTRY_VERIFY(alerte->isHidden());
}

void TestRacine::barre_clicChoisitLaVueEtGlisse()
{
    Racine *racine = nouvelleRacine();
    // Waits until the window is on screen so mouse and key events reach the sidebar.
    QVERIFY(QTest::qWaitForWindowExposed(racine));
    BarreLaterale *barre = racine->barre();
    QCOMPARE(racine->section(), Section::patients);
    QVERIFY(barre->element(Section::patients)->isChecked());

    QTest::mouseClick(barre->element(Section::tableauBord), Qt::LeftButton);
    QCOMPARE(racine->section(), Section::tableauBord);
    QCOMPARE(racine->findChild<QStackedWidget *>()->currentWidget(), racine->vue(Section::tableauBord));
    QVERIFY(barre->element(Section::tableauBord)->isChecked());
    QVERIFY(!barre->element(Section::patients)->isChecked());
    // Right after the click, the list is still animating towards the new item; the animation must
    // end within a second.
    QVERIFY(barre->liste()->transitionEnCours());
    QTRY_VERIFY_WITH_TIMEOUT(!barre->liste()->transitionEnCours(), 1000);

    // Keyboard: Down moves to the next item, Enter selects it.
    barre->element(Section::tableauBord)->setFocus(Qt::TabFocusReason);
    // Down moves focus from the dashboard to the next item, profitability, without selecting it;
    // Return then selects it.
    QTest::keyClick(barre->element(Section::tableauBord), Qt::Key_Down);
    QVERIFY(barre->element(Section::rentabilite)->hasFocus());
    QTest::keyClick(barre->element(Section::rentabilite), Qt::Key_Return);
    QCOMPARE(racine->section(), Section::rentabilite);
    // The item is identified by its accessible name, or by its text when no accessible name is
    // set.
    QCOMPARE(barre->element(Section::rentabilite)->accessibleName().isEmpty()
                 ? barre->element(Section::rentabilite)->text()
                 : barre->element(Section::rentabilite)->accessibleName(),
             AppLocalizations::of().rentabilite());
}

void TestRacine::vues_gardentLeurEtat()
{
    Racine *racine = nouvelleRacine();
    // The same dashboard widget must come back after switching away and back, not a fresh one.
    racine->selectionner(Section::tableauBord);
    QWidget *tableau = racine->vue(Section::tableauBord);
    // Any state of the view, such as a chosen period.
    tableau->setProperty("periodeChoisie", 2);
    // Leaving through the sidebar hides the dashboard without destroying it.
    racine->barre()->element(Section::patients)->click();
    QCOMPARE(racine->findChild<QStackedWidget *>()->currentIndex(), int(Section::patients));
    racine->barre()->element(Section::tableauBord)->click();
    // Same object, and the property set above is still there, so the view was kept rather than
    // rebuilt.
    QCOMPARE(racine->vue(Section::tableauBord), tableau);
    QCOMPARE(tableau->property("periodeChoisie").toInt(), 2);
    QVERIFY(tableau->isVisible());
}

void TestRacine::notices_installeesPendantLaVieDeLaFenetre()
{
    Racine *racine = nouvelleRacine();
    // While a window is alive, the global notices() is that window's bar.
    QCOMPARE(&notices(), static_cast<InterfaceNotices *>(racine->barreNotices()));
    // A 50 ms duration lets the wait at the end see the bar hide well within QTRY_VERIFY's default
    // timeout.
    racine->barreNotices()->definirDuree(50);
    notices().afficher(QStringLiteral("Backup successful."));
    QCOMPARE(racine->barreNotices()->texte(), QStringLiteral("Backup successful."));
    QVERIFY(racine->barreNotices()->isVisible());
    QCOMPARE(racine->barreNotices()->texteAction(), QString());
    // At the bottom of the content area, clear of the sidebar.
    QVERIFY(racine->barreNotices()->geometry().bottom() < racine->barreNotices()->parentWidget()->height());
    QVERIFY(racine->barreNotices()->mapTo(racine, QPoint(0, 0)).x() > 230);
    QTRY_VERIFY(!racine->barreNotices()->isVisible());

    // Deleted by hand; its QPointer in m_racines becomes null, so cleanup skips it.
    delete racine;
    QVERIFY(&notices() != nullptr);
    notices().afficher(QStringLiteral("after")); // the fallback, not a dangling bar
}

void TestRacine::notices_actionResteJusquAuClic()
{
    Racine *racine = nouvelleRacine();
    BarreNotices *barre = racine->barreNotices();
    // With 30 ms set, the 120 ms wait below is four durations. The bar must still be visible
    // because a notice with an action does not time out.
    barre->definirDuree(30);
    int annulations = 0;
    notices().afficher(QStringLiteral("Quote moved."), ActionNotice{QStringLiteral("Cancel"), [&] { ++annulations; }});
    QCOMPARE(barre->texteAction(), QStringLiteral("Cancel"));
    QTest::qWait(120);
    QVERIFY(barre->isVisible());
    // Triggering runs the action once and hides the bar.
    barre->declencherAction();
    QCOMPARE(annulations, 1);
    QVERIFY(!barre->isVisible());

    // A new notice replaces the one shown; its action is gone with it.
    notices().afficher(QStringLiteral("First"), ActionNotice{QStringLiteral("Cancel"), [&] { ++annulations; }});
    // The second notice has no action, so the first one's action is dropped.
    notices().afficher(QStringLiteral("Second"));
    QCOMPARE(barre->texte(), QStringLiteral("Second"));
    QCOMPARE(barre->texteAction(), QString());
    // Triggering now does nothing: the counter stays at 1.
    barre->declencherAction();
    QCOMPARE(annulations, 1);
}

void TestRacine::geometrie_memoriseeEntreDeuxLancements()
{
    // Masks the reminder so each close() below returns true at once, without a dialog.
    reglages().definirRappelSauvegardeMasque(true);
    Racine *premiere = nouvelleRacine();
    premiere->resize(1000, 640);
    // Closing stores the geometry under its settings key, which the next window reads back.
    QVERIFY(premiere->close());
    QVERIFY(QSettings().contains(QLatin1String(Racine::kCleGeometrie)));
    Racine *seconde = nouvelleRacine();
    QCOMPARE(seconde->size(), QSize(1000, 640));

    // The section shown last comes back, unless this start does not list it.
    seconde->selectionner(Section::tableauBord);
    QVERIFY(seconde->close());
    QCOMPARE(nouvelleRacine()->section(), Section::tableauBord);
    Config::instance().definirModeV2(true);
    // Payment follow-up is stored as the last section while mode V2 is on. The next start, with
    // mode V2 off, does not list it and falls back to the patient list.
    Racine *avecPaiements = nouvelleRacine();
    avecPaiements->selectionner(Section::suiviPaiements);
    QVERIFY(avecPaiements->close());
    Config::instance().definirModeV2(false);
    QCOMPARE(nouvelleRacine()->section(), Section::patients);
}

// Each window shortcut works from any section, and gives way where the section on screen has its
// own (two active shortcuts of one key would both be ignored).
void TestRacine::raccourcis_partoutSaufOuLaSectionALeSien()
{
    Racine *racine = nouvelleRacine();
    QVERIFY(QTest::qWaitForWindowExposed(racine));
    // Finds the window shortcut for a key and reports whether it is enabled. A key with no
    // shortcut also counts as inactive.
    const auto actif = [racine](const QKeySequence &touche) {
        for (QShortcut *r : racine->raccourcis()) {
            if (r->key() == touche)
                return r->isEnabled();
        }
        return false;
    };
    const QKeySequence devis(Qt::CTRL | Qt::Key_N);
    const QKeySequence patient(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
    const QKeySequence chercher(QKeySequence::Find);
    // Quit has no section-level rival, so it stays active everywhere.
    const QKeySequence quitter(Qt::CTRL | Qt::Key_Q);
    // The patient list has its own new quote, new patient and search.
    racine->selectionner(Section::patients);
    QVERIFY(!actif(devis) && !actif(patient) && !actif(chercher));
    QVERIFY(actif(quitter));
    // The quote list has its own search only.
    racine->selectionner(Section::tousDevis);
    // On the quote list, only search gives way; new quote and new patient stay with the window.
    QVERIFY(actif(devis) && actif(patient) && !actif(chercher));
    racine->selectionner(Section::tableauBord);
    // The dashboard has no shortcuts of its own, so all three window shortcuts are active.
    QVERIFY(actif(devis) && actif(patient) && actif(chercher));

    // Ctrl+F where the section has no search: the patient list's search takes the focus.
    QTest::keyClick(racine, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(racine->section(), Section::patients);
    auto *liste = qobject_cast<ListePatients *>(racine->vue(Section::patients));
    QVERIFY(liste && liste->champRecherche()->hasFocus());

    // Ctrl+N from the dashboard opens the quote form; Escape closes it untouched.
    racine->selectionner(Section::tableauBord);
    bool ouvert = false;
    // ouvert must already be set when keyClick returns. The check therefore runs from a zero timer
    // queued before the key press, which fires once an event loop runs while the form is up.
    QTimer::singleShot(0, racine, [&] {
        QTRY_VERIFY(racine->findChild<FormulaireDevis *>());
        auto *formulaire = racine->findChild<FormulaireDevis *>();
        // Waits for the form to finish loading before reading its visibility.
        QTRY_VERIFY(!formulaire->chargement());
        ouvert = formulaire->isVisible();
        // Rejecting closes the form the way Escape does, with no changes.
        formulaire->reject();
    });
    QTest::keyClick(racine, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(ouvert);
    // Closing an untouched form asks no question.
    QVERIFY(m_dialogues.posees.isEmpty());
}

void TestRacine::langue_changeTouteLInterfaceSansRedemarrer()
{
    reglages().definirLangue(QStringLiteral("en"));
    // The application builds and owns the window; fenetre() returns it.
    ApplicationSuiviPatients application(*m_base);
    application.afficher();
    Racine *racine = application.fenetre();
    // Settings is selected so the test can check that a language change keeps the current section.
    racine->selectionner(Section::reglages);
    QCOMPARE(racine->barre()->element(Section::patients)->text(), lookupAppLocalizations(QStringLiteral("en")).tousLesPatients());
    QWidget *vueAvant = racine->vue(Section::tableauBord);

    reglages().definirLangue(QStringLiteral("it"));
    // Flushes the pending LanguageChange events now, so widgets retranslate before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    const AppLocalizations &it = lookupAppLocalizations(QStringLiteral("it"));
    // The active translation is the Italian instance itself, and the default locale follows it.
    QCOMPARE(&AppLocalizations::of(), &it);
    QCOMPARE(QLocale().language(), QLocale::Italian);
    // The views are translated in place: same objects, so their state is kept.
    QCOMPARE(racine->vue(Section::tableauBord), vueAvant);
    // The dashboard's first label shows its translated title.
    QVERIFY(vueAvant->findChild<QLabel *>());
    QCOMPARE(vueAvant->findChild<QLabel *>()->text(), it.tableauBord());
    // The window was retranslated, not replaced.
    QCOMPARE(application.fenetre(), racine);
    QCOMPARE(racine->barre()->element(Section::patients)->text(), it.tousLesPatients());
    QCOMPARE(racine->barre()->textesEntetes().constFirst(), it.devis());
    QCOMPARE(racine->windowTitle(), it.titreApplication());
    // Section, checked item and stack index all survive the language change.
    QCOMPARE(racine->section(), Section::reglages);
    QVERIFY(racine->barre()->element(Section::reglages)->isChecked());
    QCOMPARE(racine->findChild<QStackedWidget *>()->currentIndex(), int(Section::reglages));

    // Back to the system language, which the test pins to English.
    reglages().definirLangue(std::nullopt);
    QCOMPARE(ApplicationSuiviPatients::langueInterface(),
             AppLocalizations::langueInterface(QLocale::system().name()));
    // Masked before the application goes out of scope, so closing its window at that point skips
    // the reminder, as in the first closing row.
    reglages().definirRappelSauvegardeMasque(true);
}

QTEST_MAIN(TestRacine)
#include "tst_racine.moc"
