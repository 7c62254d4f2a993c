// The settings view: language chips and the procedure catalogue, the reminder switch and its inverse
// meaning, the backup and restore buttons, and the update section fed by a scripted check.
#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "modeles/actes.h"
#include "services/langue.h"
#include "services/reglages.h"
#include "services/sauvegardes_auto.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/communs/interrupteur.h"
#include "vues/reglages/section_maj.h"
#include "vues/reglages/section_sauvegardes_auto.h"
#include "vues/reglages/vue_reglages.h"
#include "vues/theme/theme.h"

#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

// Drives the settings view through its widgets and checks what reaches the settings store and the
// database: the language chips store a code and reseed the procedure catalogue, the reminder
// switch shows the inverse of the stored masked flag, the backup buttons and the daily-copies
// section run their flows, and the update section displays a scripted check. Each test starts from
// cleared settings, English texts, a scripted dialogue layer installed globally and a fresh
// in-memory database. Cleanup uninstalls the dialogues before the base is dropped. Update outcomes
// are released on demand through a promise, so a test can inspect the section while a check is
// still running.
Q_DECLARE_METATYPE(ResultatMaj)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Blocks until the future finishes and, for non-void T, returns its result; the if constexpr lets
// the same helper wait on a QFuture<void>, which has no result() to call.
template <typename T>
T attendre(QFuture<T> futur)
{
    futur.waitForFinished();
    if constexpr (!std::is_void_v<T>)
        return futur.result();
}

// Answers every question with one choice and counts the file choosers.
class DialoguesScriptes : public InterfaceDialogues
{
public:
    // Every question asked, in order, so tests can check titles and texts and confirm that a
    // cancelled question stopped any further prompt.
    QList<Question> posees;
    // Returned as the chosen answer to every question; tests set it to a choice key such as
    // "annuler" or "continuer" before clicking.
    std::optional<QString> choix;
    // Counts both the save and the open chooser, so one number shows whether a flow got past its
    // question.
    int fichiersDemandes = 0;

    // Counts the request and returns no path, so the flow goes on as it would after a cancelled
    // chooser.
    std::optional<QString> choisirFichierAEnregistrer(QWidget *, const QString &, const QString &,
                                                      const QString &) override
    {
        ++fichiersDemandes;
        return std::nullopt;
    }
    std::optional<QString> choisirFichierAOuvrir(QWidget *, const QString &, const QStringList &) override
    {
        ++fichiersDemandes;
        return std::nullopt;
    }
    // Records the question and answers with choix; the second member of the reply is always false.
    ReponseQuestion demander(QWidget *, const Question &q) override
    {
        posees.append(q);
        return {choix, false};
    }
};

// A check whose outcome the test gives when it wants.
struct VerificationScriptee {
    // Replaced on each launch, so repondre settles only the most recent check; it starts empty, so
    // repondre must follow at least one launch.
    std::shared_ptr<QPromise<ResultatMaj>> promesse;
    int lancees = 0;

    // The returned checker captures this, so the VerificationScriptee must outlive the section
    // holding it; each call counts a launch, creates a fresh promise and returns its still-running
    // future.
    SectionMaj::Verificateur verificateur()
    {
        return [this] {
            ++lancees;
            promesse = std::make_shared<QPromise<ResultatMaj>>();
            // start() puts the future in the running state, so the section sees a check under way
            // until repondre finishes it.
            promesse->start();
            return promesse->future();
        };
    }
    // Adds the single result, then finishes the promise; tests poll with QTRY_* afterwards for the
    // section to take it.
    void repondre(const ResultatMaj &r)
    {
        promesse->addResult(r);
        promesse->finish();
    }
};

// Sorts a copy, so comparisons ignore the order in which the database or the default list returns
// labels.
QStringList trier(QStringList l)
{
    std::sort(l.begin(), l.end());
    return l;
}

} // namespace

