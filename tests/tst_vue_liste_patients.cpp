// The patient list screen on a real database: its states and title, the search as typed, the
// deletions, and moving a quote to another patient with its undo.
#include "tst_operations_outils.h"

#include "l10n/app_localizations.h"
#include "services/format.h"
#include "modeles/periode.h"
#include "vues/communs/champ_date.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/devis/selecteur_patient.h"
#include "vues/fenetre/notices.h"
#include "vues/patients/formulaire_patient.h"
#include "vues/patients/liste_patients.h"
#include "vues/patients/modele_patients.h"
#include "vues/patients/tableau_patients.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Stands in for the application's dialogs: it records every question it is asked and answers from
// a queue prepared by the test, and both file choosers answer as if the user cancelled.
class DialoguesScriptes : public InterfaceDialogues
{
public:
    // Every question asked, in order; the tests read the last one to check its text, title and
    // buttons.
    QList<Question> posees;
    // Consumed front first, one answer per question, so a test queues exactly the answers the
    // action will need.
    QList<ReponseQuestion> reponses;

    std::optional<QString> choisirFichierAEnregistrer(QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> choisirFichierAOuvrir(QWidget *, const QString &, const QStringList &) override
    {
        return std::nullopt;
    }
    // Records the question before answering, so a test can inspect it even when the answer comes
    // from the empty-queue default.
    ReponseQuestion demander(QWidget *, const Question &q) override
    {
        posees.append(q);
        // With no queued answer a default-constructed ReponseQuestion is returned; the deletion
        // test queues that same default value as its refusal.
        return reponses.isEmpty() ? ReponseQuestion{} : reponses.takeFirst();
    }
};

// Stands in for the notices: it keeps every text shown but only the action of the latest notice.
class NoticesNotees : public InterfaceNotices
{
public:
    QStringList textes;
    std::optional<ActionNotice> derniereAction;
    void afficher(const QString &texte, std::optional<ActionNotice> action) override
    {
        textes.append(texte);
        // Overwritten on every notice, so a notice shown without an action empties it; the move
        // test relies on this after its last move.
        derniereAction = std::move(action);
    }
};

// Collects the buttons' choice identifiers in order, so a test can compare the offered options as
// one list, e.g. {"annuler", "deplacer"}.
QStringList choix(const Question &q)
{
    QStringList c;
    for (const BoutonQuestion &b : q.boutons)
        c.append(b.choix);
    return c;
}

} // namespace

class TestVueListePatients : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode makes QStandardPaths return test locations, so the run leaves the user's own
        // application folders alone.
        QStandardPaths::setTestModeEnabled(true);
        // English is installed once for the whole run, so literal texts such as "Patients (1)" and
        // "Generate demonstration data…" can be compared directly.
        AppLocalizations::installer(QStringLiteral("en"));
    }
    void init();
    void cleanup();

    void etats_bienvenuePuisListeAvecTitre();
    void recherche_filtreEnDirectEtDitSiRienNeCorrespond();
    void suppression_confirmeePuisAppliquee();
    void deplacement_deuxOuTroisChoixEtAnnulation();
    void donneesTest_confirmeesPuisAjouteesAvecLeurMessage();
    void recherche_partiesDuNomEtHomonymesDatesDeNaissance();
    void nouveauDevis_partDuPatientChoisi_data();
    void nouveauDevis_partDuPatientChoisi();
    void menuStatut_ecritLeDevisDeLaLigne();
    void cetteSemaine_bornesDeLaVueJour();
    void nouveauPatient_confirmeEtMontre();
    void viderBase_demandeCommeUneSuppression();

private:
    // The patient the quote form opened by "New quote" starts with, once it has loaded; the form
    // is then cancelled. Whether the patient can still be changed goes to `modifiable`.
    std::optional<qint64> patientDuNouveauDevis(bool *modifiable);
    // Waits until the screen shows the database's latest state.
    void stabiliserVue();

    // Holds every database file of the run; QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_dossier;
    std::unique_ptr<BaseDeDonnees> m_base;
    // The view is built from *m_base, so cleanup resets it before the base.
    std::unique_ptr<ListePatients> m_vue;
    // Installed globally in init and removed in cleanup; as members they keep their lists between
    // tests, so init clears what was recorded.
    DialoguesScriptes m_dialogues;
    NoticesNotees m_notices;
};

