// The quote list screens on a real database: both presets, the filters as typed, sorting from the
// headings, the key figures, deleting and opening a quote, export and PDF of the rows shown.
#include "tst_operations_outils.h"

#include "l10n/app_localizations.h"
#include "modeles/periode.h"
#include "vues/communs/pastille_statut.h"
#include "services/analyse.h"
#include "services/format.h"
#include "vues/communs/champ_date.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/devis/impression_devis.h"
#include "vues/devis/liste_devis.h"
#include "vues/devis/modele_devis.h"
#include "vues/devis/tableau_devis.h"
#include "vues/fenetre/notices.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPdfWriter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class DialoguesScriptes : public InterfaceDialogues
{
public:
    QList<Question> posees;
    QList<ReponseQuestion> reponses;
    // When left empty the save dialog acts as cancelled, because choisirFichierAEnregistrer
    // returns it unchanged.
    std::optional<QString> fichier;
    QStringList proposes; // "title|name|extension"

    std::optional<QString> choisirFichierAEnregistrer(QWidget *, const QString &titre, const QString &nom,
                                                      const QString &extension) override
    {
        // Records for example "Export|devis.csv|csv", which the tests compare as whole strings.
        proposes.append(QStringList{titre, nom, extension}.join(QLatin1Char('|')));
        return fichier;
    }
    std::optional<QString> choisirFichierAOuvrir(QWidget *, const QString &, const QStringList &) override
    {
        // Opening a file is always treated as cancelled.
        return std::nullopt;
    }
    ReponseQuestion demander(QWidget *, const Question &q) override
    {
        posees.append(q);
        // Answers are taken in the order queued; once the queue is empty every further question
        // gets a default-constructed answer.
        return reponses.isEmpty() ? ReponseQuestion{} : reponses.takeFirst();
    }
};

// Keeps the text of every notice but only the action of the latest one, which the status tests
// then invoke.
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

// The action of a row menu's status submenu for that answer.
QAction *actionStatut(QMenu *menu, StatutDevis statut)
{
    // Only top-level actions that carry a submenu are searched. Inside them an action matches when
    // its data equals the status as an int; the first match is returned, or nullptr when none
    // matches.
    for (QAction *a : menu->actions()) {
        if (!a->menu())
            continue;
        for (QAction *s : a->menu()->actions()) {
            if (s->data().toInt() == int(statut))
                return s;
        }
    }
    return nullptr;
}

QDateTime ilYA(int jours)
{
    // Shifts now by whole days and keeps the current time of day, so the ages below count in days.
    return QDateTime::currentDateTime().addDays(-jours);
}

QStringList noms(const QList<LigneDevis> &lignes)
{
    QStringList n;
    for (const LigneDevis &l : lignes)
        n.append(l.patient->nom);
    return n;
}

QStringList lireCsv(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray octets = f.readAll();
    // The export must begin with the three-byte UTF-8 byte-order mark. A file without it yields a
    // single marker line, so the checks on its content fail visibly.
    if (!octets.startsWith("\xEF\xBB\xBF"))
        return {QStringLiteral("<no byte-order mark>")};
    // The mark is skipped before decoding, and rows are split on CRLF.
    return QString::fromUtf8(octets.mid(3)).split(QStringLiteral("\r\n"));
}

} // namespace

// Tests for the quote list screens. Each test function opens its own database file named after it,
// fills it through creerDevis, and opens the views it needs; the scripted dialogs and notices are
// reset before each test.
class TestVueListeDevis : public QObject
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

    void tous_lignesCompteEtIndicateurs();
    void relance_enAttenteDePlusDeSeptJours();
    void filtres_tapesPuisReinitialises();
    void tri_parLesEntetesALaSourisEtAuClavier();
    void suppression_confirmeeOuNon();
    void activation_ouvreLeFormulaireSurLeDevis();
    void export_lignesAfficheesDansLeurOrdre();
    void impression_pdfEtPages();
    void langue_retraduitSansPerdreLesFiltres();
    void colonnes_statutActesJoursEtNaissance();
    void colonnes_lesMoinsUtilesCedentLaPlace_data();
    void colonnes_lesMoinsUtilesCedentLaPlace();
    void menuStatut_ecritLaLigneChoisie_data();
    void menuStatut_ecritLaLigneChoisie();
    void menuStatut_partielOuvreLeFormulaire();
    void cetteSemaine_bornesDeLaSemaineCourante();

private:
    // Patients Martin (pending, 10 days), Thomas (accepted, 20 days), Durand (declined, 3 days),
    // Lemaire (pending, 6 days) and Petit (pending, no date).
    void remplir();
    // Only the follow-up preset gets a title function from the localizations; the other preset is
    // given a default-constructed title.
    std::unique_ptr<ListeDevis> ouvrir(PresetDevis preset);
    void stabiliserVue(ListeDevis &vue);
    qint64 creerDevis(const QString &nom, std::optional<QDateTime> rdv, Centimes montant,
                      std::optional<Centimes> accepte, qint64 minutes = 0);

    QTemporaryDir m_dossier;
    std::unique_ptr<BaseDeDonnees> m_base;
    DialoguesScriptes m_dialogues;
    NoticesNotees m_notices;
};

void TestVueListeDevis::init()
{
    m_base = std::make_unique<BaseDeDonnees>(m_dossier.filePath(QStringLiteral("%1.sqlite").arg(QTest::currentTestFunction())));
    // Assigning a fresh instance drops the queued answers, recorded questions, preset file and
    // proposals all at once.
    m_dialogues = DialoguesScriptes();
    m_notices.textes.clear();
    definirDialogues(&m_dialogues);
    definirNotices(&m_notices);
}

