// The patient list screen on a real database: its states and title, the search as typed, the
// deletions, and moving a quote to another patient with its undo.
#include "tst_operations_outils.h"

#include "l10n/app_localizations.h"
#include "services/format.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/fenetre/notices.h"
#include "vues/patients/liste_patients.h"
#include "vues/patients/modele_patients.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class DialoguesScriptes : public InterfaceDialogues
{
public:
    QList<Question> posees;
    QList<ReponseQuestion> reponses;

    std::optional<QString> choisirFichierAEnregistrer(QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> choisirFichierAOuvrir(QWidget *, const QString &, const QStringList &) override
    {
        return std::nullopt;
    }
    ReponseQuestion demander(QWidget *, const Question &q) override
    {
        posees.append(q);
        return reponses.isEmpty() ? ReponseQuestion{} : reponses.takeFirst();
    }
};

class NoticesNotees : public InterfaceNotices
{
public:
    QStringList textes;
    std::optional<ActionNotice> derniereAction;
    void afficher(const QString &texte, std::optional<ActionNotice> action) override
    {
        textes.append(texte);
        derniereAction = std::move(action);
    }
};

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
        QStandardPaths::setTestModeEnabled(true);
        AppLocalizations::installer(QStringLiteral("en"));
    }
    void init();
    void cleanup();

    void etats_bienvenuePuisListeAvecTitre();
    void recherche_filtreEnDirectEtDitSiRienNeCorrespond();
    void suppression_confirmeePuisAppliquee();
    void deplacement_deuxOuTroisChoixEtAnnulation();
    void donneesTest_confirmeesPuisAjouteesAvecLeurMessage();

private:
    // Waits until the screen shows the database's latest state.
    void stabiliserVue();

    QTemporaryDir m_dossier;
    std::unique_ptr<BaseDeDonnees> m_base;
    std::unique_ptr<ListePatients> m_vue;
    DialoguesScriptes m_dialogues;
    NoticesNotees m_notices;
};

void TestVueListePatients::init()
{
    m_base = std::make_unique<BaseDeDonnees>(m_dossier.filePath(QStringLiteral("%1.sqlite").arg(QTest::currentTestFunction())));
    definirDialogues(&m_dialogues);
    definirNotices(&m_notices);
    m_dialogues.posees.clear();
    m_notices.textes.clear();
    m_vue = std::make_unique<ListePatients>(*m_base);
    m_vue->resize(1100, 700);
    m_vue->show();
}

void TestVueListePatients::cleanup()
{
    m_vue.reset();
    m_base.reset();
    definirDialogues(nullptr);
    definirNotices(nullptr);
}