class TestVueReglages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void langue_puce_data();
    void langue_puce();
    void langue_puceSuitLeReglage();

    void rappel_interrupteurAuSensInverse();
    void rappel_redessineQuandLeReglageChangeAilleurs();

    void sauvegarde_boutonsLancentLesActions();
    void sauvegardesAuto_listeesEtRestaurables();
    void sauvegardesAuto_echecAfficheJusquAUneCopie();
    void dialogues_dossierDesFichiers();

    void maj_afficheChaqueResultat_data();
    void maj_afficheChaqueResultat();
    void maj_telecharger_ouvreSeulementUnePageWeb_data();
    void maj_telecharger_ouvreSeulementUnePageWeb();
    void maj_resultatEffaceAuRetourDansLaVue();
    void maj_resultatArriveApresDepart_ignore();
    void maj_retraduitSansPerdreLeResultat();

private:
    QStringList libellesCatalogue();

    // Recreated in memory for each test by init and released in cleanup.
    std::unique_ptr<BaseDeDonnees> m_base;
    // Installed as the global dialogue layer for each test; init resets it by assignment, which
    // zeroes the counts and questions while keeping the address handed to definirDialogues.
    DialoguesScriptes m_dialogues;
};

void TestVueReglages::initTestCase()
{
    // Test mode points QStandardPaths at test locations, so the documents and backup folders used
    // here are not the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // The same names let a default-constructed QSettings and the explicit QSettings(org, app) used
    // by the tests open the same store.
    QCoreApplication::setOrganizationName(QStringLiteral("Praxelio"));
    QCoreApplication::setApplicationName(QStringLiteral("Praxelio"));
    Theme::appliquer(*qApp);
}

void TestVueReglages::init()
{
    // Clears the store, then charger reloads, so the settings object starts each test from the
    // emptied store.
    QSettings().clear();
    reglages().charger();
    AppLocalizations::installer(QStringLiteral("en"));
    m_dialogues = DialoguesScriptes();
    definirDialogues(&m_dialogues);
    // The ":memory:" path gives each test a fresh, empty database.
    m_base = std::make_unique<BaseDeDonnees>(QStringLiteral(":memory:"));
}

void TestVueReglages::cleanup()
{
    // Uninstalls the scripted dialogues before the member is reset and installed again in the next
    // init.
    definirDialogues(nullptr);
    m_base.reset();
    // Puts English back, so a test that switched to French does not carry it into the next one.
    AppLocalizations::installer(QStringLiteral("en"));
}

QStringList TestVueReglages::libellesCatalogue()
{
    QStringList libelles;
    // Reads the stored procedures through the blocking helper and sorts them for an order-free
    // comparison with the default list.
    for (const Acte &a : attendre(m_base->listerActes()))
        libelles.append(a.libelle);
    return trier(libelles);
}

void TestVueReglages::langue_puce_data()
{
    // Columns: chip index, language stored before, catalogue seeded before, code the click stores
    // (empty for the system chip) and catalogue expected after.
    QTest::addColumn<int>("puce");
    QTest::addColumn<std::optional<QString>>("reglageAvant");
    QTest::addColumn<QString>("catalogueAvant");
    QTest::addColumn<std::optional<QString>>("stocke");
    QTest::addColumn<QString>("catalogueApres");

    const auto code = [](const char *c) { return std::optional<QString>(QString::fromLatin1(c)); };
    QTest::newRow("Français") << 1 << code("en") << "en" << code("fr") << "fr";
    QTest::newRow("English") << 2 << code("fr") << "fr" << code("en") << "en";
    QTest::newRow("Español") << 3 << code("fr") << "fr" << code("es") << "es";
    // Example: no stored language and a French catalogue; clicking chip 4 stores "it", and the
    // catalogue becomes the Italian defaults.
    QTest::newRow("Italiano") << 4 << std::optional<QString>() << "fr" << code("it") << "it";
    QTest::newRow("Português") << 5 << code("it") << "it" << code("pt") << "pt";
    // The catalogue follows the system's language: the test runs under the C locale, English.
    QTest::newRow("Système") << 0 << code("fr") << "fr" << std::optional<QString>() << codeLangueDe(QLocale::system());
    // The chip already chosen stores and resynchronises again.
    QTest::newRow("puce déjà choisie") << 1 << code("fr") << "en" << code("fr") << "fr";
}