void TestVueListePatients::init()
{
    // One file per test and per row of its table.
    static int numero = 0;
    m_base = std::make_unique<BaseDeDonnees>(
        m_dossier.filePath(QStringLiteral("%1-%2.sqlite").arg(QTest::currentTestFunction()).arg(++numero)));
    definirDialogues(&m_dialogues);
    definirNotices(&m_notices);
    m_dialogues.posees.clear();
    m_notices.textes.clear();
    m_vue = std::make_unique<ListePatients>(*m_base);
    // A shown window with a fixed size gives the table real geometry, which the visibility checks
    // and the scroll check in nouveauPatient_confirmeEtMontre need.
    m_vue->resize(1100, 700);
    m_vue->show();
}

void TestVueListePatients::cleanup()
{
    m_vue.reset();
    m_base.reset();
    // Uninstalled so that nothing after this test reaches these members through the global hooks.
    definirDialogues(nullptr);
    definirNotices(nullptr);
}

void TestVueListePatients::stabiliserVue()
{
    // Order matters: first the base's pending work settles through the shared helper, then the
    // view must leave its loading state, then the global thread pool must be idle, and finally
    // pending events are delivered so results posted back from background threads reach the model.
    stabiliser(*m_base);
    QTRY_VERIFY(m_vue->etat() != ListePatients::Etat::chargement);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

void TestVueListePatients::etats_bienvenuePuisListeAvecTitre()
{
    // Checked before any event is processed: the view starts loading and the title has no count
    // yet.
    QCOMPARE(m_vue->etat(), ListePatients::Etat::chargement);
    QCOMPARE(m_vue->titre(), QStringLiteral("Patients"));
    stabiliserVue();
    // An empty database gives the welcome state rather than an empty list.
    QCOMPARE(m_vue->etat(), ListePatients::Etat::bienvenue);

    const qint64 id = attendre(m_base->creerPatient(QStringLiteral("Martin"), QStringLiteral("Léa")));
    stabiliserVue();
    QCOMPARE(m_vue->etat(), ListePatients::Etat::liste);
    QCOMPARE(m_vue->titre(), QStringLiteral("Patients (1)"));
    // A patient without quotes: heading, then "no quotes".
    ModelePatients *m = m_vue->modele();
    // Two rows for one patient: the heading and the row that says there are no quotes.
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("Martin Léa"));
    QCOMPARE(m->index(1, 0).data().toString(), AppLocalizations::of().nbDevis(0));

    // In the day view the patient has no row, but still counts in the title.
    m_vue->interrupteurJour()->setChecked(true);
    // The day view drops the "no quotes" row along with the heading, yet the title still counts
    // the patient and the empty text says there is no patient.
    QCOMPARE(m->rowCount(), 0);
    QCOMPARE(m_vue->titre(), QStringLiteral("Patients (1)"));
    QCOMPARE(m_vue->texteVide(), AppLocalizations::of().aucunPatient());

    TableDevisCompanion d;
    d.patientId = id;
    // The amount goes through formaterCentimes for display, so the check below compares against
    // the same formatting of 120000.
    d.montantDevis = 120000;
    d.dateRdv = dateLocale(2026, 3, 2, 10);
    attendre(m_base->creerDevis(d));
    stabiliserVue();
    // With the day view still on, the quote brings back two rows; on row 1 the first column
    // carries the patient's name and the amount column the formatted amount.
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->index(1, ModelePatients::premiere).data().toString(), QStringLiteral("Martin Léa"));
    QCOMPARE(m->index(1, ModelePatients::montant).data().toString(), formaterCentimes(120000));
}

