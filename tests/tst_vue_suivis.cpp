// The four follow-up lists on a real database: what each shows and in which state, the criteria of
// the incomplete records with "Keep the date", the lines following writes, and printing to PDF.
#include "tst_operations_outils.h"

#include "l10n/app_localizations.h"
#include "services/reglages.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/fenetre/notices.h"
#include "vues/suivis/impression_suivis.h"
#include "vues/suivis/liste_suivi.h"
#include "vues/suivis/vue_anniversaires.h"
#include "vues/suivis/vue_fiches_incompletes.h"
#include "vues/suivis/vue_nouveaux_patients.h"
#include "vues/suivis/vue_relance_adresses.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the four follow-up list views against a real SQLite database, with one file per test
// function in a temporary folder. Dialogs and notices are swapped for recording objects that give
// scripted answers. init installs these objects, clears them and ticks all three incomplete-record
// criteria. Each test then builds a view through montrer, which fixes the clock and attaches a
// model tester, and waits with stabiliser until loading is over. Rows are read back as "title |
// subtitle" strings through titres. cleanup destroys the view before the database and unhooks the
// recording objects.
class DialoguesScriptes : public InterfaceDialogues
{
public:
    // Every question asked, in order, so a test can check how many were asked and their title and
    // text.
    QList<Question> posees;
    // Answers handed out front first, one per question; once the list is empty, demander returns a
    // default-constructed answer.
    QList<ReponseQuestion> reponses;
    // Path the save dialog returns; left unset, the save dialog returns no path.
    std::optional<QString> fichier;

    std::optional<QString> choisirFichierAEnregistrer(QWidget *, const QString &, const QString &, const QString &) override
    {
        return fichier;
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
    // Keeps each notice text in order and ignores any attached action.
    void afficher(const QString &texte, std::optional<ActionNotice>) override { textes.append(texte); }
};

// Fixed "now" of 12/02/2025 10:00, which every view gets through montrer, so month filters and
// ages do not depend on the real date.
const QDateTime kMaintenant(QDate(2025, 2, 12), QTime(10, 0));

// An empty model gives an empty list, so comparisons against an empty list need no special case.
QStringList titres(const QAbstractItemModel &m)
{
    QStringList r;
    for (int i = 0; i < m.rowCount(); ++i)
        r.append(m.index(i, 0).data().toString() + QStringLiteral(" | ")
                 + m.index(i, 0).data(liste_suivi::RoleSousTitre).toString());
    return r;
}

} // namespace

class TestVueSuivis : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fiches_sansCritereNiRequetePuisCochees();
    void fiches_garderLaDateDemandeEtRetireLaLigne();
    void anniversaires_duMoisAvecAgeEtImpression();
    void relances_lignesDetailsEtVide();
    void nouveaux_moisEnTeteEtSuiventLesEcritures();

private:
    template <typename Vue>
    Vue *montrer(Vue *vue);
    void stabiliser(VueSuivi &vue);
    qint64 creerDevis(qint64 patient, std::optional<QDateTime> rdv, Centimes montant = 100000,
                      std::optional<qint64> correspondant = std::nullopt,
                      std::optional<QDateTime> rdvCorrespondant = std::nullopt);

    // Shared by every test function; init names each database after its test, so no test sees
    // another's rows.
    QTemporaryDir m_dossier;
    std::unique_ptr<BaseDeDonnees> m_base;
    // Views are built on *m_base, so cleanup destroys this view before the database.
    std::unique_ptr<QWidget> m_vue;
    DialoguesScriptes m_dialogues;
    NoticesNotees m_notices;
};

void TestVueSuivis::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Expected strings in the assertions are English; the French check switches the language and
    // then restores it.
    AppLocalizations::installer(QStringLiteral("en"));
}

void TestVueSuivis::init()
{
    // currentTestFunction gives each test its own fresh database file.
    m_base = std::make_unique<BaseDeDonnees>(m_dossier.filePath(QStringLiteral("%1.sqlite").arg(QTest::currentTestFunction())));
    definirDialogues(&m_dialogues);
    definirNotices(&m_notices);
    // Reassigning clears answers, questions and file left by the previous test, while the
    // installed pointer still targets this same member.
    m_dialogues = {};
    m_notices.textes.clear();
    // All criteria start ticked; a test that needs them off unticks them itself before building
    // its view.
    reglages().definirFichesCritereDateNaissance(true);
    reglages().definirFichesCritereProvenance(true);
    reglages().definirFichesCritereDateAberrante(true);
}