void TestVueReglages::langue_puce()
{
    QFETCH(int, puce);
    QFETCH(std::optional<QString>, reglageAvant);
    QFETCH(QString, catalogueAvant);
    QFETCH(std::optional<QString>, stocke);
    QFETCH(QString, catalogueApres);

    // Sets the starting language before the view is built; semerActesSiVide seeds catalogueAvant
    // only into an empty base, which the fresh base is.
    reglages().definirLangue(reglageAvant);
    attendre(m_base->semerActesSiVide(catalogueAvant));
    VueReglages vue(*m_base);
    // codesLangue maps a chip index to the code it stores; index 0, the system chip, maps to no
    // code.
    QCOMPARE(VueReglages::codesLangue().value(puce), stocke);

    QTest::mouseClick(vue.pucesLangue().at(puce), Qt::LeftButton);

    QCOMPARE(reglages().langue(), stocke);
    // Reads the store directly rather than through reglages() to confirm the write landed; the key
    // is absent once the system chip clears the language.
    const QSettings magasin(QStringLiteral("Praxelio"), QStringLiteral("Praxelio"));
    QCOMPARE(magasin.contains(QLatin1String(Reglages::kCleLangue)), stocke.has_value());
    if (stocke)
        QCOMPARE(magasin.value(QLatin1String(Reglages::kCleLangue)).toString(), *stocke);
    QVERIFY(vue.pucesLangue().at(puce)->isChecked());
    // The resynchronisation was queued before this read on the one worker.
    QCOMPARE(libellesCatalogue(), trier(actesParDefautPour(catalogueApres)));
}

void TestVueReglages::langue_puceSuitLeReglage()
{
    VueReglages vue(*m_base);
    const QList<QPushButton *> puces = vue.pucesLangue();
    QCOMPARE(puces.size(), 6);
    // Chip 0 is the system chip with a translated label, while the five language names stay in
    // their own language.
    QCOMPARE(puces.at(0)->text(), AppLocalizations::of().langueSysteme());
    QStringList noms;
    for (int i = 1; i < puces.size(); ++i)
        noms.append(puces.at(i)->text());
    QCOMPARE(noms, (QStringList{"Français", "English", "Español", "Italiano", "Português"}));
    // After init no language is stored, so the system chip starts checked.
    QVERIFY(puces.at(0)->isChecked());

    // Indices of the checked chips; exactly one, or none, is expected.
    const auto cochees = [&] {
        QList<int> l;
        for (int i = 0; i < puces.size(); ++i)
            if (puces.at(i)->isChecked())
                l.append(i);
        return l;
    };
    // Changing the setting elsewhere re-checks the chips without a click: "es" checks chip 3, and
    // clearing the language checks chip 0.
    reglages().definirLangue(QStringLiteral("es"));
    QCOMPARE(cochees(), QList<int>{3});
    reglages().definirLangue(std::nullopt);
    QCOMPARE(cochees(), QList<int>{0});
    // A code no chip names selects none.
    reglages().definirLangue(QStringLiteral("de"));
    QCOMPARE(cochees(), QList<int>{});
}