void TestVueListePatients::recherche_filtreEnDirectEtDitSiRienNeCorrespond()
{
    for (const auto &[nom, prenom] : {std::pair{"Émile", "Zola"}, {"Martin", "Paul"}, {"Omar", "Sy"}})
        attendre(m_base->creerPatient(QString::fromUtf8(nom), QString::fromUtf8(prenom)));
    stabiliserVue();
    QCOMPARE(m_vue->titre(), QStringLiteral("Patients (3)"));

    // Typed key by key and checked with no stabiliserVue call, so the filter is applied
    // synchronously as the text changes; "emi" finds "Émile" regardless of accent and case.
    QTest::keyClicks(m_vue->champRecherche(), QStringLiteral("emi"));
    QCOMPARE(m_vue->titre(), QStringLiteral("Patients (1)"));
    QCOMPARE(m_vue->modele()->index(0, 0).data().toString(), QStringLiteral("Émile Zola"));

    m_vue->champRecherche()->setText(QStringLiteral("xyz"));
    QCOMPARE(m_vue->modele()->rowCount(), 0);
    // When a search leaves nothing, the empty text changes from "no patient" to "no result" and
    // the title counts 0.
    QCOMPARE(m_vue->texteVide(), AppLocalizations::of().aucunResultat());
    QCOMPARE(m_vue->titre(), QStringLiteral("Patients (0)"));
}

void TestVueListePatients::suppression_confirmeePuisAppliquee()
{
    const qint64 id = attendre(m_base->creerPatient(QStringLiteral("Durand"), QStringLiteral("Max")));
    TableDevisCompanion d;
    d.patientId = id;
    d.montantDevis = 5000;
    attendre(m_base->creerDevis(d));
    stabiliserVue();
    QCOMPARE(m_vue->modele()->rowCount(), 2);

    // Refused: nothing changes.
    m_dialogues.reponses = {ReponseQuestion{}};
    // Row 1 is the quote row under the Durand heading, so the question asked is the quote deletion
    // one.
    m_vue->supprimerLigne(1);
    stabiliserVue();
    QCOMPARE(m_vue->modele()->rowCount(), 2);
    QCOMPARE(m_dialogues.posees.constLast().texte, AppLocalizations::of().supprimerDevisMsg());

    // The patient, confirmed: patient and quote gone.
    m_dialogues.reponses = {ReponseQuestion{m_dialogues.posees.constLast().boutons.constLast().choix, false}};
    m_vue->supprimerLigne(0);
    stabiliserVue();
    QCOMPARE(m_dialogues.posees.constLast().texte, AppLocalizations::of().supprimerPatientMsg(QStringLiteral("Durand Max")));
    // Deleting the patient also removes its quote: both tables are counted directly in SQL.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_patients"), 0);
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis"), 0);
    // QTRY because the view returns to the welcome state only once the deletion's reload has
    // arrived.
    QTRY_COMPARE(m_vue->etat(), ListePatients::Etat::bienvenue);
}