void TestVueListeDevis::cleanup()
{
    // Background tasks are waited for first, since they may still be using the database that is
    // destroyed next.
    QThreadPool::globalInstance()->waitForDone();
    m_base.reset();
    definirDialogues(nullptr);
    definirNotices(nullptr);
}

qint64 TestVueListeDevis::creerDevis(const QString &nom, std::optional<QDateTime> rdv, Centimes montant,
                                     std::optional<Centimes> accepte, qint64 minutes)
{
    const qint64 patient = attendre(m_base->creerPatient(nom, QStringLiteral("Anne")));
    TableDevisCompanion d;
    d.patientId = patient;
    // Wrapping the optional in place stores a null date when rdv is empty.
    d.dateRdv = ChampNullable<QDateTime>(std::in_place, rdv);
    d.montantDevis = montant;
    d.montantAccepte = ChampNullable<Centimes>(std::in_place, accepte);
    d.tempsEstimeMin = minutes;
    // An accord date is set only for an answered, dated quote: four days after the appointment.
    // Thomas, seen 20 days ago, thus has his accord 16 days ago, as checked later.
    if (accepte && rdv)
        d.dateAccord = ChampNullable<QDateTime>(std::in_place, rdv->addDays(4));
    return attendre(m_base->creerDevis(d));
}

void TestVueListeDevis::remplir()
{
    // Amounts are in centimes; the five quotes total 460000, which is the quoted-total figure
    // expected below.
    creerDevis(QStringLiteral("Martin"), ilYA(10), 100000, std::nullopt, 45);
    creerDevis(QStringLiteral("Thomas"), ilYA(20), 200000, 200000, 90);
    // An accepted amount of 0 is how a declined quote is stored, as opposed to no answer at all.
    creerDevis(QStringLiteral("Durand"), ilYA(3), 50000, 0);
    creerDevis(QStringLiteral("Lemaire"), ilYA(6), 80000, std::nullopt);
    creerDevis(QStringLiteral("Petit"), std::nullopt, 30000, std::nullopt);
}

std::unique_ptr<ListeDevis> TestVueListeDevis::ouvrir(PresetDevis preset)
{
    auto vue = std::make_unique<ListeDevis>(
        *m_base, preset,
        preset == PresetDevis::aRelancer ? ListeDevis::Titre([](const AppLocalizations &l) { return l.devisARelancer(); })
                                         : ListeDevis::Titre());
    // Parented to the view, the tester lives exactly as long as the view and checks every model
    // change it makes.
    new QAbstractItemModelTester(vue->modele(), QAbstractItemModelTester::FailureReportingMode::QtTest, vue.get());
    vue->resize(1280, 760);
    vue->show();
    return vue;
}

void TestVueListeDevis::stabiliserVue(ListeDevis &vue)
{
    stabiliser(*m_base);
    // The order matters: wait for loading to end, then for pool work, then deliver its queued
    // results, and only then expect the statistics to be ready.
    QTRY_VERIFY(!vue.enChargement());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QTRY_VERIFY(vue.statistiques().has_value());
}

void TestVueListeDevis::tous_lignesCompteEtIndicateurs()
{
    remplir();
    auto vue = ouvrir(PresetDevis::tous);
    // Checked before any event has run: right after opening, the view is still loading.
    QVERIFY(vue->enChargement());
    stabiliserVue(*vue);
    QCOMPARE(vue->titre(), QStringLiteral("All quotes"));
    QVERIFY(vue->champStatut()->isVisibleTo(vue.get()));
    // Most recent appointment first, undated last.
    QCOMPARE(noms(vue->devisAffiches()), QStringList({"Durand", "Lemaire", "Martin", "Thomas", "Petit"}));
    QCOMPARE(vue->ligneNombre(), QStringLiteral("5 quotes"));
    QCOMPARE(vue->texteVide(), QString());

    const ModeleDevis *m = vue->modele();
    QCOMPARE(m->rowCount(), 5);
    // Row 2 is Martin, because rows are ordered by appointment date, most recent first. The
    // patient column shows the last name, then the first name.
    QCOMPARE(m->index(2, ModeleDevis::patient).data().toString(), QStringLiteral("Martin Anne"));
    QCOMPARE(m->index(2, ModeleDevis::montantDevis).data().toString(), formaterCentimes(100000));
    QCOMPARE(m->index(2, ModeleDevis::temps).data().toString(), QStringLiteral("45 min"));
    // An empty value shows as a dash. Lemaire's 0 minutes also shows as one, while Durand's
    // accepted 0 is shown as an amount.
    QCOMPARE(m->index(2, ModeleDevis::montantAccepte).data().toString(), QStringLiteral("—"));
    QCOMPARE(m->index(1, ModeleDevis::temps).data().toString(), QStringLiteral("—"));
    QCOMPARE(m->index(0, ModeleDevis::montantAccepte).data().toString(), formaterCentimes(0));
    // Row 3 is Thomas, with his accord 20 − 4 = 16 days ago.
    QCOMPARE(m->index(3, ModeleDevis::dateAccord).data().toString(), formaterDate(ilYA(16)));
    QCOMPARE(m->index(4, ModeleDevis::dateRdv).data().toString(), QString());
    // The raw values sort as the list does: none as -1 and as 1 January 1900.
    QCOMPARE(m->index(4, ModeleDevis::montantAccepte).data(ModeleListeBase::RoleBrut).toLongLong(), -1);
    QCOMPARE(m->index(4, ModeleDevis::dateRdv).data(ModeleListeBase::RoleBrut).toDateTime(), QDate(1900, 1, 1).startOfDay());

    const StatsTableau s = calculerStats(vue->devisAffiches());
    QCOMPARE(s.nombreDevis, 5);
    // The figures are the count, the quoted total (460000), the accepted total (Thomas's 200000
    // plus Durand's 0), the two rates as rounded percentages, and the rounded median delay, all
    // taken from calculerStats on the same rows.
    QCOMPARE(vue->textesIndicateurs(),
             QStringList({"5", formaterCentimes(460000), formaterCentimes(200000),
                          QStringLiteral("%1%").arg(qRound64(s.tauxAcceptation * 100)),
                          QStringLiteral("%1%").arg(qRound64(s.tauxTransformation * 100)),
                          QString::number(qRound64(*s.delaiMedianJours))}));

    // A new quote shows at once; the figures follow.
    creerDevis(QStringLiteral("Zidane"), ilYA(1), 10000, std::nullopt);
    stabiliserVue(*vue);
    QCOMPARE(vue->ligneNombre(), QStringLiteral("6 quotes"));
    QTRY_COMPARE(vue->textesIndicateurs().first(), QStringLiteral("6"));
}