void TestVueListePatients::stabiliserVue()
{
    stabiliser(*m_base);
    QTRY_VERIFY(m_vue->etat() != ListePatients::Etat::chargement);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

void TestVueListePatients::etats_bienvenuePuisListeAvecTitre()
{
    QCOMPARE(m_vue->etat(), ListePatients::Etat::chargement);
    QCOMPARE(m_vue->titre(), QStringLiteral("Patients"));
    stabiliserVue();
    QCOMPARE(m_vue->etat(), ListePatients::Etat::bienvenue);

    const qint64 id = attendre(m_base->creerPatient(QStringLiteral("Martin"), QStringLiteral("Léa")));
    stabiliserVue();
    QCOMPARE(m_vue->etat(), ListePatients::Etat::liste);
    QCOMPARE(m_vue->titre(), QStringLiteral("Patients (1)"));
    // A patient without quotes: heading, then "no quotes".
    ModelePatients *m = m_vue->modele();
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("Martin Léa"));
    QCOMPARE(m->index(1, 0).data().toString(), AppLocalizations::of().nbDevis(0));

    // In the day view the patient has no row, but still counts in the title.
    m_vue->interrupteurJour()->setChecked(true);
    QCOMPARE(m->rowCount(), 0);
    QCOMPARE(m_vue->titre(), QStringLiteral("Patients (1)"));
    QCOMPARE(m_vue->texteVide(), AppLocalizations::of().aucunPatient());

    TableDevisCompanion d;
    d.patientId = id;
    d.montantDevis = 120000;
    d.dateRdv = dateLocale(2026, 3, 2, 10);
    attendre(m_base->creerDevis(d));
    stabiliserVue();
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

    QTest::keyClicks(m_vue->champRecherche(), QStringLiteral("emi"));
    QCOMPARE(m_vue->titre(), QStringLiteral("Patients (1)"));
    QCOMPARE(m_vue->modele()->index(0, 0).data().toString(), QStringLiteral("Émile Zola"));

    m_vue->champRecherche()->setText(QStringLiteral("xyz"));
    QCOMPARE(m_vue->modele()->rowCount(), 0);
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
    m_vue->supprimerLigne(1);
    stabiliserVue();
    QCOMPARE(m_vue->modele()->rowCount(), 2);
    QCOMPARE(m_dialogues.posees.constLast().texte, AppLocalizations::of().supprimerDevisMsg());

    // The patient, confirmed: patient and quote gone.
    m_dialogues.reponses = {ReponseQuestion{m_dialogues.posees.constLast().boutons.constLast().choix, false}};
    m_vue->supprimerLigne(0);
    stabiliserVue();
    QCOMPARE(m_dialogues.posees.constLast().texte, AppLocalizations::of().supprimerPatientMsg(QStringLiteral("Durand Max")));
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_patients"), 0);
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis"), 0);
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
    const auto patientDe = [this](qint64 devis) {
        return entierSql(*m_base, "SELECT patient_id FROM table_devis WHERE id = " + std::to_string(devis));
    };
    // The patient under whose heading the screen shows the quote.
    const auto affichePour = [this](qint64 devis) -> qint64 {
        const int rangee = m_vue->modele()->ligneDe({ModelePatients::genreDevis, devis});
        return rangee < 0 ? -1 : m_vue->modele()->ligne(rangee).patient()->id;
    };

    // Onto its own patient: nothing asked.
    m_vue->deplacerDevis(d1, a);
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
    QTRY_COMPARE(patientDe(d1), b);
    QTRY_COMPARE(affichePour(d1), b);
    QTRY_COMPARE(m_notices.textes.size(), 1);
    QCOMPARE(m_notices.textes.constLast(), AppLocalizations::of().deplacerDevisFait(QStringLiteral("Beta B")));
    // Undo from the notice.
    QVERIFY(m_notices.derniereAction);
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
    QTRY_COMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_patients"), 1);
    QCOMPARE(patientDe(d2), b);
    QTRY_VERIFY(!m_notices.derniereAction);
}

void TestVueListePatients::donneesTest_confirmeesPuisAjouteesAvecLeurMessage()
{
    stabiliserVue();
    QAction *action = nullptr;
    for (QAction *a : m_vue->menuDonnees()->actions()) {
        if (a->text() == u"Generate demonstration data…")
            action = a;
    }
    QVERIFY(action);

    // Cancelled: nothing written.
    m_dialogues.reponses = {ReponseQuestion{QStringLiteral("annuler"), false}};
    action->trigger();
    QCOMPARE(m_dialogues.posees.size(), 1);
    const Question q = m_dialogues.posees.at(0);
    QCOMPARE(q.titre, QStringLiteral("Generate test data"));
    QCOMPARE(choix(q), (QStringList{"annuler", "generer"}));
    QCOMPARE(q.boutons.at(1).style, BoutonQuestion::Style::rempli);
    stabiliser(*m_base);
    QCOMPARE(compter(*m_base, "table_patients"), 0);

    m_dialogues.reponses = {ReponseQuestion{QStringLiteral("generer"), false}};
    action->trigger();
    // Running: the action waits for the end, the screen is still usable.
    QVERIFY(m_vue->generationEnCours());
    QVERIFY(!action->isEnabled());
    QTRY_COMPARE(m_notices.textes, (QStringList{"Test patients added: 1200."}));
    QVERIFY(!m_vue->generationEnCours());
    QCOMPARE(compter(*m_base, "table_patients"), 1200);
    stabiliserVue();
    QTRY_COMPARE(m_vue->titre(), QStringLiteral("Patients (1200)"));
}

QTEST_MAIN(TestVueListePatients)
#include "tst_vue_liste_patients.moc"