void TestVueListePatients::deplacement_deuxOuTroisChoixEtAnnulation()
{
    const qint64 a = attendre(m_base->creerPatient(QStringLiteral("Alpha"), QStringLiteral("A")));
    const qint64 b = attendre(m_base->creerPatient(QStringLiteral("Beta"), QStringLiteral("B")));
    TableDevisCompanion d;
    d.patientId = a;
    d.montantDevis = 1000;
    const qint64 d1 = attendre(m_base->creerDevis(d));
    const qint64 d2 = attendre(m_base->creerDevis(d));
    stabiliserVue();
    // Reads the owner from the database, independently of what the screen shows.
    const auto patientDe = [this](qint64 devis) {
        return entierSql(*m_base, "SELECT patient_id FROM table_devis WHERE id = " + std::to_string(devis));
    };
    // The patient under whose heading the screen shows the quote.
    const auto affichePour = [this](qint64 devis) -> qint64 {
        const int rangee = m_vue->modele()->ligneDe({ModelePatients::genreDevis, devis});
        // ligneDe gives a negative row when the quote has no row on screen, which becomes -1 here.
        return rangee < 0 ? -1 : m_vue->modele()->ligne(rangee).patient()->id;
    };

    // Onto its own patient: nothing asked.
    m_vue->deplacerDevis(d1, a);
    // Moving a quote to the patient it already belongs to asks nothing.
    QVERIFY(m_dialogues.posees.isEmpty());

    // Alpha has two quotes: Cancel or Move. Cancel changes nothing.
    m_dialogues.reponses = {ReponseQuestion{QStringLiteral("annuler"), false}};
    m_vue->deplacerDevis(d1, b);
    QCOMPARE(choix(m_dialogues.posees.constLast()), (QStringList{"annuler", "deplacer"}));
    stabiliserVue();
    QCOMPARE(patientDe(d1), a);

    m_dialogues.reponses = {ReponseQuestion{QStringLiteral("deplacer"), false}};
    m_vue->deplacerDevis(d1, b);
    stabiliserVue();
    // QTRY on both the database and the screen because the move is applied asynchronously.
    QTRY_COMPARE(patientDe(d1), b);
    QTRY_COMPARE(affichePour(d1), b);
    // Exactly one notice for the move, naming the destination patient and carrying the undo
    // action.
    QTRY_COMPARE(m_notices.textes.size(), 1);
    QCOMPARE(m_notices.textes.constLast(), AppLocalizations::of().deplacerDevisFait(QStringLiteral("Beta B")));
    // Undo from the notice.
    QVERIFY(m_notices.derniereAction);
    // Calling the notice's action puts the quote back under Alpha, both in the database and on
    // screen.
    m_notices.derniereAction->rappel();
    stabiliserVue();
    QTRY_COMPARE(patientDe(d1), a);
    QTRY_COMPARE(affichePour(d1), a);

    // Beta has none, Alpha its last one after moving d1: three choices; delete the empty record.
    m_dialogues.reponses = {ReponseQuestion{QStringLiteral("deplacer"), false}};
    m_vue->deplacerDevis(d1, b);
    stabiliserVue();
    QTRY_COMPARE(patientDe(d1), b);
    QTRY_COMPARE(affichePour(d1), b);
    m_dialogues.reponses = {ReponseQuestion{QStringLiteral("supprimer"), false}};
    m_vue->deplacerDevis(d2, b);
    QCOMPARE(choix(m_dialogues.posees.constLast()), (QStringList{"annuler", "garder", "supprimer"}));
    QVERIFY(m_dialogues.posees.constLast().texte.contains(AppLocalizations::of().deplacerDevisDernier(QStringLiteral("Alpha A"))));
    stabiliserVue();
    // Choosing "supprimer" removes Alpha, leaving only Beta in the table.
    QTRY_COMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_patients"), 1);
    QCOMPARE(patientDe(d2), b);
    // A later notice without an action has replaced the undoable one, so no undo is offered here.
    QTRY_VERIFY(!m_notices.derniereAction);
}