void TestVueListeDevis::relance_enAttenteDePlusDeSeptJours()
{
    remplir();
    auto vue = ouvrir(PresetDevis::aRelancer);
    stabiliserVue(*vue);
    QCOMPARE(vue->titre(), QStringLiteral("Quotes to follow up"));
    // The status filter is hidden in the follow-up preset.
    QVERIFY(!vue->champStatut()->isVisibleTo(vue.get()));
    // Martin (10 days) only: Lemaire is 6 days old, Petit has no date, Durand declined, Thomas accepted.
    QCOMPARE(noms(vue->devisAffiches()), QStringList({"Martin"}));
    QCOMPARE(vue->ligneNombre(), QStringLiteral("1 quote"));

    // A week later by the clock, Lemaire is due too.
    vue->definirHorloge([] { return QDateTime::currentDateTime().addDays(7); });
    QCOMPARE(noms(vue->devisAffiches()), QStringList({"Lemaire", "Martin"}));
    // An answer recorded takes the quote off the list.
    vue->definirHorloge([] { return QDateTime::currentDateTime(); });
    TableDevisCompanion accord;
    // Only the accepted amount is set, to 0, which records a refusal.
    accord.montantAccepte = ChampNullable<Centimes>(std::in_place, 0);
    // With the clock back to now, the only row shown is Martin.
    attendre(m_base->majDevis(vue->devisAffiches().first().devis->id, accord));
    stabiliserVue(*vue);
    QCOMPARE(vue->devisAffiches().size(), 0);
    QCOMPARE(vue->ligneNombre(), QStringLiteral("no quotes"));
    QCOMPARE(vue->texteVide(), QStringLiteral("No results."));
}

void TestVueListeDevis::filtres_tapesPuisReinitialises()
{
    remplir();
    auto vue = ouvrir(PresetDevis::tous);
    stabiliserVue(*vue);

    // Anywhere in the name: "ma" finds Martin, Thomas and Lemaire.
    QTest::keyClicks(vue->champRecherche(), QStringLiteral("ma"));
    QCOMPARE(noms(vue->devisAffiches()), QStringList({"Lemaire", "Martin", "Thomas"}));
    // Index 1 of the status box keeps only pending quotes, which drops Thomas.
    vue->champStatut()->setCurrentIndex(1); // Pending
    QCOMPARE(noms(vue->devisAffiches()), QStringList({"Lemaire", "Martin"}));
    // The minimum is typed in euros: 900 keeps Martin at 1000 € and drops Lemaire at 800 €.
    QTest::keyClicks(vue->champMontantMin(), QStringLiteral("900"));
    QCOMPARE(noms(vue->devisAffiches()), QStringList({"Martin"}));
    // Read at each keystroke: a maximum of 5 € lies under the minimum, then 5 000 € does not.
    QTest::keyClicks(vue->champMontantMax(), QStringLiteral("5"));
    QCOMPARE(vue->devisAffiches().size(), 0);
    QCOMPARE(vue->texteVide(), QStringLiteral("No results."));
    QCOMPARE(vue->ligneNombre(), QStringLiteral("no quotes"));
    QTest::keyClicks(vue->champMontantMax(), QStringLiteral("000"));
    QCOMPARE(noms(vue->devisAffiches()), QStringList({"Martin"}));

    // Date bounds: from 12 days ago until 8 days ago.
    vue->champMontantMin()->clear();
    vue->champMontantMax()->clear();
    vue->champStatut()->setCurrentIndex(0);
    vue->champRecherche()->clear();
    // From 12 days ago: Durand (3), Lemaire (6) and Martin (10) are kept; Thomas (20) and the
    // undated Petit are not.
    vue->champDepuis()->choisir(ilYA(12).date());
    QCOMPARE(noms(vue->devisAffiches()), QStringList({"Durand", "Lemaire", "Martin"}));
    vue->champJusqua()->choisir(ilYA(8).date());
    QCOMPARE(noms(vue->devisAffiches()), QStringList({"Martin"}));

    // The sort is set and the filters are made to match nothing, to show that resetting clears the
    // filters but keeps the sort.
    vue->trierPar(ColonneDevis::patient);
    QTest::keyClicks(vue->champRecherche(), QStringLiteral("zzz"));
    vue->champStatut()->setCurrentIndex(3);
    QTest::keyClicks(vue->champMontantMin(), QStringLiteral("1"));
    QCOMPARE(vue->devisAffiches().size(), 0);
    QTest::mouseClick(vue->boutonReinitialiser(), Qt::LeftButton);
    QCOMPARE(vue->champRecherche()->text(), QString());
    QCOMPARE(vue->champStatut()->currentIndex(), 0);
    QCOMPARE(vue->champMontantMin()->text(), QString());
    QVERIFY(!vue->champDepuis()->date());
    QVERIFY(!vue->champJusqua()->date());
    QVERIFY(!vue->filtres().actifs());
    // Every quote again, in the sort order kept.
    QCOMPARE(noms(vue->devisAffiches()), QStringList({"Durand", "Lemaire", "Martin", "Petit", "Thomas"}));
    QCOMPARE(int(vue->tri().colonne), int(ColonneDevis::patient));
}