void TestVueReglages::rappel_interrupteurAuSensInverse()
{
    VueReglages vue(*m_base);
    vue.show();
    // Shown and exposed so that mouse, focus and key events reach the switch.
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    Interrupteur *interrupteur = vue.interrupteurRappel();
    // Raw stored value of the masked flag, which is the inverse of the switch.
    const auto stocke = [] {
        return QSettings(QStringLiteral("Praxelio"), QStringLiteral("Praxelio"))
            .value(QLatin1String(Reglages::kCleRappelSauvegardeMasque));
    };
    // Reminder shown at closing: the switch is on.
    QVERIFY(interrupteur->isChecked());

    QTest::mouseClick(interrupteur, Qt::LeftButton);
    QVERIFY(!interrupteur->isChecked());
    // Turning the switch off stores masked = true, both in memory and in the store.
    QCOMPARE(reglages().rappelSauvegardeMasque(), true);
    QCOMPARE(stocke().toBool(), true);

    // Space, from the keyboard.
    interrupteur->setFocus(Qt::TabFocusReason);
    QTest::keyClick(interrupteur, Qt::Key_Space);
    QVERIFY(interrupteur->isChecked());
    QCOMPARE(reglages().rappelSauvegardeMasque(), false);
    QCOMPARE(stocke().toBool(), false);

    // Return toggles as well, taking masked back to true.
    QTest::keyClick(interrupteur, Qt::Key_Return);
    QCOMPARE(reglages().rappelSauvegardeMasque(), true);

    // The label toggles it too.
    const QList<QLabel *> labels = vue.findChildren<QLabel *>();
    // Finds the label by its translated text, which relies on init having installed English.
    const auto libelle = std::find_if(labels.begin(), labels.end(), [](QLabel *l) {
        return l->text() == AppLocalizations::of().reglageRappelSauvegarde();
    });
    QVERIFY(libelle != labels.end());
    // The switch was off after Return; clicking the label turns it on and stores masked = false.
    QTest::mouseClick(*libelle, Qt::LeftButton);
    QVERIFY(interrupteur->isChecked());
    QCOMPARE(reglages().rappelSauvegardeMasque(), false);
}

void TestVueReglages::rappel_redessineQuandLeReglageChangeAilleurs()
{
    VueReglages vue(*m_base);
    // Default settings leave the reminder unmasked, so the switch starts on.
    QVERIFY(vue.interrupteurRappel()->isChecked());
    // The closing reminder's "Don't show this message again".
    reglages().definirRappelSauvegardeMasque(true);
    QVERIFY(!vue.interrupteurRappel()->isChecked());
    reglages().definirRappelSauvegardeMasque(false);
    QVERIFY(vue.interrupteurRappel()->isChecked());

    // A view built while the reminder is masked starts off.
    reglages().definirRappelSauvegardeMasque(true);
    // Built after masking, so the starting state must be read at construction and not only on
    // change.
    VueReglages autre(*m_base);
    QVERIFY(!autre.interrupteurRappel()->isChecked());
}

void TestVueReglages::sauvegarde_boutonsLancentLesActions()
{
    VueReglages vue(*m_base);
    const AppLocalizations &l = AppLocalizations::of();
    QCOMPARE(vue.boutonSauvegarder()->text(), l.sauvegarder());
    QCOMPARE(vue.boutonRestaurer()->text(), l.restaurer());

    // Cancelled at the question: nothing else is asked.
    m_dialogues.choix = QStringLiteral("annuler");
    // Waiting for the other button to be enabled again marks the end of each action.
    vue.boutonSauvegarder()->click();
    QTRY_VERIFY(vue.boutonRestaurer()->isEnabled());
    vue.boutonRestaurer()->click();
    QTRY_VERIFY(vue.boutonSauvegarder()->isEnabled());
    // With "annuler", each action asks exactly one question and opens no file chooser.
    QCOMPARE(m_dialogues.posees.size(), 2);
    QCOMPARE(m_dialogues.posees.at(0).titre, l.sauvegarder());
    QCOMPARE(m_dialogues.posees.at(0).texte, l.sauvegardeConseil());
    QCOMPARE(m_dialogues.posees.at(1).titre, l.restaurer());
    QCOMPARE(m_dialogues.posees.at(1).texte, l.restaurerAvertissement());
    QCOMPARE(m_dialogues.fichiersDemandes, 0);

    // Continued, then the file chooser cancelled: both buttons come back.
    m_dialogues.choix = QStringLiteral("continuer");
    vue.boutonSauvegarder()->click();
    // The backup reaches its chooser only after the event loop runs, hence QTRY; the restore at
    // the next click reaches its chooser before click() returns.
    QTRY_COMPARE(m_dialogues.fichiersDemandes, 1);
    QTRY_VERIFY(vue.boutonSauvegarder()->isEnabled() && vue.boutonRestaurer()->isEnabled());
    vue.boutonRestaurer()->click();
    QCOMPARE(m_dialogues.fichiersDemandes, 2);
    QTRY_VERIFY(vue.boutonSauvegarder()->isEnabled() && vue.boutonRestaurer()->isEnabled());
}