void TestVueSuivis::cleanup()
{
    // Destroyed first because the view holds a reference to the database.
    m_vue.reset();
    m_base.reset();
    definirDialogues(nullptr);
    definirNotices(nullptr);
}

template <typename Vue>
Vue *TestVueSuivis::montrer(Vue *vue)
{
    // Taking ownership also destroys any view shown earlier in the same test.
    m_vue.reset(vue);
    // Set before show, so the first query already uses the fixed date.
    vue->definirHorloge([] { return kMaintenant; });
    // Parented to the view so it goes with it; any breach of the model rules fails the current
    // test.
    new QAbstractItemModelTester(vue->modele(), QAbstractItemModelTester::FailureReportingMode::QtTest, vue);
    vue->resize(1000, 700);
    vue->show();
    return vue;
}

// Waits for database deliveries, then background work on the global pool, then queued results on
// this thread, and finally retries until the view has left the loading state.
void TestVueSuivis::stabiliser(VueSuivi &vue)
{
    ::stabiliser(*m_base);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QTRY_VERIFY(vue.etat() != VueSuivi::Etat::chargement);
}

qint64 TestVueSuivis::creerDevis(qint64 patient, std::optional<QDateTime> rdv, Centimes montant,
                                 std::optional<qint64> correspondant, std::optional<QDateTime> rdvCorrespondant)
{
    TableDevisCompanion d;
    d.patientId = patient;
    d.dateRdv = rdv;
    d.montantDevis = montant;
    d.correspondantId = correspondant;
    d.dateRdvCorrespondant = rdvCorrespondant;
    // attendre blocks until the write finishes and returns the new quote's id.
    return attendre(m_base->creerDevis(d));
}

void TestVueSuivis::fiches_sansCritereNiRequetePuisCochees()
{
    attendre(m_base->creerPatient(QStringLiteral("Martin"), QStringLiteral("Léa")));
    attendre(m_base->creerPatient(QStringLiteral("Abel"), QStringLiteral("Jo"), dateLocale(1980, 1, 2), QString()));
    reglages().definirFichesCritereDateNaissance(false);
    reglages().definirFichesCritereProvenance(false);
    reglages().definirFichesCritereDateAberrante(false);
    auto *vue = montrer(new VueFichesIncompletes(*m_base));
    stabiliser(*vue);
    // With no criterion ticked the view holds no subscription, so no query runs at all.
    QVERIFY(!vue->abonnee());
    QCOMPARE(vue->texteVide(), QStringLiteral("Select at least one criterion to display."));
    QVERIFY(vue->critereNaissance()->isVisible());
    QVERIFY(!vue->critereNaissance()->isChecked());

    // A click saves the setting and the list follows: Martin has no birth date; Abel's empty
    // origin is an origin.
    vue->critereProvenance()->click();
    // The setting is written at the click itself, before any data arrives.
    QVERIFY(reglages().fichesCritereProvenance());
    QVERIFY(vue->abonnee());
    stabiliser(*vue);
    QCOMPARE(titres(*vue->modele()), QStringList{"Martin Léa | Missing source"});
    vue->critereNaissance()->click();
    stabiliser(*vue);
    QCOMPARE(titres(*vue->modele()),
             (QStringList{"Martin Léa | Missing date of birth", "Martin Léa | Missing source"}));
    // The birth-date row comes first and carries the "cake" icon.
    QCOMPARE(vue->modele()->index(0, 0).data(liste_suivi::RoleIcone).toString(), QStringLiteral("cake"));

    // Unticking the last box stops the query again.
    vue->critereNaissance()->click();
    vue->critereProvenance()->click();
    stabiliser(*vue);
    QVERIFY(!vue->abonnee());
    QCOMPARE(vue->etat(), VueSuivi::Etat::vide);
    QCOMPARE(vue->modele()->rowCount(), 0);
}