void TestVueListeDevis::tri_parLesEntetesALaSourisEtAuClavier()
{
    remplir();
    auto vue = ouvrir(PresetDevis::tous);
    stabiliserVue(*vue);
    EnTeteDevis *entetes = vue->entetes();
    // By default the list is sorted by appointment date, descending, and no other heading shows an
    // arrow.
    QCOMPARE(entetes->bouton(ModeleDevis::dateRdv)->fleche(), std::optional(false));
    QCOMPARE(entetes->bouton(ModeleDevis::patient)->fleche(), std::nullopt);

    // A first click on another heading sorts ascending and moves the arrow to it; a second click
    // turns it descending.
    QTest::mouseClick(entetes->bouton(ModeleDevis::patient), Qt::LeftButton);
    QCOMPARE(noms(vue->devisAffiches()), QStringList({"Durand", "Lemaire", "Martin", "Petit", "Thomas"}));
    QCOMPARE(entetes->bouton(ModeleDevis::patient)->fleche(), std::optional(true));
    QCOMPARE(entetes->bouton(ModeleDevis::dateRdv)->fleche(), std::nullopt);
    QTest::mouseClick(entetes->bouton(ModeleDevis::patient), Qt::LeftButton);
    QCOMPARE(noms(vue->devisAffiches()), QStringList({"Thomas", "Petit", "Martin", "Lemaire", "Durand"}));
    QCOMPARE(entetes->bouton(ModeleDevis::patient)->fleche(), std::optional(false));

    // From the keyboard: Space on the focused heading. Accepted amount starts descending; then
    // ascending puts the pending quotes (none) before the declined one (0).
    BoutonEnteteDevis *accepte = entetes->bouton(ModeleDevis::montantAccepte);
    // The accepted amount heading takes focus from the keyboard; the comments heading takes none.
    QCOMPARE(accepte->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(entetes->bouton(ModeleDevis::commentaires)->focusPolicy(), Qt::NoFocus);
    accepte->setFocus(Qt::TabFocusReason);
    QTest::keyClick(accepte, Qt::Key_Space);
    // Descending by accepted amount puts Thomas's 200000 first.
    QCOMPARE(noms(vue->devisAffiches()).first(), QStringLiteral("Thomas"));
    QTest::keyClick(accepte, Qt::Key_Space);
    QCOMPARE(noms(vue->devisAffiches()), QStringList({"Martin", "Lemaire", "Petit", "Durand", "Thomas"}));
    QCOMPARE(accepte->fleche(), std::optional(true));
    // The model shows the same order.
    QCOMPARE(vue->modele()->ligne(3).ligne.patient->nom, QStringLiteral("Durand"));
}

void TestVueListeDevis::suppression_confirmeeOuNon()
{
    remplir();
    auto vue = ouvrir(PresetDevis::tous);
    stabiliserVue(*vue);
    // Row 0 is Durand, the most recent appointment.
    const qint64 id = vue->modele()->ligne(0).ligne.devis->id;

    // Refused: nothing written.
    m_dialogues.reponses = {ReponseQuestion{QStringLiteral("annuler")}};
    vue->tableau()->setFocus();
    // Delete acts on the current row of the focused table, so both the focus and the current index
    // are set first.
    vue->tableau()->setCurrentIndex(vue->modele()->index(0, 0));
    QTest::keyClick(vue->tableau(), Qt::Key_Delete);
    QCOMPARE(m_dialogues.posees.size(), 1);
    QCOMPARE(m_dialogues.posees.first().texte, AppLocalizations::of().supprimerDevisMsg());
    QCOMPARE(compter(*m_base, "table_devis"), 5);

    m_dialogues.reponses = {ReponseQuestion{QStringLiteral("supprimer")}};
    // Deleting by row asks again, and this time takes the queued "supprimer" answer.
    vue->supprimerLigne(0);
    stabiliserVue(*vue);
    QCOMPARE(compter(*m_base, "table_devis"), 4);
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis WHERE id = " + std::to_string(id)), 0);
    // The list's index is rebuilt off the interface thread: the count follows once it is back.
    QTRY_COMPARE(vue->ligneNombre(), QStringLiteral("4 quotes"));
}

void TestVueListeDevis::activation_ouvreLeFormulaireSurLeDevis()
{
    remplir();
    auto vue = ouvrir(PresetDevis::tous);
    stabiliserVue(*vue);
    const qint64 id = vue->modele()->ligne(1).ligne.devis->id;
    std::optional<EnregistrementDevis> lu;
    // lu is checked as soon as the click returns, so the form is read and closed from a timer that
    // fires while the form is open. The timer polls every 10 ms until the form is visible and done
    // loading, then reads its record and rejects it.
    QTimer sonde;
    sonde.setInterval(10);
    connect(&sonde, &QTimer::timeout, this, [&] {
        auto *formulaire = vue->findChild<FormulaireDevis *>();
        if (!formulaire || !formulaire->isVisible() || formulaire->chargement())
            return;
        sonde.stop();
        lu = formulaire->enregistrement();
        formulaire->reject();
    });
    sonde.start();
    const QRect ligne = vue->tableau()->visualRect(vue->modele()->index(1, 0));
    // A single click on row 1, Lemaire, is enough to open the form.
    QTest::mouseClick(vue->tableau()->viewport(), Qt::LeftButton, {}, ligne.center());
    QVERIFY(lu);
    QCOMPARE(lu->devisId, std::optional<qint64>(id));
}

void TestVueListeDevis::export_lignesAfficheesDansLeurOrdre()
{
    remplir();
    auto vue = ouvrir(PresetDevis::tous);
    stabiliserVue(*vue);
    QTest::keyClicks(vue->champRecherche(), QStringLiteral("ma"));
    // The export follows the displayed order, here by amount, highest first: Thomas 200000, Martin
    // 100000, Lemaire 80000.
    vue->trierPar(ColonneDevis::montantDevis);

    // Cancelled: nothing written, nothing said.
    vue->exporter(false);
    QCOMPARE(m_dialogues.proposes, QStringList({"Export|devis.csv|csv"}));
    // Pending work and events are flushed, so any unwanted notice would already be recorded.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(m_notices.textes.isEmpty());

    const QString csv = m_dossier.filePath(QStringLiteral("export.csv"));
    m_dialogues.fichier = csv;
    vue->exporter(false);
    QTRY_COMPARE(m_notices.textes, QStringList({"Export successful."}));
    const QStringList rangees = lireCsv(csv);
    // A heading row plus the three filtered quotes.
    QCOMPARE(rangees.size(), 4);
    QVERIFY(rangees.at(1).startsWith(QStringLiteral("Thomas;Anne;")));
    QVERIFY(rangees.at(2).startsWith(QStringLiteral("Martin;Anne;")));
    QVERIFY(rangees.at(3).startsWith(QStringLiteral("Lemaire;Anne;")));

    const QString xlsx = m_dossier.filePath(QStringLiteral("export.xlsx"));
    m_dialogues.fichier = xlsx;
    // The second action of the export menu is the spreadsheet format.
    vue->menuExport()->actions().at(1)->trigger();
    QCOMPARE(m_dialogues.proposes.last(), QStringLiteral("Export|devis.xlsx|xlsx"));
    QTRY_COMPARE(m_notices.textes.size(), 2);
    QCOMPARE(m_notices.textes.last(), QStringLiteral("Export successful."));
    QFile f(xlsx);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // An xlsx file is a ZIP archive, so it begins with "PK".
    QVERIFY(f.read(2) == "PK");

    // A destination that cannot be written.
    m_dialogues.fichier = m_dossier.path();
    vue->exporter(false);
    QTRY_COMPARE(m_notices.textes.size(), 3);
    QCOMPARE(m_notices.textes.last(), QStringLiteral("Export failed."));
}

void TestVueListeDevis::impression_pdfEtPages()
{
    remplir();
    auto vue = ouvrir(PresetDevis::aRelancer);
    stabiliserVue(*vue);
    const QString pdf = m_dossier.filePath(QStringLiteral("relances.pdf"));
    m_dialogues.fichier = pdf;
    // The PDF is written before this call returns: the notice is checked without waiting.
    vue->enregistrerPdf();
    QCOMPARE(m_dialogues.proposes, QStringList({"Save as PDF…|devis.pdf|pdf"}));
    QCOMPARE(m_notices.textes, QStringList({"Export successful."}));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A PDF file starts with "%PDF-".
    QVERIFY(f.read(5) == "%PDF-");

    // Long lists go on as many pages as they need; an empty one still prints its heading.
    DocumentImpression doc;
    doc.titre = QStringLiteral("Quotes to follow up");
    doc.maintenant = QDateTime::currentDateTime();
    doc.joursDepuisRdv = true;
    // Paints into an in-memory buffer on A4 pages and returns the page count that
    // peindreImpression reports.
    const auto pages = [&doc] {
        QBuffer tampon;
        tampon.open(QIODevice::WriteOnly);
        QPdfWriter ecrivain(&tampon);
        ecrivain.setPageSize(QPageSize(QPageSize::A4));
        return peindreImpression(&ecrivain, doc);
    };
    QCOMPARE(pages(), 1);
    const auto fois = [&](int n) {
        QList<LigneDevis> lignes;
        for (int i = 0; i < n; ++i)
            lignes += vue->devisAffiches();
        return lignes;
    };
    doc.lignes = fois(20);
    // Twenty rows still fit on one page; 400 need at least six.
    QCOMPARE(pages(), 1);
    doc.lignes = fois(400);
    QVERIFY(pages() >= 6);
}

void TestVueListeDevis::langue_retraduitSansPerdreLesFiltres()
{
    remplir();
    auto vue = ouvrir(PresetDevis::tous);
    stabiliserVue(*vue);
    QTest::keyClicks(vue->champRecherche(), QStringLiteral("ma"));
    // The language is switched while the view is open; processing events lets it translate itself
    // again. The "ma" filter is kept, still giving three quotes.
    AppLocalizations::installer(QStringLiteral("fr"));
    QCoreApplication::processEvents();
    QCOMPARE(vue->titre(), QStringLiteral("Tous les devis"));
    QCOMPARE(vue->ligneNombre(), QStringLiteral("3 devis"));
    QCOMPARE(vue->champRecherche()->text(), QStringLiteral("ma"));
    QCOMPARE(vue->champStatut()->itemText(1), QStringLiteral("En attente"));
    QCOMPARE(vue->modele()->headerData(ModeleDevis::dateRdv, Qt::Horizontal).toString(), QStringLiteral("Date du RDV"));
    QCOMPARE(vue->entetes()->bouton(ModeleDevis::dateRdv)->text(), QStringLiteral("Date du RDV"));
    // English is put back, since the installed language is global and later tests compare English
    // texts.
    AppLocalizations::installer(QStringLiteral("en"));
    QCoreApplication::processEvents();
    QCOMPARE(vue->titre(), QStringLiteral("All quotes"));
}

void TestVueListeDevis::colonnes_statutActesJoursEtNaissance()
{
    remplir();
    // Martin's quote has procedures, Martin a date of birth.
    const qint64 martin = entierSql(*m_base, "SELECT id FROM table_patients WHERE nom = 'Martin'");
    attendre(m_base->majPatient(martin, QStringLiteral("Martin"), QStringLiteral("Anne"), dateLocale(1985, 3, 12),
                                std::nullopt));
    // Procedures are stored joined by ';' and displayed joined by ", ".
    executerSql(*m_base, "UPDATE table_devis SET actes = 'Couronne;Inlay' WHERE patient_id = " + std::to_string(martin));
    const AppLocalizations &l = AppLocalizations::of();

    auto tous = ouvrir(PresetDevis::tous);
    stabiliserVue(*tous);
    const ModeleDevis *m = tous->modele();
    QCOMPARE(noms(tous->devisAffiches()), QStringList({"Durand", "Lemaire", "Martin", "Thomas", "Petit"}));
    // In the default order, row 0 is Durand (declined), row 2 Martin (pending) and row 3 Thomas
    // (accepted).
    QCOMPARE(m->index(0, ModeleDevis::statut).data().toString(), l.statutRefuse());
    QCOMPARE(m->index(3, ModeleDevis::statut).data().toString(), l.statutAccepte());
    QCOMPARE(m->index(2, ModeleDevis::statut).data().toString(), l.statutEnAttente());
    // The pending text is drawn in the colour that infoStatut gives that status.
    QCOMPARE(m->index(2, ModeleDevis::statut).data(Qt::ForegroundRole).value<QColor>(),
             infoStatut(l, StatutDevis::enAttente).couleur);
    QCOMPARE(m->index(2, ModeleDevis::actes).data().toString(), QStringLiteral("Couronne, Inlay"));
    QCOMPARE(m->index(0, ModeleDevis::actes).data().toString(), QStringLiteral("—"));
    // The date of birth beside the name: in its own role, read aloud with the name; none when unknown.
    QCOMPARE(m->index(2, ModeleDevis::patient).data().toString(), QStringLiteral("Martin Anne"));
    // The birth date is shown as day/month/year.
    QCOMPARE(m->index(2, ModeleDevis::patient).data(ModeleDevis::RoleNaissance).toString(), QStringLiteral("12/03/1985"));
    QCOMPARE(m->index(2, ModeleDevis::patient).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Martin Anne, ") + l.neLe(QStringLiteral("12/03/1985")));
    QCOMPARE(m->index(0, ModeleDevis::patient).data(ModeleDevis::RoleNaissance).toString(), QString());
    const QList<ModeleDevis::Colonne> colonnesTous = m->colonnesMontrees();
    QVERIFY(colonnesTous.contains(ModeleDevis::statut) && colonnesTous.contains(ModeleDevis::actes));
    QVERIFY(!colonnesTous.contains(ModeleDevis::joursAttente));
    QVERIFY(tous->entetes()->bouton(ModeleDevis::statut)->isVisibleTo(tous.get()));
    QVERIFY(!tous->entetes()->bouton(ModeleDevis::joursAttente)->isVisibleTo(tous.get()));

    // To follow up: the days since the appointment and the status; no answer columns, always empty there.
    auto relance = ouvrir(PresetDevis::aRelancer);
    stabiliserVue(*relance);
    const ModeleDevis *r = relance->modele();
    QCOMPARE(noms(relance->devisAffiches()), QStringList({"Martin"}));
    // Martin's appointment was 10 days ago: shown as text, and sorted on as a number.
    QCOMPARE(r->index(0, ModeleDevis::joursAttente).data().toString(), QStringLiteral("10"));
    QCOMPARE(r->index(0, ModeleDevis::joursAttente).data(ModeleListeBase::RoleBrut).toLongLong(), 10);
    QCOMPARE(r->index(0, ModeleDevis::statut).data().toString(), l.statutEnAttente());
    const QList<ModeleDevis::Colonne> colonnesRelance = r->colonnesMontrees();
    QVERIFY(colonnesRelance.contains(ModeleDevis::joursAttente) && colonnesRelance.contains(ModeleDevis::statut));
    QVERIFY(!colonnesRelance.contains(ModeleDevis::montantAccepte) && !colonnesRelance.contains(ModeleDevis::dateAccord));
    QVERIFY(relance->entetes()->bouton(ModeleDevis::joursAttente)->isVisibleTo(relance.get()));
    QVERIFY(!relance->entetes()->bouton(ModeleDevis::montantAccepte)->isVisibleTo(relance.get()));
    // A day later by the clock, one more day; Lemaire, then a week old, comes first.
    relance->definirHorloge([] { return QDateTime::currentDateTime().addDays(1); });
    QCOMPARE(noms(relance->devisAffiches()), QStringList({"Lemaire", "Martin"}));
    // r still points to the same model, whose rows follow the new clock.
    QCOMPARE(r->index(0, ModeleDevis::joursAttente).data().toString(), QStringLiteral("7"));
    QCOMPARE(r->index(1, ModeleDevis::joursAttente).data().toString(), QStringLiteral("11"));
}

void TestVueListeDevis::colonnes_lesMoinsUtilesCedentLaPlace_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("largeur");
    QTest::addColumn<QList<int>>("montrees");
    using M = ModeleDevis;
    // Each row gives the preset, the row width in pixels, and the columns expected to stay visible
    // at that width.
    const int tous = int(PresetDevis::tous);
    const int relance = int(PresetDevis::aRelancer);
    QTest::newRow("tous, large") << tous << 1700
                                 << QList<int>{M::patient, M::dateRdv, M::montantDevis, M::statut, M::actes,
                                               M::montantAccepte, M::dateAccord, M::temps, M::commentaires};
    QTest::newRow("tous, 1366 moins la barre") << tous << 1100
                                               << QList<int>{M::patient, M::dateRdv, M::montantDevis, M::statut, M::actes,
                                                             M::montantAccepte};
    QTest::newRow("tous, étroit") << tous << 800 << QList<int>{M::patient, M::dateRdv, M::montantDevis, M::statut};
    QTest::newRow("relance, large") << relance << 1700
                                    << QList<int>{M::patient, M::dateRdv, M::joursAttente, M::montantDevis, M::statut,
                                                  M::actes, M::temps, M::commentaires};
    QTest::newRow("relance, étroit") << relance << 800
                                     << QList<int>{M::patient, M::dateRdv, M::joursAttente, M::montantDevis};
}

void TestVueListeDevis::colonnes_lesMoinsUtilesCedentLaPlace()
{
    QFETCH(int, preset);
    QFETCH(int, largeur);
    QFETCH(QList<int>, montrees);
    // Only the model is needed: column layout is computed from a row rectangle, with no view.
    const ModeleDevis modele{PresetDevis(preset)};
    const QRect rangee(0, 0, largeur, 40);
    // Shown whole, in the preset's order, left to right without overlapping, within the row.
    QList<int> vues;
    int fin = 0;
    for (ModeleDevis::Colonne c : modele.colonnesMontrees()) {
        const QRect zone = modele.zoneColonne(c, rangee);
        // A zero-width zone means the column gave way; it is left out of the visible list.
        if (zone.width() <= 0)
            continue;
        vues.append(c);
        // Each visible zone must start at or after the right edge of the previous one.
        QVERIFY(zone.left() >= fin);
        fin = zone.right();
    }
    QCOMPARE(vues, montrees);
    // The last visible column must end before the row's menu zone.
    QVERIFY(fin < ModeleDevis::zoneMenu(rangee).left());
    // Every column not in the expected list, shown or not, must have zero width.
    for (int c = 0; c < ModeleDevis::nombre; ++c) {
        if (!montrees.contains(c))
            QCOMPARE(modele.zoneColonne(c, rangee).width(), 0);
    }
    // Stretching columns take what is left: the procedures are at least as wide as asked.
    if (montrees.contains(ModeleDevis::actes))
        QVERIFY(modele.zoneColonne(ModeleDevis::actes, rangee).width() >= 130);
}

void TestVueListeDevis::menuStatut_ecritLaLigneChoisie_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<int>("statut");
    QTest::addColumn<qint64>("montantAccepte"); // -1 for none
    QTest::addColumn<bool>("dateDuJour");
    QTest::addColumn<bool>("resteListe");
    const int tous = int(PresetDevis::tous);
    // Accepting Martin stores his full quoted amount and today's date; refusing Thomas stores 0
    // and today's date; setting Durand back to pending clears both.
    QTest::newRow("en attente → accepté") << tous << "Martin" << int(StatutDevis::accepte) << qint64(100000) << true << true;
    QTest::newRow("accepté → refusé") << tous << "Thomas" << int(StatutDevis::refuse) << qint64(0) << true << true;
    QTest::newRow("refusé → en attente") << tous << "Durand" << int(StatutDevis::enAttente) << qint64(-1) << false << true;
    // An answer takes the quote off the follow-up list.
    QTest::newRow("à relancer → accepté") << int(PresetDevis::aRelancer) << "Martin" << int(StatutDevis::accepte)
                                          << qint64(100000) << true << false;
}

