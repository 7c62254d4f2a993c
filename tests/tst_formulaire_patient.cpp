// The patient form: required names, what is stored (trimmed, case kept), the origin cleared by
// "Not specified", the edit round trip, a failed write, and ouvrirFormulairePatient.
#include "l10n/app_localizations.h"
#include "services/format.h"
#include "services/saisie_date.h"
#include "tst_gestion_outils.h"
#include "tst_operations_outils.h"
#include "vues/communs/ouvertures.h"
#include "vues/communs/widgets_communs.h"
#include "vues/patients/formulaire_patient.h"
#include "vues/theme/theme.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Registers the date-entry state enum with the meta-type system so QTest::addColumn and QFETCH can
// carry it in data rows.
Q_DECLARE_METATYPE(EtatSaisieDate)

class TestFormulairePatient : public QObject
{
    Q_OBJECT

private slots:
    // Run once for the whole case (initTestCase), before each test (init) and after each test
    // (cleanup), in Qt Test's usual order.
    void initTestCase();
    void init();
    void cleanup();

    void nomsBlancs_refuses_data();
    void nomsBlancs_refuses();
    void nonRenseigne_effaceLaProvenance();
    void modification_allerRetour();
    void ouvrirFormulairePatient_creation_data();
    void ouvrirFormulairePatient_creation();
    void ecritureEchouee_resteOuvertEtNeChangeRien();
    void langue_textesTraduitsSurPlace();
    void dateTapee_data();
    void dateTapee();
    void fermerAvecModifications_demande_data();
    void fermerAvecModifications_demande();
    void ordreTabulation_suitLesChamps();

private:
    // Returns a default-constructed Patient when no stored patient has that id.
    Patient patient(qint64 id);
    // Reloads the full list from the base at every call, waiting on listerPatients through
    // attendre.
    QList<Patient> patients() { return attendre(m_base->listerPatients()); }

    // Holds the database file for the whole case; the temporary directory goes away with the test
    // object.
    QTemporaryDir m_dossier;
    // A single database is shared by every test and emptied in init, so each test starts with no
    // patients.
    std::unique_ptr<BaseDeDonnees> m_base;
    // A fresh, visible parent window is created for each test and destroyed in cleanup.
    std::unique_ptr<QWidget> m_fenetre;
    // Scripted dialogues: the tests read posees as the questions asked and fill reponses with the
    // answers to give.
    DialoguesScriptes m_dialogues;
};

void TestFormulairePatient::initTestCase()
{
    // Test mode points standard locations at test paths rather than the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // A fixed default locale keeps results independent of the machine running the tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Theme::appliquer(*qApp);
    // Installed before any form exists, so every question a form asks goes to the script.
    definirDialogues(&m_dialogues);
    QVERIFY(m_dossier.isValid());
    // The database is created once here; init empties it between tests.
    m_base = std::make_unique<BaseDeDonnees>(m_dossier.filePath(QStringLiteral("suivi_patients.sqlite")));
}

void TestFormulairePatient::init()
{
    // Clearing both lists stops questions or answers from one test leaking into the next count.
    m_dialogues.posees.clear();
    m_dialogues.reponses.clear();
    // English is reinstalled each time because langue_textesTraduitsSurPlace switches to French.
    AppLocalizations::installer(QStringLiteral("en"));
    attendre(m_base->viderBase());
    m_fenetre = std::make_unique<QWidget>();
    m_fenetre->resize(1000, 760);
    m_fenetre->show();
    // Waiting for exposure lets focus and synthetic clicks reach the child widgets.
    QVERIFY(QTest::qWaitForWindowExposed(m_fenetre.get()));
}

void TestFormulairePatient::cleanup()
{
    m_fenetre.reset();
}

Patient TestFormulairePatient::patient(qint64 id)
{
    // Linear search over a freshly loaded list.
    for (const Patient &p : patients())
        if (p.id == id)
            return p;
    return {};
}

