// The procedure management screen on a real database: adding, renaming onto a taken or blank label,
// and removing with the count of quotes that use the label.
#include "tst_gestion_outils.h"
#include "tst_operations_outils.h"

#include "l10n/app_localizations.h"
#include "vues/gestion/dialogue_saisie.h"
#include "vues/gestion/liste_lignes.h"
#include "vues/gestion/vue_gestion_actes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Test fixture for the procedure screen. QtTest reuses this one object for every test function and
// data row, so init gives each run a fresh database file and view, and the recorded dialogs and
// notices persist unless cleared.
class TestVueGestionActes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode sends standard writable locations to test directories, away from the user's
        // real settings and data.
        QStandardPaths::setTestModeEnabled(true);
        // English is installed once, so the notice and question texts compared below are the
        // English ones.
        AppLocalizations::installer(QStringLiteral("en"));
    }
    void init();
    void cleanup();

    void chargementPuisListeOuVide();
    void ajouter_videOuExistant_rienNeChangeEtChampVide();
    void renommer_data();
    void renommer();
    void supprimer_demandeAvecLeNombreDeDevis_data();
    void supprimer_demandeAvecLeNombreDeDevis();

private:
    QStringList libelles() const;
    void stabiliserVue();
    // Renames line `rangee` through the dialog, typing `texte` then pressing Save.
    void renommerPar(int rangee, const QString &texte);

    // One temporary directory serves the whole run; each init adds a new numbered database file
    // inside it.
    QTemporaryDir m_dossier;
    std::unique_ptr<BaseDeDonnees> m_base;
    // Declared after m_base, so even without cleanup the view, which keeps a reference to the
    // database, is destroyed first.
    std::unique_ptr<VueGestionActes> m_vue;
    DialoguesScriptes m_dialogues;
    NoticesNotees m_notices;
};

void TestVueGestionActes::init()
{
    // The static counter gives every test function and every data row its own file (base1.sqlite,
    // base2.sqlite, …), so no rows carry over from one run to the next.
    static int numero = 0;
    m_base = std::make_unique<BaseDeDonnees>(m_dossier.filePath(QStringLiteral("base%1.sqlite").arg(++numero)));
    // The scripted dialogs and recorded notices replace the real ones before the view exists, so
    // anything it asks or says during loading is captured.
    definirDialogues(&m_dialogues);
    definirNotices(&m_notices);
    // Both members outlive a single test, so what earlier tests recorded must be dropped here.
    m_dialogues.posees.clear();
    m_notices.textes.clear();
    // Each insert is awaited in turn, so the three labels are stored before the view is built and
    // its first load sees all of them.
    for (const char *l : {"Composite", "Extraction", "Implant"})
        attendre(m_base->ajouterActe(QString::fromUtf8(l)));
    m_vue = std::make_unique<VueGestionActes>(*m_base);
    m_vue->resize(900, 700);
    m_vue->show();
    stabiliserVue();
}

void TestVueGestionActes::cleanup()
{
    // The view goes before the database it refers to; then the hooks are cleared so nothing
    // reaches the members of a finished test.
    m_vue.reset();
    m_base.reset();
    definirDialogues(nullptr);
    definirNotices(nullptr);
}

void TestVueGestionActes::stabiliserVue()
{
    // Twice: a write issued from a delivery is followed by the re-runs it causes.
    stabiliser(*m_base);
    stabiliser(*m_base);
    // QTRY_VERIFY keeps the event loop running until the view leaves the loading state, or fails
    // after its timeout.
    QTRY_VERIFY(m_vue->etat() != VueGestionActes::Etat::chargement);
}

QStringList TestVueGestionActes::libelles() const
{
    QStringList l;
    for (const Acte &a : m_vue->modele()->lignes())
        l.append(a.libelle);
    return l;
}

void TestVueGestionActes::renommerPar(int rangee, const QString &texte)
{
    // Checked after the click, so a click that opened no input dialog fails the test instead of
    // passing silently.
    bool vu = false;
    pendantDialogue<DialogueSaisie>(
        [texte](DialogueSaisie *d) {
            auto *champ = d->findChild<QLineEdit *>(QStringLiteral("libelleActe"));
            QVERIFY(champ);
            // The label field must already have the keyboard focus when the dialog opens.
            QCOMPARE(QApplication::focusWidget(), champ);
            champ->setText(texte);
            d->boutonEnregistrer()->click();
        },
        &vu);
    // The edit button of the line, as a click reaches it.
    const QRect zone = m_vue->liste()->zoneBouton(rangee, 0);
    // The click goes to the viewport at the centre of the button's area, the same way a user's
    // click reaches it.
    QTest::mouseClick(m_vue->liste()->viewport(), Qt::LeftButton, {}, zone.center());
    QVERIFY(vu);
    stabiliserVue();
}