void TestVueListeDevis::menuStatut_ecritLaLigneChoisie()
{
    QFETCH(int, preset);
    QFETCH(QString, nom);
    QFETCH(int, statut);
    QFETCH(qint64, montantAccepte);
    QFETCH(bool, dateDuJour);
    QFETCH(bool, resteListe);
    remplir();
    auto vue = ouvrir(PresetDevis(preset));
    stabiliserVue(*vue);
    const QList<LigneDevis> avant = vue->devisAffiches();
    int rangee = -1;
    // The row is found by last name; if a name appeared twice, the last match would win.
    for (int i = 0; i < avant.size(); ++i) {
        if (avant.at(i).patient->nom == nom)
            rangee = i;
    }
    QVERIFY(rangee >= 0);
    const Devis devis = avant.at(rangee).devis;
    // A shared suffix that narrows the later queries to this quote.
    const std::string ligne = " FROM table_devis WHERE id = " + std::to_string(devis.id);
    // Joins every other quote's answer and accord date, with 'n' standing for null, into one
    // string, so any change to another quote shows as a difference.
    const std::string autres = "SELECT group_concat(coalesce(montant_accepte, 'n') || '/' || coalesce(date_accord, 'n'))"
                               " FROM table_devis WHERE id <> " + std::to_string(devis.id);
    // This is the count of all quotes, used to check that none is added or removed.
    const qint64 avantAutres = entierSql(*m_base, "SELECT count(*) FROM table_devis");
    // Run through the internal session because the result is a string, which entierSql does not
    // return.
    const std::string autresAvant = attendre(connexionInterne(*m_base).executer([autres](Session &s) {
        return s.db().execAndGet(autres).getString();
    }));

    // The row menu is built without being shown; the test deletes it after use.
    QMenu *menu = vue->creerMenuLigne(rangee);
    QAction *action = actionStatut(menu, StatutDevis(statut));
    QVERIFY(action);
    // The quote's own answer is the one ticked.
    QVERIFY(actionStatut(menu, ::statut(devis))->isChecked());
    action->trigger();
    delete menu;
    // The status is written asynchronously; one notice follows the write.
    QTRY_COMPARE(m_notices.textes.size(), 1);
    const AppLocalizations &l = AppLocalizations::of();
    // Full acceptance uses its own label in the notice, apart from the generic accepted one.
    const QString libelle = statut == int(StatutDevis::accepte) ? l.statutAccepteTotal()
                            : statut == int(StatutDevis::refuse) ? l.statutRefuse()
                                                                 : l.statutEnAttente();
    QCOMPARE(m_notices.textes.constLast(), l.statutDevisChange(nom + QStringLiteral(" Anne"), libelle));
    QCOMPARE(entierSql(*m_base, "SELECT coalesce(montant_accepte, -1)" + ligne), montantAccepte);
    QCOMPARE(entierSql(*m_base, "SELECT coalesce(date_accord, -1)" + ligne),
             dateDuJour ? QDate::currentDate().startOfDay().toSecsSinceEpoch() : -1);
    // No other quote touched.
    QCOMPARE(entierSql(*m_base, "SELECT count(*) FROM table_devis"), avantAutres);
    QCOMPARE(attendre(connexionInterne(*m_base).executer([autres](Session &s) { return s.db().execAndGet(autres).getString(); })),
             autresAvant);
    stabiliserVue(*vue);
    // Whether the quote is still listed depends on the preset: an answered quote leaves the
    // follow-up list.
    bool liste = false;
    for (const LigneDevis &l2 : vue->devisAffiches())
        liste = liste || l2.devis->id == devis.id;
    QCOMPARE(liste, resteListe);

    // The notice's "Cancel" puts the former answer back.
    QVERIFY(m_notices.derniereAction);
    // The notice's action restores the quote's former amount and accord date, compared with the
    // copy taken before the change.
    m_notices.derniereAction->rappel();
    stabiliser(*m_base);
    QTRY_COMPARE(entierSql(*m_base, "SELECT coalesce(montant_accepte, -1)" + ligne), devis.montantAccepte.value_or(-1));
    QCOMPARE(entierSql(*m_base, "SELECT coalesce(date_accord, -1)" + ligne),
             devis.dateAccord ? devis.dateAccord->toSecsSinceEpoch() : -1);
}