void TestFormulairePatient::nomsBlancs_refuses_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("prenom");
    QTest::addColumn<bool>("nomRefuse");
    QTest::addColumn<bool>("prenomRefuse");
    // Rows hold the name, the first name, and whether each one must be refused; whitespace-only
    // text counts as blank, so a tab and a space are refused like an empty string.
    QTest::newRow("nom fait d'espaces") << QStringLiteral("   ") << QStringLiteral("Marie") << true << false;
    QTest::newRow("prénom vide") << QStringLiteral("DUPONT") << QString() << false << true;
    QTest::newRow("les deux blancs") << QStringLiteral(" ") << QStringLiteral("\t ") << true << true;
}

void TestFormulairePatient::nomsBlancs_refuses()
{
    QFETCH(QString, nom);
    QFETCH(QString, prenom);
    QFETCH(bool, nomRefuse);
    QFETCH(bool, prenomRefuse);
    // The expected message comes from the current localisation, so the test does not depend on its
    // wording.
    const QString requis = AppLocalizations::of().champRequis();

    // std::nullopt opens the form in creation mode with no existing patient.
    FormulairePatient formulaire(*m_base, std::nullopt, m_fenetre.get());
    formulaire.open();
    // Nothing is checked before the first save.
    QVERIFY(formulaire.erreurNom().isEmpty());
    QVERIFY(formulaire.erreurPrenom().isEmpty());
    QTest::keyClicks(formulaire.champNom(), nom);
    QTest::keyClicks(formulaire.champPrenom(), prenom);
    QTest::mouseClick(formulaire.boutonEnregistrer(), Qt::LeftButton);

    // Each field gets the message only when its own value is blank: the "prénom vide" row expects
    // no name error and the required message on the first name.
    QCOMPARE(formulaire.erreurNom(), nomRefuse ? requis : QString());
    QCOMPARE(formulaire.erreurPrenom(), prenomRefuse ? requis : QString());
    // The dynamic property erreur marks the field itself; only refused fields carry true.
    QCOMPARE(formulaire.champNom()->property("erreur").toBool(), nomRefuse);
    QCOMPARE(formulaire.champPrenom()->property("erreur").toBool(), prenomRefuse);
    // The first refused field takes the focus; the dialog stays, nothing is written.
    QVERIFY((nomRefuse ? formulaire.champNom() : formulaire.champPrenom())->hasFocus());
    QVERIFY(formulaire.isVisible());
    // stabiliser runs before the base is read, so an empty list shows that the click wrote
    // nothing.
    stabiliser(*m_base);
    QVERIFY(patients().isEmpty());

    // Corrected, the next save clears the messages and stores.
    formulaire.champNom()->setText(QStringLiteral("DUPONT"));
    formulaire.champPrenom()->setText(QStringLiteral("Marie"));
    QTest::mouseClick(formulaire.boutonEnregistrer(), Qt::LeftButton);
    QVERIFY(formulaire.erreurNom().isEmpty());
    QVERIFY(formulaire.erreurPrenom().isEmpty());
    // Saving finishes after the click returns, so the result is polled until the dialog is
    // accepted.
    QTRY_COMPARE(formulaire.result(), int(QDialog::Accepted));
    QCOMPARE(patients().size(), 1);
}

void TestFormulairePatient::nonRenseigne_effaceLaProvenance()
{
    // Midnight is used because the saved birth date is the start of the day.
    const QDateTime naissance(QDate(1980, 3, 5), QTime(0, 0));
    // The stored string "internet" must come back as Provenance::internet in the combo.
    const qint64 id = attendre(m_base->creerPatient(QStringLiteral("DUPONT"), QStringLiteral("Marie"), naissance,
                                                    QStringLiteral("internet")));
    FormulairePatient formulaire(*m_base, patient(id), m_fenetre.get());
    formulaire.open();
    QCOMPARE(formulaire.champProvenance()->valeur(), std::optional<Provenance>(Provenance::internet));

    QComboBox *liste = formulaire.champProvenance()->liste();
    liste->setFocus();
    // Home selects the first entry, which is the "Not specified" item.
    QTest::keyClick(liste, Qt::Key_Home);
    QCOMPARE(liste->currentText(), AppLocalizations::of().provenanceNonRenseignee());
    QTest::mouseClick(formulaire.boutonEnregistrer(), Qt::LeftButton);
    QTRY_COMPARE(formulaire.result(), int(QDialog::Accepted));

    const Patient apres = patient(id);
    // "Not specified" stores no origin at all rather than a string, while the other fields stay as
    // they were.
    QCOMPARE(apres.provenance, std::optional<QString>());
    QCOMPARE(apres.nom, QStringLiteral("DUPONT"));
    QCOMPARE(apres.dateNaissance, std::optional<QDateTime>(naissance));
}