void TestVueGestionActes::chargementPuisListeOuVide()
{
    QCOMPARE(m_vue->etat(), VueGestionActes::Etat::liste);
    QCOMPARE(libelles(), (QStringList{"Composite", "Extraction", "Implant"}));
    // Attached before the deletions, the tester checks that the rows removed from the model are
    // announced consistently.
    QAbstractItemModelTester testeur(m_vue->modele(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (const Acte &a : m_vue->modele()->lignes())
        attendre(m_base->supprimerActe(a.id));
    stabiliserVue();
    QCOMPARE(m_vue->etat(), VueGestionActes::Etat::vide);
}

void TestVueGestionActes::ajouter_videOuExistant_rienNeChangeEtChampVide()
{
    // With its spaces trimmed, the typed text equals the existing "Extraction": no duplicate row
    // appears and no notice is shown, yet the field is still cleared.
    QTest::keyClicks(m_vue->champAjout(), QStringLiteral("  Extraction "));
    QTest::keyClick(m_vue->champAjout(), Qt::Key_Return);
    stabiliserVue();
    QCOMPARE(libelles(), (QStringList{"Composite", "Extraction", "Implant"}));
    QCOMPARE(m_vue->champAjout()->text(), QString());
    QVERIFY(m_notices.textes.isEmpty());

    // Blank: nothing happens, the text stays.
    m_vue->champAjout()->setText(QStringLiteral("   "));
    m_vue->boutonAjouter()->click();
    stabiliserVue();
    // Only the count is checked here: the three existing labels stay.
    QCOMPARE(libelles().size(), 3);

    // " Bridge " is stored trimmed. Since it is the only new label and the list is alphabetical,
    // it lands first.
    m_vue->champAjout()->setText(QStringLiteral(" Bridge "));
    m_vue->boutonAjouter()->click();
    stabiliserVue();
    QCOMPARE(libelles(), (QStringList{"Bridge", "Composite", "Extraction", "Implant"}));
    QCOMPARE(m_vue->champAjout()->text(), QString());
}

void TestVueGestionActes::renommer_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("attendus");
    QTest::addColumn<bool>("refuse");
    QTest::newRow("free label") << "Inlay" << QStringList{"Extraction", "Implant", "Inlay"} << false;
    QTest::newRow("label of another procedure") << "Implant" << QStringList{"Composite", "Extraction", "Implant"} << true;
    QTest::newRow("blank") << "   " << QStringList{"Composite", "Extraction", "Implant"} << true;
}

void TestVueGestionActes::renommer()
{
    QFETCH(QString, texte);
    QFETCH(QStringList, attendus);
    QFETCH(bool, refuse);
    renommerPar(0, texte);
    QTRY_COMPARE(libelles(), attendus);
    QCOMPARE(m_notices.textes, refuse ? QStringList{QStringLiteral("This procedure already exists.")} : QStringList{});
    // A rename changes the row in place, so the table keeps three rows whether the new label is
    // accepted or refused.
    QCOMPARE(compter(*m_base, "table_actes"), 3);
}

void TestVueGestionActes::supprimer_demandeAvecLeNombreDeDevis_data()
{
    QTest::addColumn<int>("devis");
    QTest::addColumn<QString>("question");
    // The question changes with the number of quotes that use the label: with none it does not
    // mention quotes at all.
    QTest::newRow("none") << 0 << "Remove this procedure from the list?";
    QTest::newRow("three") << 3
                           << "This procedure is used in 3 quotes. Existing quotes will keep the label. "
                              "Remove it from the list?";
}

void TestVueGestionActes::supprimer_demandeAvecLeNombreDeDevis()
{
    QFETCH(int, devis);
    QFETCH(QString, question);
    const qint64 patient = attendre(m_base->creerPatient(QStringLiteral("DURAND"), QStringLiteral("Anne")));
    for (int i = 0; i < devis; ++i) {
        TableDevisCompanion d;
        d.patientId = patient;
        // The first quote holds only "Extraction", the others two labels joined by ';'. Each quote
        // is counted once, so the expected count equals devis.
        d.actes = i == 0 ? QStringLiteral("Extraction") : QStringLiteral("Composite;Extraction");
        attendre(m_base->creerDevis(d));
    }
    // A quote whose label only contains the name does not count.
    TableDevisCompanion autre;
    autre.patientId = patient;
    autre.actes = QStringLiteral("Extraction dent de sagesse");
    attendre(m_base->creerDevis(autre));

    // Cancelled first: nothing removed.
    m_dialogues.reponses = {reponse("annuler"), reponse("supprimer")};
    // Row 1 is "Extraction"; the button in column 1 of its area is the one that asks for deletion.
    const QRect zone = m_vue->liste()->zoneBouton(1, 1);
    QTest::mouseClick(m_vue->liste()->viewport(), Qt::LeftButton, {}, zone.center());
    QTRY_COMPARE(m_dialogues.posees.size(), 1);
    QCOMPARE(m_dialogues.posees.at(0).texte, question);
    QCOMPARE(m_dialogues.posees.at(0).titre, QStringLiteral("Confirm deletion"));
    stabiliserVue();
    QCOMPARE(libelles().size(), 3);

    // This second request is answered "supprimer", so this time the row goes.
    m_vue->supprimer(1);
    QTRY_COMPARE(m_dialogues.posees.size(), 2);
    stabiliserVue();
    QTRY_COMPARE(libelles(), (QStringList{"Composite", "Implant"}));
    // The quotes keep the label.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis WHERE actes LIKE '%Extraction%'"), devis + 1);
}

QTEST_MAIN(TestVueGestionActes)
#include "tst_vue_gestion_actes.moc"