// The daily copies, newest first with their sizes; the chosen one restores after the usual warning.
void TestVueReglages::sauvegardesAuto_listeesEtRestaurables()
{
    const QString dossier = sauvegardes_auto::dossier();
    // Starts from an empty copies folder, so only the two copies made here are listed.
    QDir(dossier).removeRecursively();
    // Two copies a day apart, each made after adding a patient: the older holds one patient and
    // the newer holds two.
    attendre(m_base->creerPatient(QStringLiteral("Ancien"), QStringLiteral("A")));
    QVERIFY(sauvegardes_auto::sauvegarderSiDue(*m_base, dossier, QDate(2026, 12, 14)).result());
    attendre(m_base->creerPatient(QStringLiteral("Nouveau"), QStringLiteral("B")));
    QVERIFY(sauvegardes_auto::sauvegarderSiDue(*m_base, dossier, QDate(2026, 12, 15)).result());

    VueReglages vue(*m_base);
    vue.resize(800, 900);
    vue.show();
    QTreeWidget *liste = vue.sectionSauvegardesAuto()->liste();
    // Newest first: row 0 shows the later day in the default locale's long format, and column 1
    // holds a non-empty size text.
    QCOMPARE(liste->topLevelItemCount(), 2);
    QCOMPARE(liste->topLevelItem(0)->text(0), QLocale().toString(QDate(2026, 12, 15), QLocale::LongFormat));
    QVERIFY(!liste->topLevelItem(1)->text(1).isEmpty());
    // The newest copy is preselected.
    QCOMPARE(liste->currentItem(), liste->topLevelItem(0));

    // Refused at the warning: nothing changes.
    m_dialogues.choix = QStringLiteral("annuler");
    // Selects the older, one-patient copy for the restore attempts.
    liste->setCurrentItem(liste->topLevelItem(1));
    vue.sectionSauvegardesAuto()->boutonRestaurer()->click();
    QTRY_VERIFY(vue.sectionSauvegardesAuto()->boutonRestaurer()->isEnabled());
    QCOMPARE(m_dialogues.posees.constLast().texte, AppLocalizations::of().restaurerAvertissement());
    // Refusing the warning keeps both patients.
    QCOMPARE(attendre(m_base->listerPatients()).size(), 2);

    m_dialogues.choix = QStringLiteral("continuer");
    vue.sectionSauvegardesAuto()->boutonRestaurer()->click();
    // Restoring the older copy leaves its single patient, with no file chooser involved.
    QTRY_COMPARE(attendre(m_base->listerPatients()).size(), 1);
    QCOMPARE(attendre(m_base->listerPatients()).constFirst().nom, QStringLiteral("Ancien"));
    QCOMPARE(m_dialogues.fichiersDemandes, 0);
    QTRY_VERIFY(vue.sectionSauvegardesAuto()->boutonRestaurer()->isEnabled());

    // In French, dates and the explanation follow.
    QLocale::setDefault(QLocale(QStringLiteral("fr")));
    AppLocalizations::installer(QStringLiteral("fr"));
    QTRY_COMPARE(liste->topLevelItem(0)->text(0),
                 QLocale(QStringLiteral("fr")).toString(QDate(2026, 12, 15), QLocale::LongFormat));
    QLocale::setDefault(QLocale::c());
    QDir(dossier).removeRecursively();
}