void TestFormulairePatient::modification_allerRetour()
{
    const QDateTime naissance(QDate(1980, 3, 5), QTime(0, 0));
    // A second patient shows that the update touches only the edited id.
    const qint64 autre = attendre(m_base->creerPatient(QStringLiteral("AUTRE"), QStringLiteral("Paul")));
    // The lower-case name checks that the form keeps case as stored.
    const qint64 id = attendre(m_base->creerPatient(QStringLiteral("dupont"), QStringLiteral("Marie"), naissance,
                                                    QStringLiteral("siteWeb")));
    const Patient avant = patient(id);

    FormulairePatient formulaire(*m_base, avant, m_fenetre.get());
    formulaire.open();
    const AppLocalizations &l = AppLocalizations::of();
    QCOMPARE(formulaire.windowTitle(), l.modifierPatient());
    QCOMPARE(formulaire.champNom()->text(), QStringLiteral("dupont"));
    QCOMPARE(formulaire.champPrenom()->text(), QStringLiteral("Marie"));
    QCOMPARE(formulaire.champDateNaissance()->date(), std::optional<QDateTime>(naissance));
    QCOMPARE(formulaire.champProvenance()->valeur(), std::optional<Provenance>(Provenance::siteWeb));
    // The last name field asks for capitals, without changing what is typed.
    QVERIFY(formulaire.champNom()->inputMethodHints() & Qt::ImhPreferUppercase);

    // The padding checks trimming on save: "  Marie-Anne  " is stored as "Marie-Anne".
    formulaire.champPrenom()->setText(QStringLiteral("  Marie-Anne  "));
    formulaire.champDateNaissance()->choisir(QDate(1981, 4, 6));
    QComboBox *liste = formulaire.champProvenance()->liste();
    liste->setFocus();
    // End selects the last entry, which is stored as "autre".
    QTest::keyClick(liste, Qt::Key_End);
    QTest::mouseClick(formulaire.boutonEnregistrer(), Qt::LeftButton);
    QTRY_COMPARE(formulaire.result(), int(QDialog::Accepted));

    const Patient apres = patient(id);
    QCOMPARE(apres.nom, QStringLiteral("dupont"));
    QCOMPARE(apres.prenom, QStringLiteral("Marie-Anne"));
    QCOMPARE(apres.dateNaissance, std::optional<QDateTime>(QDateTime(QDate(1981, 4, 6), QTime(0, 0))));
    QCOMPARE(apres.provenance, std::optional<QString>(QStringLiteral("autre")));
    // Editing leaves the creation timestamp unchanged.
    QCOMPARE(apres.creeLe, avant.creeLe);
    // Updated in place: no new patient, the other one untouched.
    QCOMPARE(patients().size(), 2);
    QCOMPARE(patient(autre).nom, QStringLiteral("AUTRE"));

    // Clearing the date stores none.
    FormulairePatient encore(*m_base, apres, m_fenetre.get());
    encore.open();
    encore.champDateNaissance()->effacer();
    QTest::mouseClick(encore.boutonEnregistrer(), Qt::LeftButton);
    QTRY_COMPARE(encore.result(), int(QDialog::Accepted));
    QCOMPARE(patient(id).dateNaissance, std::optional<QDateTime>());
}

void TestFormulairePatient::ouvrirFormulairePatient_creation_data()
{
    QTest::addColumn<bool>("enregistrer");
    QTest::newRow("enregistrer") << true;
    QTest::newRow("annuler") << false;
}