void TestVueListePatients::donneesTest_confirmeesPuisAjouteesAvecLeurMessage()
{
    stabiliserVue();
    QAction *action = nullptr;
    for (QAction *a : m_vue->menuDonnees()->actions()) {
        // Found by its English text, which the locale installed in initTestCase makes predictable.
        if (a->text() == u"Generate demonstration data…")
            action = a;
    }
    QVERIFY(action);

    // Cancelled: nothing written.
    m_dialogues.reponses = {ReponseQuestion{QStringLiteral("annuler"), false}};
    action->trigger();
    // Triggering asks exactly one question, whose second button is the filled, emphasised
    // "generer".
    QCOMPARE(m_dialogues.posees.size(), 1);
    const Question q = m_dialogues.posees.at(0);
    QCOMPARE(q.titre, QStringLiteral("Generate test data"));
    QCOMPARE(choix(q), (QStringList{"annuler", "generer"}));
    QCOMPARE(q.boutons.at(1).style, BoutonQuestion::Style::rempli);
    // The base is settled before counting, so a write started by the cancelled action would have
    // shown up.
    stabiliser(*m_base);
    QCOMPARE(compter(*m_base, "table_patients"), 0);

    m_dialogues.reponses = {ReponseQuestion{QStringLiteral("generer"), false}};
    action->trigger();
    // Running: the action waits for the end, the screen is still usable.
    QVERIFY(m_vue->generationEnCours());
    QVERIFY(!action->isEnabled());
    // The end is signalled by a single notice giving the number of patients added, after which the
    // flag is cleared and the table holds 1200 rows.
    QTRY_COMPARE(m_notices.textes, (QStringList{"Test patients added: 1200."}));
    QVERIFY(!m_vue->generationEnCours());
    QCOMPARE(compter(*m_base, "table_patients"), 1200);
    stabiliserVue();
    QTRY_COMPARE(m_vue->titre(), QStringLiteral("Patients (1200)"));
}