void TestVueSuivis::fiches_garderLaDateDemandeEtRetireLaLigne()
{
    const qint64 p = attendre(m_base->creerPatient(QStringLiteral("Roux"), QStringLiteral("Ana"), dateLocale(1970, 5, 5),
                                                   QStringLiteral("Internet")));
    // Sixteen plausible 2024 appointment dates, with months cycling 1 to 12 and then 1 to 4; none
    // of them appears in the list.
    for (int i = 0; i < 16; ++i)
        creerDevis(p, dateLocale(2024, 1 + i % 12, 3));
    // Only this 1924 appointment is expected to be flagged.
    const qint64 errone = creerDevis(p, dateLocale(1924, 3, 4, 10));
    auto *vue = montrer(new VueFichesIncompletes(*m_base));
    stabiliser(*vue);
    QCOMPARE(titres(*vue->modele()), QStringList{"Roux Ana | Inconsistent appointment date: 04/03/1924"});
    QCOMPARE(vue->modele()->index(0, 0).data(liste_suivi::RoleBouton).toString(), QStringLiteral("Keep the date"));
    // A click on the button asks; a click elsewhere on the line would open the quote form.
    const QRect bouton = vue->liste()->zoneBouton(0);
    QVERIFY(!bouton.isEmpty());
    // A click at the centre of the button zone must ask exactly one question.
    QTest::mouseClick(vue->liste()->viewport(), Qt::LeftButton, {}, bouton.center());
    QCOMPARE(m_dialogues.posees.size(), 1);
    m_dialogues.posees.clear();

    // Cancelled: nothing written.
    m_dialogues.reponses = {ReponseQuestion{QStringLiteral("annuler"), false}};
    // garderDate is called directly to script the answer; the cancel answer leaves the row and the
    // database untouched.
    vue->garderDate(0);
    QCOMPARE(m_dialogues.posees.size(), 1);
    QCOMPARE(m_dialogues.posees.first().titre, QStringLiteral("Keep this date?"));
    QCOMPARE(m_dialogues.posees.first().texte,
             QStringLiteral("The date 04/03/1924 will be kept and no longer flagged as inconsistent."));
    stabiliser(*vue);
    // A validated flag of 0 means the date was not kept.
    QCOMPARE(entierSql(*m_base, "SELECT date_rdv_validee FROM table_devis WHERE id = " + std::to_string(errone)), 0);
    QCOMPARE(vue->modele()->rowCount(), 1);

    m_dialogues.reponses = {ReponseQuestion{QStringLiteral("garder"), false}};
    vue->garderDate(0);
    // Retried because the write and its notice arrive asynchronously.
    QTRY_COMPARE(m_notices.textes, QStringList{"Date kept"});
    stabiliser(*vue);
    QCOMPARE(entierSql(*m_base, "SELECT date_rdv_validee FROM table_devis WHERE id = " + std::to_string(errone)), 1);
    // Once kept, the only row disappears and the generic empty text shows.
    QCOMPARE(vue->texteVide(), QStringLiteral("No data"));
}

void TestVueSuivis::anniversaires_duMoisAvecAgeEtImpression()
{
    // Birth dates cover a leap day, a child born last February (age 1), another month, and no
    // date; only the two February ones are expected.
    attendre(m_base->creerPatient(QStringLiteral("Bissextile"), QStringLiteral("Eva"), dateLocale(1988, 2, 29)));
    attendre(m_base->creerPatient(QStringLiteral("Zeta"), QStringLiteral("Bob"), dateLocale(2024, 2, 1)));
    attendre(m_base->creerPatient(QStringLiteral("Mars"), QStringLiteral("Max"), dateLocale(1990, 3, 1)));
    attendre(m_base->creerPatient(QStringLiteral("Sans"), QStringLiteral("Date")));
    auto *vue = montrer(new VueAnniversaires(*m_base));
    stabiliser(*vue);
    QCOMPARE(vue->titre(), QStringLiteral("Birthdays this month"));
    // February 2025, a common year: the 29 February birthday is there, after the first.
    QCOMPARE(titres(*vue->modele()),
             (QStringList{"Zeta Bob | Born on 01/02/2024 · 1 year", "Bissextile Eva | Born on 29/02/1988 · 37 years"}));

    const DocumentSuivi doc = vue->documentImpression();
    QCOMPARE(doc.lignes.size(), 2);
    // Print rows have three columns: name, birth date and age.
    QCOMPARE(doc.lignes.at(1), (QStringList{"Bissextile Eva", "29/02/1988", "37 years"}));
    QCOMPARE(doc.compte, QStringLiteral("2 patients"));
    m_dialogues.fichier = m_dossier.filePath(QStringLiteral("anniversaires.pdf"));
    vue->enregistrerPdf();
    QFile pdf(*m_dialogues.fichier);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The file must start with the PDF header bytes.
    QVERIFY(pdf.read(5).startsWith("%PDF"));
    QCOMPARE(m_notices.textes, QStringList{AppLocalizations::of().exportReussi()});

    // Another month: nobody.
    vue->definirHorloge([] { return QDateTime(QDate(2025, 7, 1), QTime(9, 0)); });
    // Hiding and showing again makes the view run its query with the new July clock.
    vue->hide();
    vue->show();
    stabiliser(*vue);
    QCOMPARE(vue->texteVide(), QStringLiteral("No data"));
}