void TestFormulairePatient::ouvrirFormulairePatient_creation()
{
    QFETCH(bool, enregistrer);
    // Typed names and Cancel: the form asks first.
    m_dialogues.reponses = {ReponseQuestion{QStringLiteral("abandonner"), false}};
    QString titre;
    bool sansDate = false;
    QDate ouverture;
    // ouvrirFormulairePatient returns only once the form closes, so the form is driven from a
    // zero-delay timer that fires inside that wait.
    QTimer::singleShot(0, this, [&] {
        auto *formulaire = m_fenetre->findChild<FormulairePatient *>();
        QVERIFY(formulaire);
        titre = formulaire->windowTitle();
        sansDate = !formulaire->champDateNaissance()->date().has_value();
        ouverture = formulaire->champDateNaissance()->jourOuverture();
        // Blanks around a lower-case name: the stored value is "martin", trimmed and with its case
        // kept.
        QTest::keyClicks(formulaire->champNom(), QStringLiteral("  martin "));
        formulaire->champPrenom()->insert(QStringLiteral("Léa"));
        QTest::mouseClick(enregistrer ? formulaire->boutonEnregistrer() : formulaire->boutonAnnuler(),
                          Qt::LeftButton);
    });
    QCOMPARE(ouvrirFormulairePatient(m_fenetre.get(), *m_base), enregistrer);
    // Saving asks nothing, while cancelling with typed text asks exactly once.
    QCOMPARE(m_dialogues.posees.size(), enregistrer ? 0 : 1);
    QCOMPARE(titre, AppLocalizations::of().nouveauPatient());
    QVERIFY(sansDate);
    // The field is empty, yet its calendar opens on the day of dateDefautNaissance.
    QCOMPARE(ouverture, dateDefautNaissance().date());

    const QList<Patient> tous = patients();
    QCOMPARE(tous.size(), enregistrer ? 1 : 0);
    if (enregistrer) {
        QCOMPARE(tous.at(0).nom, QStringLiteral("martin"));
        QCOMPARE(tous.at(0).prenom, QStringLiteral("Léa"));
        QCOMPARE(tous.at(0).dateNaissance, std::optional<QDateTime>());
        QCOMPARE(tous.at(0).provenance, std::optional<QString>());
    }
}

void TestFormulairePatient::ecritureEchouee_resteOuvertEtNeChangeRien()
{
    // Inserts whose nom is ECHEC fail; the trigger this installs, named echec, is dropped further
    // down.
    fairEchouerInsertion(*m_base, "table_patients", "nom", "ECHEC");
    FormulairePatient formulaire(*m_base, std::nullopt, m_fenetre.get());
    formulaire.open();
    formulaire.champNom()->setText(QStringLiteral("ECHEC"));
    formulaire.champPrenom()->setText(QStringLiteral("Jean"));
    QTest::mouseClick(formulaire.boutonEnregistrer(), Qt::LeftButton);
    // The failure is reported after the click, so the test polls until the message shows.
    QTRY_VERIFY(formulaire.messageEchec()->isVisible());
    QCOMPARE(formulaire.messageEchec()->text(), AppLocalizations::of().enregistrementEchec());
    QVERIFY(formulaire.isVisible());
    // The save button is enabled again so the user can retry from the same form.
    QVERIFY(formulaire.boutonEnregistrer()->isEnabled());
    QCOMPARE(formulaire.champNom()->text(), QStringLiteral("ECHEC"));
    QVERIFY(patients().isEmpty());

    // Once the cause is gone, the same form saves.
    executerSql(*m_base, "DROP TRIGGER echec");
    // The same form and the same text save once the trigger is gone.
    QTest::mouseClick(formulaire.boutonEnregistrer(), Qt::LeftButton);
    QTRY_COMPARE(formulaire.result(), int(QDialog::Accepted));
    QCOMPARE(patients().size(), 1);
}