void TestVueListePatients::recherche_partiesDuNomEtHomonymesDatesDeNaissance()
{
    const qint64 zoe1 = attendre(m_base->creerPatient(QStringLiteral("MARTINEZ"), QStringLiteral("Zoé"), dateLocale(1985, 3, 12)));
    const qint64 zoe2 = attendre(m_base->creerPatient(QStringLiteral("Martinez"), QStringLiteral("Zoe"), dateLocale(1990, 7, 1)));
    attendre(m_base->creerPatient(QStringLiteral("ZOLA"), QStringLiteral("Martine")));
    attendre(m_base->creerPatient(QStringLiteral("OMAR"), QStringLiteral("Paul")));
    stabiliserVue();
    const AppLocalizations &l = AppLocalizations::of();

    // Words match in any order, any case and with or without accents: each of these three searches
    // keeps the two Martinez Zoé patients and not ZOLA Martine.
    for (const QString &recherche : {QStringLiteral("zoe mart"), QStringLiteral("martinez zo"), QStringLiteral("MARTINEZ Zoé")}) {
        m_vue->champRecherche()->clear();
        m_vue->champRecherche()->insert(recherche);
        QCOMPARE(m_vue->titre(), QStringLiteral("Patients (2)"));
        ModelePatients *m = m_vue->modele();
        // Two patients without quotes make four rows: each heading followed by its "no quotes"
        // row.
        QCOMPARE(m->rowCount(), 4);
        // The namesakes' headings tell them apart by their dates of birth.
        QCOMPARE(m->index(0, 0).data(ModeleListeBase::RoleId).toLongLong(), zoe2);
        QCOMPARE(m->index(2, 0).data(ModeleListeBase::RoleId).toLongLong(), zoe1);
        QCOMPARE(m->index(0, 0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Martinez Zoe, ") + l.neLe(QStringLiteral("01/07/1990")));
        QCOMPARE(m->index(2, 0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("MARTINEZ Zoé, ") + l.neLe(QStringLiteral("12/03/1985")));
    }
    m_vue->champRecherche()->setText(QStringLiteral("zo mart"));
    // "zo mart" also matches ZOLA Martine, as each word can match either the family name or the
    // first name.
    QCOMPARE(m_vue->titre(), QStringLiteral("Patients (3)"));
    m_vue->champRecherche()->setText(QStringLiteral("paul omar"));
    QCOMPARE(m_vue->titre(), QStringLiteral("Patients (1)"));
    // OMAR Paul has no namesake, so his accessible text is the name alone.
    QCOMPARE(m_vue->modele()->index(0, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("OMAR Paul"));
}

std::optional<qint64> TestVueListePatients::patientDuNouveauDevis(bool *modifiable)
{
    // The outer optional stays empty until the form has been read; the inner one holds the
    // proposed patient or nobody.
    std::optional<std::optional<qint64>> patient;
    // The click on "New quote" may not return while the form is open, so a 10 ms timer polls from
    // inside the event loop and reads the form as soon as it is ready.
    QTimer sonde;
    sonde.setInterval(10);
    connect(&sonde, &QTimer::timeout, this, [&] {
        auto *formulaire = m_vue->findChild<FormulaireDevis *>();
        // Waits until the form exists, is visible and has finished loading, so the patient read is
        // the settled one.
        if (!formulaire || !formulaire->isVisible() || formulaire->chargement())
            return;
        sonde.stop();
        patient = formulaire->selecteurPatient()->patientChoisi();
        *modifiable = formulaire->selecteurPatient()->mode() == SelecteurPatient::Mode::selection;
        // The form is rejected so no quote is saved; the caller checks that the quote count is
        // unchanged.
        formulaire->reject();
    });
    sonde.start();
    QTest::mouseClick(m_vue->boutonNouveauDevis(), Qt::LeftButton);
    // QTRY_VERIFY returns from the enclosing function on failure, which a function returning an
    // optional cannot do, hence the void lambda invoked in place.
    [&] { QTRY_VERIFY(patient.has_value()); }();
    // If the wait failed, the outer optional is still empty and the result is "nobody".
    return patient.value_or(std::nullopt);
}

void TestVueListePatients::nouveauDevis_partDuPatientChoisi_data()
{
    QTest::addColumn<QString>("recherche");
    QTest::addColumn<int>("ligneChoisie"); // -1 for none
    QTest::addColumn<QString>("attendu");  // the family name, empty for nobody
    // Rows: #ALBERT, -quote, #BERNARD, -quote, #CARON, no quotes.
    QTest::newRow("en-tête choisi") << "" << 2 << "BERNARD";
    QTest::newRow("ligne de devis choisie") << "" << 1 << "ALBERT";
    QTest::newRow("ligne sans devis choisie") << "" << 5 << "CARON";
    QTest::newRow("rien de choisi") << "" << -1 << "";
    // Without a selection, a search that leaves a single patient proposes that patient.
    QTest::newRow("recherche qui n'en laisse qu'un") << "bern" << -1 << "BERNARD";
    // All three share the first name Rose, so "r" leaves more than one patient and nobody is
    // proposed.
    QTest::newRow("recherche qui en laisse deux") << "r" << -1 << "";
}

void TestVueListePatients::nouveauDevis_partDuPatientChoisi()
{
    QFETCH(QString, recherche);
    QFETCH(int, ligneChoisie);
    QFETCH(QString, attendu);
    QHash<QString, qint64> ids;
    for (const char *nom : {"ALBERT", "BERNARD", "CARON"})
        ids.insert(QString::fromLatin1(nom), attendre(m_base->creerPatient(QString::fromLatin1(nom), QStringLiteral("Rose"))));
    for (const char *nom : {"ALBERT", "BERNARD"}) {
        TableDevisCompanion d;
        d.patientId = ids.value(QString::fromLatin1(nom));
        d.montantDevis = 1000;
        attendre(m_base->creerDevis(d));
    }
    stabiliserVue();
    // The search is set before the selection, since changing the text rebuilds the rows that the
    // index points into.
    m_vue->champRecherche()->setText(recherche);
    if (ligneChoisie >= 0)
        m_vue->tableau()->setCurrentIndex(m_vue->modele()->index(ligneChoisie, 0));
    bool modifiable = false;
    const std::optional<qint64> patient = patientDuNouveauDevis(&modifiable);
    // Each data row checks the proposed patient against the expected family name.
    QCOMPARE(patient, attendu.isEmpty() ? std::nullopt : std::optional(ids.value(attendu)));
    // Chosen, not imposed: another patient can still be searched.
    QVERIFY(modifiable);
    // The proposed patient is no change of the user's: closing asks nothing.
    QVERIFY(m_dialogues.posees.isEmpty());
    QCOMPARE(entierSql(*m_base, "SELECT count(*) FROM table_devis"), 2);
}

void TestVueListePatients::menuStatut_ecritLeDevisDeLaLigne()
{
    const qint64 a = attendre(m_base->creerPatient(QStringLiteral("ALBERT"), QStringLiteral("Rose")));
    const qint64 b = attendre(m_base->creerPatient(QStringLiteral("BERNARD"), QStringLiteral("Luc")));
    QList<qint64> devis;
    for (qint64 patient : {a, b, b}) {
        TableDevisCompanion d;
        d.patientId = patient;
        d.montantDevis = 150000;
        // The appointment days follow creation order, so the third quote has the latest
        // appointment.
        d.dateRdv = dateLocale(2026, 3, int(devis.size()) + 1);
        devis.append(attendre(m_base->creerDevis(d)));
    }
    stabiliserVue();
    // Rows: #ALBERT, -quote 0, #BERNARD, -quote 2 (3 March), -quote 1.
    QCOMPARE(m_vue->modele()->index(3, 0).data(ModeleListeBase::RoleId).toLongLong(), devis.at(2));
    // A heading row gets no context menu.
    QVERIFY(!m_vue->creerMenuLigne(2));
    QMenu *menu = m_vue->creerMenuLigne(3);
    QVERIFY(menu);
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions.at(1)->text(), AppLocalizations::of().statut());
    QAction *refuse = nullptr;
    for (QAction *s : actions.at(1)->menu()->actions()) {
        // Only the quote's current status, pending, is checked in the status submenu.
        QCOMPARE(s->isChecked(), s->data().toInt() == int(StatutDevis::enAttente));
        if (s->data().toInt() == int(StatutDevis::refuse))
            refuse = s;
    }
    QVERIFY(refuse);
    refuse->trigger();
    // The menu is returned to the caller, which deletes it after triggering the status.
    delete menu;
    QTRY_COMPARE(m_notices.textes.size(), 1);
    QCOMPARE(m_notices.textes.constLast(),
             AppLocalizations::of().statutDevisChange(QStringLiteral("BERNARD Luc"), AppLocalizations::of().statutRefuse()));
    // That quote only: its patient's other quote and the other patient's stay pending.
    for (int i = 0; i < devis.size(); ++i)
        QCOMPARE(entierSql(*m_base, "SELECT coalesce(montant_accepte, -1) FROM table_devis WHERE id = " + std::to_string(devis.at(i))),
                 i == 2 ? 0 : -1);
    // The refusal stamps the agreement date at the start of the current local day, in seconds
    // since the epoch.
    QCOMPARE(entierSql(*m_base, "SELECT date_accord FROM table_devis WHERE id = " + std::to_string(devis.at(2))),
             QDate::currentDate().startOfDay().toSecsSinceEpoch());
    stabiliserVue();
    QCOMPARE(m_vue->modele()->index(3, ModelePatients::statut).data().toString(), AppLocalizations::of().statutRefuse());
}

void TestVueListePatients::cetteSemaine_bornesDeLaVueJour()
{
    attendre(m_base->creerPatient(QStringLiteral("ALBERT"), QStringLiteral("Rose")));
    stabiliserVue();
    // The "this week" button only exists for the day view and stays hidden until it is switched
    // on.
    QVERIFY(!m_vue->boutonCetteSemaine()->isVisibleTo(m_vue.get()));
    m_vue->interrupteurJour()->setChecked(true);
    QVERIFY(m_vue->boutonCetteSemaine()->isVisibleTo(m_vue.get()));
    QTest::mouseClick(m_vue->boutonCetteSemaine(), Qt::LeftButton);
    // The expected bounds come from semaineDe with the locale's first day of the week, so the test
    // follows the locale it runs under.
    const Semaine semaine = semaineDe(QDate::currentDate(), QLocale().firstDayOfWeek());
    QCOMPARE(m_vue->champDepuis()->date(), std::optional(semaine.premier.startOfDay()));
    QCOMPARE(m_vue->champJusqua()->date(), std::optional(semaine.dernier.startOfDay()));
}

// A patient saved from "New patient" is confirmed by a notice, then selected and scrolled to,
// even when the search in force would have hidden it.
void TestVueListePatients::nouveauPatient_confirmeEtMontre()
{
    // Sixty two-digit-padded names make the list taller than the viewport, so the new patient has
    // to be scrolled to.
    for (int i = 0; i < 60; ++i)
        attendre(m_base->creerPatient(QStringLiteral("ALBERT%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Rose")));
    stabiliserVue();
    // The search "albert" would hide ZOLA, the patient about to be created.
    m_vue->champRecherche()->setText(QStringLiteral("albert"));
    // Queued before nouveauPatient() is called, this callback runs from the event loop while that
    // call is still open, fills in the patient form and saves it.
    QTimer::singleShot(0, this, [this] {
        auto *f = m_vue->findChild<FormulairePatient *>();
        QVERIFY(f);
        f->champNom()->setText(QStringLiteral("ZOLA"));
        f->champPrenom()->setText(QStringLiteral("Émile"));
        QTest::mouseClick(f->boutonEnregistrer(), Qt::LeftButton);
    });
    m_vue->nouveauPatient();
    // The notice is already there when nouveauPatient() returns, with no wait.
    QCOMPARE(m_notices.textes, QStringList{AppLocalizations::of().patientCree(QStringLiteral("ZOLA Émile"))});
    QTRY_VERIFY(m_vue->tableau()->currentIndex().isValid());
    const QModelIndex courant = m_vue->tableau()->currentIndex();
    const Patient *p = m_vue->modele()->ligne(courant.row()).patient();
    QVERIFY(p);
    QCOMPARE(p->nom, QStringLiteral("ZOLA"));
    // The search is cleared so that the new patient can be shown and selected.
    QVERIFY(m_vue->champRecherche()->text().isEmpty());
    // The selected row's rectangle intersects the viewport, i.e. the table has scrolled to it.
    QVERIFY(m_vue->tableau()->viewport()->rect().intersects(m_vue->tableau()->visualRect(courant)));
}

// Emptying the database asks with its own title, a warning, a red button and says the procedure
// list stays; only that button empties it.
void TestVueListePatients::viderBase_demandeCommeUneSuppression()
{
    attendre(m_base->creerPatient(QStringLiteral("ALBERT"), QStringLiteral("Rose")));
    stabiliserVue();
    QAction *vider = nullptr;
    for (QAction *a : m_vue->menuDonnees()->actions()) {
        if (a->text() == AppLocalizations::of().menuViderBase())
            vider = a;
    }
    QVERIFY(vider);
    // A first refusal lets the question's content be checked without emptying anything.
    m_dialogues.reponses = {ReponseQuestion{QStringLiteral("annuler"), false}};
    vider->trigger();
    QCOMPARE(m_dialogues.posees.size(), 1);
    const Question q = m_dialogues.posees.constFirst();
    const AppLocalizations &l = AppLocalizations::of();
    QCOMPARE(q.titre, l.viderBaseTitre());
    QCOMPARE(q.icone, QStringLiteral("warning"));
    QCOMPARE(q.texte, l.viderBaseConfirmer());
    QCOMPARE(q.boutons.constLast().texte, l.viderBaseBouton());
    QCOMPARE(q.boutons.constLast().style, BoutonQuestion::Style::destructif);
    stabiliser(*m_base);
    // Cancelling leaves the patient in place.
    QCOMPARE(entierSql(*m_base, "SELECT count(*) FROM table_patients"), 1);

    // Only the last, destructive button's choice empties the database.
    m_dialogues.reponses = {ReponseQuestion{q.boutons.constLast().choix, false}};
    vider->trigger();
    QTRY_COMPARE(entierSql(*m_base, "SELECT count(*) FROM table_patients"), 0);
    // The procedure table can still be queried after emptying; it is not required to hold any
    // rows.
    QVERIFY(entierSql(*m_base, "SELECT count(*) FROM table_actes") >= 0);
}

// QTEST_MAIN builds the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestVueListePatients)
#include "tst_vue_liste_patients.moc"