void TestVueSuivis::relances_lignesDetailsEtVide()
{
    auto *vue = montrer(new VueRelanceAdresses(*m_base));
    stabiliser(*vue);
    QCOMPARE(vue->texteVide(), QStringLiteral("No referred patient to follow up for now."));

    const qint64 dr = attendre(m_base->creerCorrespondant(QStringLiteral("Dr Lenoir")));
    const qint64 p = attendre(m_base->creerPatient(QStringLiteral("Roux"), QStringLiteral("Ana")));
    // Last week at the specialist, nothing here since: listed. Tomorrow: not yet.
    creerDevis(p, kMaintenant.addDays(-20), 1000, dr, kMaintenant.addDays(-7));
    // A specialist visit tomorrow is not yet due, so this referral is not listed.
    creerDevis(p, std::nullopt, 1000, dr, kMaintenant.addDays(1));
    const qint64 q = attendre(m_base->creerPatient(QStringLiteral("Abel"), QStringLiteral("Jo")));
    // Appointment in five days (17/02) and no specialist date, shown as "—".
    creerDevis(q, kMaintenant.addDays(5), 1000, dr);
    stabiliser(*vue);
    QCOMPARE(titres(*vue->modele()),
             (QStringList{"Abel Jo | Specialist: Dr Lenoir · Specialist appt.: — · Next appointment: 17/02/2025",
                          "Roux Ana | Specialist: Dr Lenoir · Specialist appt.: 05/02/2025 · Next appointment: —"}));
    QCOMPARE(vue->documentImpression().lignes.first(), (QStringList{"Abel Jo", "Dr Lenoir", "—", "17/02/2025"}));
    // Abel's second referral: one line more, no patient more.
    creerDevis(q, std::nullopt, 1000, dr);
    stabiliser(*vue);
    QCOMPARE(vue->documentImpression().lignes.size(), 3);
    QCOMPARE(vue->documentImpression().compte, QStringLiteral("2 patients"));
    attendre(m_base->supprimerDevis(vue->modele()->ligne(1).devisId));

    // A visit booked after the specialist's: Roux's line goes.
    creerDevis(p, kMaintenant.addDays(3));
    stabiliser(*vue);
    QCOMPARE(vue->modele()->rowCount(), 1);
    QCOMPARE(vue->modele()->ligne(0).patient->id, q);
}

void TestVueSuivis::nouveaux_moisEnTeteEtSuiventLesEcritures()
{
    auto *vue = montrer(new VueNouveauxPatients(*m_base));
    stabiliser(*vue);
    QCOMPARE(vue->texteVide(), QStringLiteral("No data"));

    const qint64 p = attendre(m_base->creerPatient(QStringLiteral("Roux"), QStringLiteral("Ana")));
    // 150049 centimes is displayed as 1 500 € and 20000 as 200 €; rows come newest month first.
    creerDevis(p, dateLocale(2024, 3, 10), 150049);
    creerDevis(p, dateLocale(2024, 5, 2), 20000);
    stabiliser(*vue);
    const auto rangee = [vue](int r) {
        QStringList cellules;
        for (int c = 0; c < ModeleNouveaux::nombre; ++c)
            cellules.append(vue->modele()->index(r, c).data().toString());
        return cellules;
    };
    QCOMPARE(vue->modele()->rowCount(), 2);
    // A no-break space separates the amount from €, and a narrow no-break space groups thousands
    // in 1 500.
    const QString euro = QStringLiteral("\u00a0€");
    QCOMPARE(rangee(0), (QStringList{"May 2024", "0", "1", "200" + euro, "0" + euro}));
    QCOMPARE(rangee(1), (QStringList{"March 2024", "1", "1", "1\u202f500" + euro, "0" + euro}));

    // French month names take a capital.
    AppLocalizations::installer(QStringLiteral("fr"));
    QCOMPARE(vue->modele()->index(1, 0).data().toString(), QStringLiteral("Mars 2024"));
    AppLocalizations::installer(QStringLiteral("en"));
}

QTEST_MAIN(TestVueSuivis)
#include "tst_vue_suivis.moc"