void TestFormulairePatient::langue_textesTraduitsSurPlace()
{
    FormulairePatient formulaire(*m_base, std::nullopt, m_fenetre.get());
    formulaire.open();
    // Saving an empty form makes the required message appear before the language switch.
    QTest::mouseClick(formulaire.boutonEnregistrer(), Qt::LeftButton);
    QCOMPARE(formulaire.erreurNom(), AppLocalizations::of().champRequis());
    formulaire.champNom()->setText(QStringLiteral("DUPONT"));

    AppLocalizations::installer(QStringLiteral("fr"));
    // Delivers the queued LanguageChange now, so retranslation has happened before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    const AppLocalizations &fr = AppLocalizations::of();
    QCOMPARE(formulaire.windowTitle(), fr.nouveauPatient());
    QCOMPARE(formulaire.champDateNaissance()->libelle(), fr.dateNaissance());
    // Shown errors are retranslated too, not only labels and titles.
    QCOMPARE(formulaire.erreurNom(), fr.champRequis());
    // What was typed stays.
    QCOMPARE(formulaire.champNom()->text(), QStringLiteral("DUPONT"));
    formulaire.reject();
}

void TestFormulairePatient::dateTapee_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QDate>("stockee");
    QTest::addColumn<EtatSaisieDate>("etat");
    // Next year is computed at run time, so the two-digit and future rows hold in any year.
    const QString anProchain = QString::number(QDate::currentDate().year() + 1);
    QTest::newRow("ddmmyyyy") << "15061990" << QDate(1990, 6, 15) << EtatSaisieDate::valide;
    QTest::newRow("dd/mm/yyyy") << "15/06/1990" << QDate(1990, 6, 15) << EtatSaisieDate::valide;
    // A two-digit year equal to next year's last two digits falls in the previous century: if next
    // year is 2026, "15/06/26" is stored as 1926.
    QTest::newRow("dd/mm/yy au siècle passé") << "15/06/" + anProchain.right(2) << QDate(anProchain.toInt() - 100, 6, 15)
                                              << EtatSaisieDate::valide;
    // Empty text is the vide state and still saves with no date, as the test's save branch
    // requires.
    QTest::newRow("rien") << "" << QDate() << EtatSaisieDate::vide;
    QTest::newRow("inachevée") << "15/06/199" << QDate() << EtatSaisieDate::incomplete;
    QTest::newRow("jour et mois") << "1506" << QDate() << EtatSaisieDate::incomplete;
    QTest::newRow("impossible") << "30/02/1990" << QDate() << EtatSaisieDate::impossible;
    QTest::newRow("future") << "01/01/" + anProchain << QDate() << EtatSaisieDate::future;
}

// The birth date typed into the real form and saved: stored exactly, or refused with the field's
// message and nothing written.
void TestFormulairePatient::dateTapee()
{
    QFETCH(QString, texte);
    QFETCH(QDate, stockee);
    QFETCH(EtatSaisieDate, etat);
    // An empty message means the row must save, which is the case for valide and, per the "rien"
    // row, vide.
    const QString erreur = messageSaisieDate(etat, AppLocalizations::of());

    FormulairePatient formulaire(*m_base, std::nullopt, m_fenetre.get());
    formulaire.open();
    QTest::keyClicks(formulaire.champNom(), QStringLiteral("DUPONT"));
    QTest::keyClicks(formulaire.champPrenom(), QStringLiteral("Marie"));
    formulaire.champDateNaissance()->setFocus(Qt::TabFocusReason);
    // Keys go to the inner edit box of the date field.
    QTest::keyClicks(formulaire.champDateNaissance()->edition(), texte);
    // Enter saves straight from the date box.
    QTest::keyClick(formulaire.champDateNaissance()->edition(), Qt::Key_Return);

    if (!erreur.isEmpty()) {
        QCOMPARE(formulaire.champDateNaissance()->erreur(), erreur);
        // A refused date keeps the focus in the date box.
        QVERIFY(formulaire.champDateNaissance()->edition()->hasFocus());
        QVERIFY(formulaire.isVisible());
        stabiliser(*m_base);
        QVERIFY(patients().isEmpty());
        // With names typed, reject asks to abandon; the scripted answer lets it close.
        m_dialogues.reponses = {ReponseQuestion{QStringLiteral("abandonner"), false}};
        formulaire.reject();
        return;
    }
    QTRY_COMPARE(formulaire.result(), int(QDialog::Accepted));
    const QList<Patient> tous = patients();
    QCOMPARE(tous.size(), 1);
    // The stored value is the start of the typed day, or none when the field was left empty.
    QCOMPARE(tous.at(0).dateNaissance, stockee.isValid() ? std::optional(stockee.startOfDay()) : std::nullopt);
}