// A failed automatic copy stays on show, with "Try again", until a copy is written.
void TestVueReglages::sauvegardesAuto_echecAfficheJusquAUneCopie()
{
    const QString dossier = sauvegardes_auto::dossier();
    QDir(dossier).removeRecursively();
    VueReglages vue(*m_base);
    vue.resize(800, 900);
    vue.show();
    SectionSauvegardesAuto *section = vue.sectionSauvegardesAuto();
    QVERIFY(section->ligneEchec()->isHidden());

    const QDate jour = QDate::currentDate();
    // Recording a failure on the shared state shows the failure line without rebuilding the view.
    sauvegardes_auto::etat().noterEchec(jour);
    QTRY_VERIFY(section->ligneEchec()->isVisible());
    QCOMPARE(section->texteEchec()->text(),
             AppLocalizations::of().sauvegardesAutoEchecDepuis(QLocale().toString(jour, QLocale::LongFormat)));

    // Retrying writes a copy for today, which clears the recorded failure and adds the one listed
    // copy.
    section->boutonReessayer()->click();
    QTRY_VERIFY(section->ligneEchec()->isHidden());
    QCOMPARE(sauvegardes_auto::etat().echec(), std::nullopt);
    QTRY_COMPARE(section->liste()->topLevelItemCount(), 1);
    QDir(dossier).removeRecursively();
}

void TestVueReglages::dialogues_dossierDesFichiers()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With no remembered folder the documents folder is returned, and it must exist.
    QCOMPARE(dossierDesFichiers(), documents);
    QVERIFY(QFileInfo(documents).isDir());

    QTemporaryDir cle;
    // Remembering a file path keeps its folder, compared as an absolute path.
    memoriserDossierDesFichiers(cle.filePath(QStringLiteral("Praxelio-sauvegarde-2025-03-14.json")));
    QCOMPARE(dossierDesFichiers(), QFileInfo(cle.path()).absoluteFilePath());

    // The drive is gone: back to the documents.
    cle.remove();
    // Once the remembered folder no longer exists, the documents folder is returned again.
    QCOMPARE(dossierDesFichiers(), documents);
}

void TestVueReglages::maj_afficheChaqueResultat_data()
{
    // One row per outcome kind; available updates come with or without notes.
    QTest::addColumn<ResultatMaj>("resultat");
    QTest::newRow("à jour") << ResultatMaj(MajAJour{});
    QTest::newRow("erreur") << ResultatMaj(MajErreur{});
    QTest::newRow("disponible avec notes")
        << ResultatMaj(MajDisponible{"1.2", "https://exemple.test/", QStringLiteral("Plus rapide.\nMoins de clics.")});
    QTest::newRow("disponible sans notes") << ResultatMaj(MajDisponible{"2.0", "https://exemple.test/", std::nullopt});
    // The version reaches the screen as text, never as markup.
    QTest::newRow("disponible, version balisée")
        << ResultatMaj(MajDisponible{"<b>9</b>", "https://exemple.test/", QStringLiteral("<img src=x>")});
}