void TestVueListeDevis::menuStatut_partielOuvreLeFormulaire()
{
    remplir();
    auto vue = ouvrir(PresetDevis::tous);
    stabiliserVue(*vue);
    // Row 2 of the default order is Martin, whose quote is still pending.
    const LigneDevis martin = vue->devisAffiches().at(2);
    QCOMPARE(martin.patient->nom, QStringLiteral("Martin"));
    std::optional<StatutDevis> statutOuvert;
    std::optional<qint64> devisOuvert;
    bool dateAccord = false;
    QTimer sonde;
    sonde.setInterval(10);
    connect(&sonde, &QTimer::timeout, this, [&] {
        auto *formulaire = vue->findChild<FormulaireDevis *>();
        if (!formulaire || !formulaire->isVisible() || formulaire->chargement())
            return;
        sonde.stop();
        statutOuvert = formulaire->statut();
        devisOuvert = formulaire->enregistrement().devisId;
        // The form opens with the accord date set to the start of today.
        dateAccord = formulaire->champDateAccord()->date() == QDate::currentDate().startOfDay();
        formulaire->reject();
    });
    sonde.start();
    QMenu *menu = vue->creerMenuLigne(2);
    // Choosing "partial" opens the form on the quote instead of writing a status.
    actionStatut(menu, StatutDevis::partiel)->trigger();
    delete menu;
    QTRY_VERIFY(statutOuvert);
    QCOMPARE(*statutOuvert, StatutDevis::partiel);
    QCOMPARE(devisOuvert, std::optional(martin.devis->id));
    QVERIFY(dateAccord);
    // Cancelled at once: nothing asked, nothing written.
    QVERIFY(m_dialogues.posees.isEmpty());
    QCOMPARE(entierSql(*m_base, "SELECT count(*) FROM table_devis WHERE montant_accepte IS NULL AND id = "
                                    + std::to_string(martin.devis->id)), 1);
    QVERIFY(m_notices.textes.isEmpty());
}