void TestFormulairePatient::fermerAvecModifications_demande_data()
{
    QTest::addColumn<bool>("modifier");
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("ferme");
    // Rows give whether to edit, the scripted reply, the expected number of questions and whether
    // the form closes; with no reply the question is closed without a choice and the form stays
    // open.
    QTest::newRow("sans changement") << false << QString() << 0 << true;
    QTest::newRow("changement, continuer") << true << QStringLiteral("continuer") << 1 << false;
    QTest::newRow("changement, question fermée") << true << QString() << 1 << false;
    QTest::newRow("changement, abandonner") << true << QStringLiteral("abandonner") << 1 << true;
}

// Escape on an edited form asks before discarding; on an untouched one it closes at once.
void TestFormulairePatient::fermerAvecModifications_demande()
{
    QFETCH(bool, modifier);
    QFETCH(QString, reponse);
    QFETCH(int, questions);
    QFETCH(bool, ferme);
    // Created with no date and no origin.
    const qint64 id = attendre(m_base->creerPatient(QStringLiteral("DUPONT"), QStringLiteral("Marie")));
    FormulairePatient formulaire(*m_base, patient(id), m_fenetre.get());
    formulaire.open();
    if (modifier)
        QTest::keyClicks(formulaire.champPrenom(), QStringLiteral("-Anne"));
    if (!reponse.isEmpty())
        m_dialogues.reponses = {ReponseQuestion{reponse, false}};
    QTest::keyClick(formulaire.champPrenom(), Qt::Key_Escape);
    QCOMPARE(m_dialogues.posees.size(), questions);
    if (questions)
        QCOMPARE(m_dialogues.posees.at(0).titre, AppLocalizations::of().abandonTitre());
    QCOMPARE(formulaire.isVisible(), !ferme);
    if (!ferme)
        QCOMPARE(formulaire.champPrenom()->text(), QStringLiteral("Marie-Anne"));
    stabiliser(*m_base);
    // No row saves: Escape never writes, so the stored first name stays "Marie".
    QCOMPARE(patient(id).prenom, QStringLiteral("Marie"));
}

// QTEST_MAIN builds the application and runs every private slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestFormulairePatient)
#include "tst_formulaire_patient.moc"

// Tab walks the fields from top to bottom; the date's clear and calendar buttons are not stops.
void TestFormulairePatient::ordreTabulation_suitLesChamps()
{
    FormulairePatient formulaire(*m_base, std::nullopt, m_fenetre.get());
    formulaire.open();
    // A date is chosen first so the date field holds a value during the walk.
    formulaire.champDateNaissance()->choisir(QDate(1980, 3, 5));
    QWidget *premier = formulaire.champNom();
    premier->setFocus(Qt::TabFocusReason);
    QList<QWidget *> parcourus;
    QWidget *w = premier;
    // Stops when the focus returns to a widget already visited, or after 20 presses, so a focus
    // cycle cannot loop forever.
    for (int i = 0; i < 20 && !parcourus.contains(w); ++i) {
        parcourus.append(w);
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
    }
    const QList<QWidget *> attendus = {formulaire.champNom(),
                                       formulaire.champPrenom(),
                                       formulaire.champDateNaissance()->edition(),
                                       formulaire.champProvenance()->liste(),
                                       formulaire.boutonAnnuler(),
                                       formulaire.boutonEnregistrer()};
    QStringList noms;
    // Class and accessible name of each stop make the failure message readable.
    for (QWidget *x : std::as_const(parcourus))
        noms.append(QString::fromLatin1(x->metaObject()->className()) + QLatin1Char(':') + x->accessibleName());
    QVERIFY2(parcourus == attendus, qPrintable(noms.join(QStringLiteral(" → "))));
    // Reject on a form with typed data asks to abandon; the scripted answer lets it close.
    m_dialogues.reponses = {ReponseQuestion{QStringLiteral("abandonner"), false}};
    formulaire.reject();
}