void TestVueReglages::maj_afficheChaqueResultat()
{
    QFETCH(ResultatMaj, resultat);
    VueReglages vue(*m_base);
    vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    SectionMaj *section = vue.sectionMaj();
    VerificationScriptee verification;
    section->definirVerificateur(verification.verificateur());
    const AppLocalizations &l = AppLocalizations::of();

    QCOMPARE(section->boutonVerifier()->text(), l.majVerifier());
    const QList<QLabel *> labels = section->findChildren<QLabel *>();
    // A label shows the running version, expected here to be "1.1".
    QVERIFY(std::any_of(labels.begin(), labels.end(), [&](QLabel *x) { return x->text() == l.majVersionActuelle("1.1"); }));
    const auto aucunResultat = [&] {
        return !section->texteAJour()->isVisible() && !section->texteErreur()->isVisible() &&
               !section->texteDisponible()->isVisible();
    };
    QVERIFY(aucunResultat());

    QTest::mouseClick(section->boutonVerifier(), Qt::LeftButton);
    // One click makes one launch; until repondre, the section reports a check under way, disables
    // the button and shows no outcome.
    QCOMPARE(verification.lancees, 1);
    QVERIFY(section->verificationEnCours());
    QVERIFY(!section->boutonVerifier()->isEnabled());
    QVERIFY(aucunResultat());

    // Spy created before answering so the display signal is not missed.
    QSignalSpy affiche(section, &SectionMaj::resultatAffiche);
    verification.repondre(resultat);
    QTRY_COMPARE(affiche.size(), 1);
    QVERIFY(!section->verificationEnCours());
    QVERIFY(section->boutonVerifier()->isEnabled());
    QCOMPARE(section->resultat(), std::optional<ResultatMaj>(resultat));

    // Only the label matching the outcome kind is visible, and the download button appears only
    // for an available update.
    QCOMPARE(section->texteAJour()->isVisible(), std::holds_alternative<MajAJour>(resultat));
    QCOMPARE(section->texteErreur()->isVisible(), std::holds_alternative<MajErreur>(resultat));
    const auto *disponible = std::get_if<MajDisponible>(&resultat);
    QCOMPARE(section->texteDisponible()->isVisible(), disponible != nullptr);
    QCOMPARE(section->boutonTelecharger()->isVisible(), disponible != nullptr);
    if (std::holds_alternative<MajAJour>(resultat))
        QCOMPARE(section->texteAJour()->text(), l.majAJour());
    if (std::holds_alternative<MajErreur>(resultat))
        QCOMPARE(section->texteErreur()->text(), l.majErreur());
    if (disponible) {
        QCOMPARE(section->texteDisponible()->text(), l.majDisponible(disponible->version));
        // Plain text format, so markup in a version or in notes is shown literally, as the
        // marked-up row checks.
        QCOMPARE(section->texteDisponible()->textFormat(), Qt::PlainText);
        QCOMPARE(section->notes()->isVisible(), disponible->notes.has_value());
        // Absent notes leave the notes label hidden and empty.
        QCOMPARE(section->notes()->text(), disponible->notes.value_or(QString()));
        QCOMPARE(section->notes()->textFormat(), Qt::PlainText);
        QCOMPARE(section->boutonTelecharger()->text(), l.majTelecharger());
    }

    // A second check clears the outcome while it runs.
    QTest::mouseClick(section->boutonVerifier(), Qt::LeftButton);
    QCOMPARE(verification.lancees, 2);
    QVERIFY(aucunResultat());
    // This answer settles the second promise, created by the new launch.
    verification.repondre(MajErreur{});
    QTRY_VERIFY(section->texteErreur()->isVisible());
}

void TestVueReglages::maj_telecharger_ouvreSeulementUnePageWeb_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("ouverte");
    // Only http and https URLs enable the button and reach the opener; with any other scheme the
    // button stays disabled and telecharger opens nothing, even when called directly.
    QTest::newRow("https") << "https://exemple.test/praxelio" << true;
    QTest::newRow("http") << "http://exemple.test/" << true;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("fichier") << "file:///etc/passwd" << false;
    QTest::newRow("programme") << "smb://serveur/partage" << false;
}

void TestVueReglages::maj_telecharger_ouvreSeulementUnePageWeb()
{
    QFETCH(QString, url);
    QFETCH(bool, ouverte);
    SectionMaj section;
    section.show();
    QVERIFY(QTest::qWaitForWindowExposed(&section));
    QList<QUrl> ouvertes;
    // The injected opener records URLs instead of launching a browser.
    section.definirOuvreur([&ouvertes](const QUrl &u) {
        ouvertes.append(u);
        return true;
    });
    section.definirVerificateur([url] { return QtFuture::makeReadyFuture(ResultatMaj(MajDisponible{"2.0", url, std::nullopt})); });
    section.verifier();
    // A ready future still needs the event loop before the section takes its result, hence QTRY.
    QTRY_VERIFY(section.resultat().has_value());

    QCOMPARE(section.boutonTelecharger()->isEnabled(), ouverte);
    section.telecharger();
    QCOMPARE(ouvertes, ouverte ? QList<QUrl>{QUrl(url)} : QList<QUrl>{});
}