void TestVueListeDevis::cetteSemaine_bornesDeLaSemaineCourante()
{
    remplir();
    auto relance = ouvrir(PresetDevis::aRelancer);
    // Quotes to follow up are over a week old: no "This week" there.
    QVERIFY(!relance->boutonCetteSemaine()->isVisibleTo(relance.get()));

    auto vue = ouvrir(PresetDevis::tous);
    stabiliserVue(*vue);
    QVERIFY(vue->boutonCetteSemaine()->isVisibleTo(vue.get()));
    QCOMPARE(vue->boutonCetteSemaine()->text(), AppLocalizations::of().cetteSemaine());
    // A fixed clock makes the week that "This week" picks predictable.
    vue->definirHorloge([] { return QDateTime(QDate(2026, 5, 14), QTime(15, 0)); });
    QTest::mouseClick(vue->boutonCetteSemaine(), Qt::LeftButton);
    // The expected bounds come from the same week helper, using the locale's first day of week.
    const Semaine semaine = semaineDe(QDate(2026, 5, 14), QLocale().firstDayOfWeek());
    QCOMPARE(vue->filtres().depuis, std::optional(semaine.premier));
    QCOMPARE(vue->filtres().jusqua, std::optional(semaine.dernier));
    QCOMPARE(vue->champDepuis()->date(), std::optional(semaine.premier.startOfDay()));
    // The list follows at once.
    QCOMPARE(vue->devisAffiches().size(), 0);
    QTest::mouseClick(vue->boutonReinitialiser(), Qt::LeftButton);
    // Resetting brings back all five quotes.
    QCOMPARE(vue->devisAffiches().size(), 5);
}

QTEST_MAIN(TestVueListeDevis)
#include "tst_vue_liste_devis.moc"