void TestVueReglages::maj_resultatEffaceAuRetourDansLaVue()
{
    QStackedWidget pile;
    auto *vue = new VueReglages(*m_base);
    auto *ailleurs = new QWidget;
    pile.addWidget(vue);
    pile.addWidget(ailleurs);
    pile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pile));
    SectionMaj *section = vue->sectionMaj();
    section->definirVerificateur([] { return QtFuture::makeReadyFuture(ResultatMaj(MajAJour{})); });
    section->verifier();
    QTRY_VERIFY(section->texteAJour()->isVisible());

    // Leaving the view and coming back clears the outcome already shown.
    pile.setCurrentWidget(ailleurs);
    pile.setCurrentWidget(vue);
    QVERIFY(!section->resultat().has_value());
    QVERIFY(!section->texteAJour()->isVisible());
}

void TestVueReglages::maj_resultatArriveApresDepart_ignore()
{
    QStackedWidget pile;
    auto *vue = new VueReglages(*m_base);
    auto *ailleurs = new QWidget;
    pile.addWidget(vue);
    pile.addWidget(ailleurs);
    pile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pile));
    SectionMaj *section = vue->sectionMaj();
    VerificationScriptee verification;
    section->definirVerificateur(verification.verificateur());

    section->verifier();
    pile.setCurrentWidget(ailleurs);
    // The answer arrives while the view is hidden: the check ends, but its outcome is dropped.
    verification.repondre(MajAJour{});
    QTRY_VERIFY(!section->verificationEnCours());
    QVERIFY(!section->resultat().has_value());

    pile.setCurrentWidget(vue);
    QVERIFY(section->boutonVerifier()->isEnabled());
    QVERIFY(!section->texteAJour()->isVisible());

    // Still running when the user comes back: the outcome shows when it arrives.
    section->verifier();
    pile.setCurrentWidget(ailleurs);
    pile.setCurrentWidget(vue);
    QVERIFY(section->verificationEnCours());
    verification.repondre(MajErreur{});
    QTRY_VERIFY(section->texteErreur()->isVisible());
}

void TestVueReglages::maj_retraduitSansPerdreLeResultat()
{
    VueReglages vue(*m_base);
    vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    SectionMaj *section = vue.sectionMaj();
    QLabel *texte = section->texteDisponible();
    section->definirVerificateur(
        [] { return QtFuture::makeReadyFuture(ResultatMaj(MajDisponible{"1.4", "https://exemple.test/", std::nullopt})); });
    section->verifier();
    QTRY_VERIFY(texte->isVisible());

    // Installing French retranslates the same widgets; the available text is rebuilt from the kept
    // outcome's version.
    AppLocalizations::installer(QStringLiteral("fr"));
    const AppLocalizations &fr = AppLocalizations::of();
    QCOMPARE(fr.localeName(), QStringLiteral("fr"));
    // The same widgets, their texts in French, the outcome kept.
    QCOMPARE(section->texteDisponible(), texte);
    // The change reaches each window as a posted event.
    QTRY_COMPARE(texte->text(), fr.majDisponible(QStringLiteral("1.4")));
    QCOMPARE(section->boutonVerifier()->text(), fr.majVerifier());
    QCOMPARE(section->boutonTelecharger()->text(), fr.majTelecharger());
    QCOMPARE(vue.pucesLangue().at(0)->text(), fr.langueSysteme());
    QCOMPARE(vue.boutonSauvegarder()->text(), fr.sauvegarder());
    QCOMPARE(vue.interrupteurRappel()->accessibleName(), fr.reglageRappelSauvegarde());
}

QTEST_MAIN(TestVueReglages)
#include "tst_vue_reglages.moc"
