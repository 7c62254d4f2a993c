// The quote form and its procedure picker: statuses and their validations, what one save writes
// and in which order, failures that write nothing, patients and referrers typed in place.
#include "tst_operations_outils.h"

#include "l10n/app_localizations.h"
#include "modeles/actes.h"
#include "services/format.h"
#include "vues/communs/champ_date.h"
#include "vues/communs/champ_provenance.h"
#include "vues/devis/champ_actes.h"
#include "vues/devis/elements_formulaire.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/devis/selecteur_actes.h"
#include "vues/devis/selecteur_correspondant.h"
#include "vues/devis/selecteur_patient.h"
#include "vues/fenetre/notices.h"
#include "vues/theme/theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <QtTest>

#include <memory>

// These declarations let the two types be used as data columns through QTest::addColumn and
// QFETCH.
Q_DECLARE_METATYPE(StatutDevis)
Q_DECLARE_METATYPE(std::optional<Centimes>)

namespace {

// Notices are kept in the order they are shown, instead of being displayed. The optional action is
// ignored.
class NoticesRetenues : public InterfaceNotices
{
public:
    // initTestCase installs this sink, and init empties the list, so each test sees only its own
    // notices.
    QStringList textes;
    void afficher(const QString &texte, std::optional<ActionNotice>) override { textes.append(texte); }
};

// Runs `action` once the next modal loop is running.
void pendantLaBoucle(std::function<void()> action)
{
    // With a 0 ms delay, the action waits in the event queue. It must be queued before the call
    // that opens a modal dialog, and it then runs inside that dialog's loop.
    QTimer::singleShot(0, std::move(action));
}

// Each insert or update of the three tables adds its digit (1 patients, 2 referrers, 3 quotes):
// 123 reads "patient, referrer, quote".
void journaliserEcritures(BaseDeDonnees &base)
{
    // SQLite keeps TEMP objects for this connection only, so the real tables are not changed.
    // Because n is the INTEGER PRIMARY KEY, it rises with each insert and records the order of
    // writes.
    executerSql(base, "CREATE TEMP TABLE journal (n INTEGER PRIMARY KEY, code INTEGER)");
    const std::pair<const char *, int> tables[] = {
        {"table_patients", 1}, {"table_correspondants", 2}, {"table_devis", 3}};
    for (const auto &[table, code] : tables) {
        for (const char *genre : {"INSERT", "UPDATE"}) {
            // Six triggers are created, one for each pair of table and kind, for example
            // j_table_patientsINSERT.
            executerSql(base, std::string("CREATE TEMP TRIGGER j_") + table + genre + " AFTER " + genre + " ON " +
                                  table + " BEGIN INSERT INTO journal (code) VALUES (" + std::to_string(code) +
                                  "); END");
        }
    }
}

qint64 journal(BaseDeDonnees &base)
{
    // group_concat with an empty separator joins the codes in journal order, so 1, 2, 3 becomes
    // "123" and then 123. An empty journal gives NULL, which COALESCE turns into 0.
    return entierSql(base, "SELECT COALESCE(CAST(group_concat(code, '') AS INTEGER), 0) "
                           "FROM (SELECT code FROM journal ORDER BY n)");
}

void choisirStatut(FormulaireDevis &f, StatutDevis statut)
{
    QComboBox *liste = f.listeStatut();
    liste->setFocus();
    // Home goes to the first entry, then one Down is sent for each step of the enum value. This
    // works only if the list is in the same order as StatutDevis, starting at 0. The QCOMPARE
    // checks that the form follows.
    QTest::keyClick(liste, Qt::Key_Home);
    for (int i = 0; i < int(statut); ++i)
        QTest::keyClick(liste, Qt::Key_Down);
    QCOMPARE(f.statut(), statut);
}

// Typed key by key, accented letters included.
void taper(QWidget *champ, const QString &texte)
{
    // Each character is sent as the text of a key event with no key code. Characters like "é"
    // reach the widget as typed input, and the widget's own edit handling runs.
    for (QChar c : texte)
        QTest::sendKeyEvent(QTest::Click, champ, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void saisir(QLineEdit *champ, const QString &texte)
{
    // The field is emptied with Select All and Backspace key events rather than setText, so the
    // same handlers run as for a user. An empty texte leaves the field empty.
    champ->setFocus();
    champ->selectAll();
    QTest::keyClick(champ, Qt::Key_Backspace);
    taper(champ, texte);
}

} // namespace

class TestFormulaireDevis : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void statuts_data();
    void statuts();
    void ouverture_data();
    void ouverture();
    void nouveauPatient_ecritPatientCorrespondantPuisDevis();
    void echec_data();
    void echec();
    void correspondant_data();
    void correspondant();
    void origineNonRenseignee_effaceCelleDuPatient();
    void selectionPatient_suggestionsEtCreation();
    void patientSansSelection_champRequis();
    void actes_puces_retirerEtSelecteur();
    void selecteur_ligneAjout_data();
    void selecteur_ligneAjout();
    void selecteur_ajouterDepuisLaRecherche();
    void selecteur_cochesListeesEtComptees_sansSuppression();
    void selecteur_echecsDuCatalogue_signales();
    void ordreTabulation_suitLesChamps();
    void listeStatut_montreTousLesStatuts();

private:
    // A form on the window, its lists loaded.
    std::unique_ptr<FormulaireDevis> ouvrir(std::optional<Devis> devis = std::nullopt,
                                            std::optional<qint64> patient = std::nullopt);
    bool enregistrer(FormulaireDevis &f);

    // The directory lasts for the whole run, and each test opens its own numbered file inside it.
    QTemporaryDir m_dossier;
    std::unique_ptr<BaseDeDonnees> m_base;
    std::unique_ptr<QWidget> m_fenetre;
    NoticesRetenues m_notices;
    // Ids of the two patients the tests pick by id. MARCHAND's id is not kept.
    qint64 m_martin = 0;
    qint64 m_emile = 0;
};

void TestFormulaireDevis::initTestCase()
{
    // Standard locations are redirected to test directories, so the user's real data locations are
    // not used.
    QStandardPaths::setTestModeEnabled(true);
    // A British English default locale. Amounts are still expected with French separators, as
    // tst_format checks in six languages.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Theme::appliquer(*qApp);
    AppLocalizations::installer(QStringLiteral("en"));
    // Every notice from the code under test lands in m_notices, for every test.
    definirNotices(&m_notices);
}

void TestFormulaireDevis::init()
{
    // The static counter names a new file for each test (base1.sqlite, base2.sqlite, …), so no
    // test inherits another test's rows.
    static int numero = 0;
    m_base = std::make_unique<BaseDeDonnees>(m_dossier.filePath(QStringLiteral("base%1.sqlite").arg(++numero)));
    // Three patients: MARTIN with provenance "doctolib", ÉMERY with none, MARCHAND with "inconnu".
    // Tests that count rows in table_patients start from 3.
    m_martin = attendre(m_base->creerPatient(QStringLiteral("MARTIN"), QStringLiteral("Luc"), std::nullopt,
                                             QStringLiteral("doctolib")));
    m_emile = attendre(m_base->creerPatient(QStringLiteral("ÉMERY"), QStringLiteral("Émile")));
    attendre(m_base->creerPatient(QStringLiteral("MARCHAND"), QStringLiteral("Ana"), std::nullopt,
                                  QStringLiteral("inconnu")));
    m_fenetre = std::make_unique<QWidget>();
    m_fenetre->resize(1000, 1400);
    m_fenetre->show();
    // Focus and key events reach the widgets only once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_fenetre.get()));
    m_notices.textes.clear();
}

void TestFormulaireDevis::cleanup()
{
    // The window goes first, then the base the forms were built on.
    m_fenetre.reset();
    m_base.reset();
}

std::unique_ptr<FormulaireDevis> TestFormulaireDevis::ouvrir(std::optional<Devis> devis, std::optional<qint64> patient)
{
    // A quote means edit mode. A patient id means a new quote for that patient, and with neither
    // the patient is chosen in the form. open() does not block, so the test keeps control.
    auto f = std::make_unique<FormulaireDevis>(*m_base, devis, patient, m_fenetre.get());
    f->open();
    // The check is wrapped in a void lambda because QTRY_VERIFY returns from the enclosing
    // function on failure, which this unique_ptr-returning method could not do. It waits until the
    // lists have loaded.
    [&] { QTRY_VERIFY(!f->chargement()); }();
    return f;
}

bool TestFormulaireDevis::enregistrer(FormulaireDevis &f)
{
    // The result is read only after Save is enabled again.
    QTest::mouseClick(f.boutonEnregistrer(), Qt::LeftButton);
    // Save stays disabled while the write runs; a refused form never disables it.
    if (!QTest::qWaitFor([&] { return f.boutonEnregistrer()->isEnabled(); }))
        return false;
    // A form that closed with Accepted reports true. A form still open, whether it refused or
    // failed, reports false.
    return f.result() == QDialog::Accepted;
}

// Reads the patient's quotes through the same observer the views use. The subscription a lasts
// until the return, and value(0) gives a default Devis when the list is empty.
Devis seulDevisDe(BaseDeDonnees &base, qint64 patient)
{
    Recepteur<QList<Devis>> r;
    Abonnement a = base.observerDevisDuPatient(patient, r.rappel());
    stabiliser(base);
    // The void lambda has the same reason as in ouvrir: QTRY_VERIFY must return from a void
    // function.
    [&] { QTRY_VERIFY(!r.recus.isEmpty()); }();
    return r.dernier().value(0);
}

// Columns: the status, the amount and partial amount typed, the expected error under the partial
// field, and the accepted amount expected in the record.
void TestFormulaireDevis::statuts_data()
{
    const AppLocalizations &l = AppLocalizations::of();
    QTest::addColumn<StatutDevis>("statut");
    QTest::addColumn<QString>("montant");
    QTest::addColumn<QString>("partiel");
    QTest::addColumn<QString>("erreur");
    QTest::addColumn<std::optional<Centimes>>("accepte");

    const std::optional<Centimes> aucun;
    QTest::newRow("en attente") << StatutDevis::enAttente << "5000" << "" << "" << aucun;
    QTest::newRow("accepté en totalité") << StatutDevis::accepte << "5000,5" << "" << ""
                                         << std::optional<Centimes>(500050);
    QTest::newRow("accepté, montant illisible") << StatutDevis::accepte << "" << "" << ""
                                                << std::optional<Centimes>(0);
    QTest::newRow("partiel") << StatutDevis::partiel << "5000" << "4000" << ""
                             << std::optional<Centimes>(400000);
    // One cent is the smallest partial amount that passes.
    QTest::newRow("partiel, un centime") << StatutDevis::partiel << "5000" << "0,01" << ""
                                         << std::optional<Centimes>(1);
    // A partial amount must be strictly below the quote. The message quotes the formatted quote
    // amount, 5 000,00 € here.
    QTest::newRow("partiel égal au devis") << StatutDevis::partiel << "5000" << "5000"
                                           << l.montantPartielInferieur(formaterCentimes(500000)) << aucun;
    QTest::newRow("partiel au-dessus") << StatutDevis::partiel << "5000" << "6000,5"
                                       << l.montantPartielInferieur(formaterCentimes(500000)) << aucun;
    // With no quote amount, the bound in the message is 0 €.
    QTest::newRow("partiel sans devis") << StatutDevis::partiel << "" << "10"
                                        << l.montantPartielInferieur(formaterCentimes(0)) << aucun;
    // An empty partial amount or a zero one gets the "must be positive" message, not the "must be
    // lower" one.
    QTest::newRow("partiel vide") << StatutDevis::partiel << "5000" << "" << l.montantPartielPositif() << aucun;
    QTest::newRow("partiel nul") << StatutDevis::partiel << "5000" << "0" << l.montantPartielPositif() << aucun;
    // Refused stores 0 as the accepted amount, which is not the same as pending, which stores
    // none.
    QTest::newRow("refusé") << StatutDevis::refuse << "5000" << "" << "" << std::optional<Centimes>(0);
}

// Each status shows its fields, validates as it must, and stores its accepted amount and date.
void TestFormulaireDevis::statuts()
{
    QFETCH(StatutDevis, statut);
    QFETCH(QString, montant);
    QFETCH(QString, partiel);
    QFETCH(QString, erreur);
    QFETCH(std::optional<Centimes>, accepte);

    auto f = ouvrir(std::nullopt, m_martin);
    // The amount is typed first, so the accepted field shown for the accepted status can repeat
    // it.
    saisir(f->champMontant(), montant);
    const QDateTime accord = dateLocale(2025, 3, 12);
    // A date chosen under another status is dropped when the quote goes back to pending.
    choisirStatut(*f, StatutDevis::refuse);
    f->champDateAccord()->choisir(accord.date());
    choisirStatut(*f, statut);

    // isVisibleTo is checked against the form, so the result does not depend on whether the window
    // is on screen.
    QCOMPARE(f->champMontantTotal()->isVisibleTo(f.get()), statut == StatutDevis::accepte);
    QCOMPARE(f->champMontantPartiel()->isVisibleTo(f.get()), statut == StatutDevis::partiel);
    QCOMPARE(f->champDateAccord()->isVisibleTo(f.get()), statut != StatutDevis::enAttente);
    if (statut == StatutDevis::accepte)
        // With its cents: 5 000,50 is not rounded to 5 001.
        QCOMPARE(f->champMontantTotal()->text(), formaterCentimes(parserMontantEnCentimes(montant).value_or(0)));
    if (statut == StatutDevis::partiel) {
        // Choosing partial moves focus straight into the partial amount field.
        QVERIFY(f->champMontantPartiel()->edition()->hasFocus());
        saisir(f->champMontantPartiel()->edition(), partiel);
    }

    const bool enregistre = enregistrer(*f);
    QCOMPARE(enregistre, erreur.isEmpty());
    // The error text is compared even on success, when it must be empty.
    QCOMPARE(f->champMontantPartiel()->erreur(), erreur);
    if (!enregistre) {
        QVERIFY(f->isVisible());
        // A refused save writes no quote at all.
        QCOMPARE(compter(*m_base, "table_devis"), 0);
        // The message follows the amounts as they are corrected.
        saisir(f->champMontant(), QStringLiteral("5000"));
        saisir(f->champMontantPartiel()->edition(), QStringLiteral("1"));
        // Typing valid amounts clears the message at once, without another save.
        QCOMPARE(f->champMontantPartiel()->erreur(), QString());
        return;
    }
    const Devis d = seulDevisDe(*m_base, m_martin);
    // The stored quote amount is the parsed text, or 0 when it cannot be read.
    QCOMPARE(d.montantDevis, parserMontantEnCentimes(montant).value_or(0));
    QCOMPARE(d.montantAccepte, accepte);
    // Pending stores no agreement date. Any other status stores the date picked earlier under
    // refuse.
    QCOMPARE(d.dateAccord, statut == StatutDevis::enAttente ? std::nullopt : std::optional(accord));
    // The status is read back from the record. Accepted with an accepted amount of 0 comes back as
    // refused, as in the row "accepté, montant illisible".
    QCOMPARE(::statut(d), statut == StatutDevis::accepte && accepte == 0 ? StatutDevis::refuse : statut);
}

void TestFormulaireDevis::ouverture_data()
{
    QTest::addColumn<qint64>("montantDevis");
    QTest::addColumn<std::optional<Centimes>>("accepteStocke");
    QTest::addColumn<StatutDevis>("statut");
    QTest::addColumn<QString>("texteMontant");
    QTest::addColumn<QString>("textePartiel");
    // After saving unchanged: the accepted amount stored, or none when the save is refused.
    QTest::addColumn<std::optional<Centimes>>("accepteApres");
    QTest::addColumn<bool>("refuse");

    // The stored accepted amount is set directly in the record, not through the form. 400000 out
    // of 500000 opens as partial, with "4 000,00" in the partial field.
    QTest::newRow("partiel") << qint64(500000) << std::optional<Centimes>(400000) << StatutDevis::partiel
                             << "5 000,00" << "4 000,00" << std::optional<Centimes>(400000) << false;
    // The minus sign stays: the amount is shown and refused as it is, never turned positive.
    QTest::newRow("accepté négatif") << qint64(500000) << std::optional<Centimes>(-4000) << StatutDevis::partiel
                                     << "5 000,00" << "-40,00" << std::optional<Centimes>(-4000) << true;
    // A negative quote amount with no accepted amount opens as pending, showing "-500,00", and
    // saves unchanged.
    QTest::newRow("devis négatif") << qint64(-50000) << std::optional<Centimes>() << StatutDevis::enAttente
                                   << "-500,00" << "" << std::optional<Centimes>() << false;
    // An accepted amount of 0 opens as refused.
    QTest::newRow("zéro refusé") << qint64(0) << std::optional<Centimes>(0) << StatutDevis::refuse << "0,00" << ""
                                 << std::optional<Centimes>(0) << false;
    // Accepted in full stores the quote amount itself.
    QTest::newRow("accepté au-delà") << qint64(500000) << std::optional<Centimes>(600000) << StatutDevis::accepte
                                     << "5 000,00" << "" << std::optional<Centimes>(500000) << false;
}

// An edited quote fills the form from its record, and saving it unchanged keeps it.
void TestFormulaireDevis::ouverture()
{
    QFETCH(qint64, montantDevis);
    QFETCH(std::optional<Centimes>, accepteStocke);
    QFETCH(StatutDevis, statut);
    QFETCH(QString, texteMontant);
    QFETCH(QString, textePartiel);
    QFETCH(std::optional<Centimes>, accepteApres);
    QFETCH(bool, refuse);

    // A referrer is created so the record can point to one.
    const qint64 correspondant = attendre(m_base->creerCorrespondant(QStringLiteral("Dr Petit")));
    TableDevisCompanion c;
    c.patientId = m_martin;
    c.montantDevis = montantDevis;
    c.montantAccepte = accepteStocke;
    // The list has a duplicate and is out of order. The form shows it deduplicated and sorted, and
    // a successful save writes that cleaned list back.
    c.actes = QStringLiteral("Implant;Composite;Implant");
    c.tempsEstimeMin = 0;
    c.correspondantId = std::optional<qint64>(correspondant);
    c.commentaires = QStringLiteral("à rappeler");
    c.dateRdv = std::optional(dateLocale(2025, 2, 1));
    attendre(m_base->creerDevis(c));
    const Devis avant = seulDevisDe(*m_base, m_martin);

    auto f = ouvrir(avant);
    const AppLocalizations &l = AppLocalizations::of();
    QCOMPARE(f->windowTitle(), l.modifierDevis());
    // When a quote is edited, its patient cannot be changed. The fixed field shows the family
    // name, then the given name.
    QCOMPARE(f->selecteurPatient()->mode(), SelecteurPatient::Mode::fixe);
    QCOMPARE(f->selecteurPatient()->champFixe()->text(), QStringLiteral("MARTIN Luc"));
    // The provenance comes from the patient's record ("doctolib"), not from the quote.
    QCOMPARE(f->champProvenance()->valeur(), std::optional(Provenance::doctolib));
    QCOMPARE(f->statut(), statut);
    QCOMPARE(f->champMontant()->text(), texteMontant);
    QCOMPARE(f->champMontantPartiel()->texte(), textePartiel);
    QCOMPARE(f->champCout()->text(), QString());
    QCOMPARE(f->champTemps()->text(), QString());
    QCOMPARE(f->champActes()->actes(), QStringList({"Composite", "Implant"}));
    QCOMPARE(f->selecteurCorrespondant()->liste()->currentText(), QStringLiteral("Dr Petit"));
    QCOMPARE(f->champCommentaires()->toPlainText(), QStringLiteral("à rappeler"));

    // Only the row with a negative accepted amount is refused, with the "must be positive"
    // message.
    QCOMPARE(enregistrer(*f), !refuse);
    if (refuse)
        QCOMPARE(f->champMontantPartiel()->erreur(), l.montantPartielPositif());
    const Devis apres = seulDevisDe(*m_base, m_martin);
    QCOMPARE(compter(*m_base, "table_devis"), 1);
    QCOMPARE(apres.montantDevis, montantDevis);
    // When the save is refused, the stored amount and the procedures keep their earlier values.
    QCOMPARE(apres.montantAccepte, refuse ? accepteStocke : accepteApres);
    QCOMPARE(apres.correspondantId, std::optional(correspondant));
    // The appointment date survives an unchanged round trip through the form.
    QCOMPARE(apres.dateRdv, avant.dateRdv);
    QCOMPARE(apres.actes, QString::fromUtf8(refuse ? "Implant;Composite;Implant" : "Composite;Implant"));
}

void TestFormulaireDevis::nouveauPatient_ecritPatientCorrespondantPuisDevis()
{
    auto f = ouvrir();
    QCOMPARE(f->windowTitle(), AppLocalizations::of().nouveauDevis());
    SelecteurPatient *p = f->selecteurPatient();
    QCOMPARE(p->mode(), SelecteurPatient::Mode::selection);
    QTest::mouseClick(p->boutonNouveauPatient(), Qt::LeftButton);
    QCOMPARE(p->mode(), SelecteurPatient::Mode::nouveau);
    QVERIFY(p->champNom()->isVisibleTo(f.get()));
    QVERIFY(!p->champRecherche()->isVisibleTo(f.get()));
    saisir(p->champNom()->edition(), QStringLiteral("  DURAND "));
    saisir(p->champPrenom()->edition(), QStringLiteral("Léa"));
    // The birth date picker opens on the default birth date, 18 years before today.
    QCOMPARE(p->champNaissance()->jourOuverture(), dateDefautNaissance().date());
    p->champNaissance()->choisir(QDate(1990, 4, 2));
    f->champProvenance()->definirValeur(Provenance::internet);
    QTest::mouseClick(f->selecteurCorrespondant()->boutonNouveau(), Qt::LeftButton);
    // Clicking New gives focus to the referrer name field, so taper needs no setFocus.
    QVERIFY(f->selecteurCorrespondant()->champNom()->edition()->hasFocus());
    taper(f->selecteurCorrespondant()->champNom()->edition(), QStringLiteral(" Dr Morel "));
    saisir(f->champMontant(), QStringLiteral("1200"));
    saisir(f->champCout(), QStringLiteral("300"));
    saisir(f->champTemps(), QStringLiteral("90"));
    f->champDateRdv()->choisir(QDate(2025, 5, 6));
    f->champDateRdvCorrespondant()->choisir(QDate(2025, 6, 7));
    f->champCommentaires()->setPlainText(QStringLiteral("  suivi  "));
    // The triggers go in only after the form is filled, so the journal logs only what the save
    // writes.
    journaliserEcritures(*m_base);

    QVERIFY(enregistrer(*f));
    // 123 means one insert each: patient, then referrer, then quote, with no updates. Any extra
    // write would add a digit.
    QCOMPARE(journal(*m_base), 123);
    const QList<Patient> patients = attendre(m_base->listerPatients());
    // The three patients from init plus DURAND. The test expects DURAND first in listerPatients'
    // order.
    QCOMPARE(patients.size(), 4);
    const Patient &nouveau = patients.at(0);
    QCOMPARE(nouveau.nom, QStringLiteral("DURAND"));
    QCOMPARE(nouveau.prenom, QStringLiteral("Léa"));
    QCOMPARE(nouveau.dateNaissance, std::optional(dateLocale(1990, 4, 2)));
    // The chosen provenance is stored as its text, "internet".
    QCOMPARE(nouveau.provenance, std::optional(QStringLiteral("internet")));
    const QList<Correspondant> correspondants = attendre(m_base->listerCorrespondants());
    QCOMPARE(correspondants.size(), 1);
    QCOMPARE(correspondants.at(0).nom, QStringLiteral("Dr Morel"));

    const Devis d = seulDevisDe(*m_base, nouveau.id);
    QCOMPARE(d.patientId, nouveau.id);
    QCOMPARE(d.correspondantId, std::optional(correspondants.at(0).id));
    // Euros typed become cents: 1200 is 120000 and 300 is 30000. The time, 90, is stored as given.
    QCOMPARE(d.montantDevis, 120000);
    QCOMPARE(d.coutElements, 30000);
    QCOMPARE(d.tempsEstimeMin, 90);
    QCOMPARE(d.dateRdv, std::optional(dateLocale(2025, 5, 6)));
    QCOMPARE(d.dateRdvCorrespondant, std::optional(dateLocale(2025, 6, 7)));
    // A new pending quote has no accepted amount. An empty procedure list is stored as an empty
    // string, and the comment is stored trimmed.
    QCOMPARE(d.montantAccepte, std::nullopt);
    QCOMPARE(d.actes, QString());
    QCOMPARE(d.commentaires, QStringLiteral("suivi"));
    QVERIFY(!d.dateRdvValidee);
}

void TestFormulaireDevis::echec_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("colonne");
    QTest::addColumn<QString>("valeur");
    // Each row makes one of the three inserts fail: the insert into that table whose column holds
    // that value.
    QTest::newRow("patient") << "table_patients" << "nom" << "DURAND";
    QTest::newRow("correspondant") << "table_correspondants" << "nom" << "Dr Morel";
    // The quote row matches on empty comments, which this form leaves empty.
    QTest::newRow("devis") << "table_devis" << "commentaires" << "";
}

// A write that fails leaves nothing behind, says so, and keeps the form for another try.
void TestFormulaireDevis::echec()
{
    QFETCH(QString, table);
    QFETCH(QString, colonne);
    QFETCH(QString, valeur);
    auto f = ouvrir();
    QTest::mouseClick(f->selecteurPatient()->boutonNouveauPatient(), Qt::LeftButton);
    saisir(f->selecteurPatient()->champNom()->edition(), QStringLiteral("DURAND"));
    saisir(f->selecteurPatient()->champPrenom()->edition(), QStringLiteral("Léa"));
    QTest::mouseClick(f->selecteurCorrespondant()->boutonNouveau(), Qt::LeftButton);
    taper(f->selecteurCorrespondant()->champNom()->edition(), QStringLiteral("Dr Morel"));
    saisir(f->champMontant(), QStringLiteral("1200"));
    fairEchouerInsertion(*m_base, table.toUtf8().constData(), colonne.toUtf8().constData(),
                         valeur.toUtf8().constData());

    QVERIFY(!enregistrer(*f));
    // The failure is reported exactly once, with the save-failed text.
    QCOMPARE(m_notices.textes, QStringList{AppLocalizations::of().enregistrementEchec()});
    QVERIFY(f->isVisible());
    // The counts are back to where they started: 3 patients, 0 referrers, 0 quotes. The patient
    // and referrer written before a failing quote are not left behind.
    QCOMPARE(compter(*m_base, "table_patients"), 3);
    QCOMPARE(compter(*m_base, "table_correspondants"), 0);
    QCOMPARE(compter(*m_base, "table_devis"), 0);

    // Once the trigger is dropped, the same form saves again. Each table gains exactly one row, so
    // the failed attempt leaves no duplicate.
    executerSql(*m_base, "DROP TRIGGER echec");
    QVERIFY(enregistrer(*f));
    QCOMPARE(compter(*m_base, "table_patients"), 4);
    QCOMPARE(compter(*m_base, "table_correspondants"), 1);
    QCOMPARE(compter(*m_base, "table_devis"), 1);
}

void TestFormulaireDevis::correspondant_data()
{
    // nombre is the number of referrers in the base after the save, counting the Dr Petit created
    // by the test.
    QTest::addColumn<int>("geste");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<int>("nombre");
    // 0: chosen from the list; 1: new with a name; 2: chosen, then a new one named; 3: back to the list.
    QTest::newRow("choisi dans la liste") << 0 << "" << "Dr Petit" << 1;
    // A blank new name creates nobody and links nobody.
    QTest::newRow("nouveau, nom blanc") << 1 << "   " << "" << 1;
    // A new name that matches an existing referrer once trimmed reuses that referrer instead of
    // adding a second one.
    QTest::newRow("nouveau, nom existant") << 1 << " Dr Petit " << "Dr Petit" << 1;
    // A new name typed after a choice from the list wins over that choice.
    QTest::newRow("nouveau après un choix") << 2 << "Dr Morel" << "Dr Morel" << 2;
    // Going back to the list drops the typed name and selects nothing.
    QTest::newRow("retour à la liste") << 3 << "Dr Morel" << "" << 1;
}

void TestFormulaireDevis::correspondant()
{
    QFETCH(int, geste);
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    QFETCH(int, nombre);
    attendre(m_base->creerCorrespondant(QStringLiteral("Dr Petit")));
    auto f = ouvrir(std::nullopt, m_martin);
    SelecteurCorrespondant *s = f->selecteurCorrespondant();
    QComboBox *liste = s->liste();
    // Row 0 is the "choose a referrer" placeholder and row 1 is Dr Petit, hence two rows.
    QCOMPARE(liste->itemText(0), AppLocalizations::of().choisirCorrespondant());
    QCOMPARE(liste->count(), 2);
    if (geste == 0 || geste == 2) {
        liste->setFocus();
        // One Down from the placeholder selects Dr Petit.
        QTest::keyClick(liste, Qt::Key_Down);
        QCOMPARE(liste->currentText(), QStringLiteral("Dr Petit"));
    }
    if (geste >= 1) {
        QTest::mouseClick(s->boutonNouveau(), Qt::LeftButton);
        taper(s->champNom()->edition(), nom);
    }
    if (geste == 3) {
        QTest::mouseClick(s->boutonRetour(), Qt::LeftButton);
        QVERIFY(liste->isVisibleTo(f.get()));
        // Back in the list, the placeholder is selected again.
        QCOMPARE(liste->currentIndex(), 0);
    }
    QVERIFY(enregistrer(*f));
    const Devis d = seulDevisDe(*m_base, m_martin);
    const QList<Correspondant> tous = attendre(m_base->listerCorrespondants());
    QCOMPARE(tous.size(), nombre);
    if (attendu.isEmpty()) {
        QCOMPARE(d.correspondantId, std::nullopt);
    } else {
        QVERIFY(d.correspondantId);
        // The referrer is found by id, so the test does not rely on the order of the list.
        auto trouve = std::find_if(tous.cbegin(), tous.cend(), [&](const Correspondant &c) { return c.id == *d.correspondantId; });
        QVERIFY(trouve != tous.cend());
        QCOMPARE(trouve->nom, attendu);
    }
}

void TestFormulaireDevis::origineNonRenseignee_effaceCelleDuPatient()
{
    auto f = ouvrir(std::nullopt, m_martin);
    QCOMPARE(f->champProvenance()->valeur(), std::optional(Provenance::doctolib));
    ChampProvenance *origine = f->champProvenance();
    origine->liste()->setFocus();
    // Home selects the first entry, which has no provenance.
    QTest::keyClick(origine->liste(), Qt::Key_Home);
    QCOMPARE(origine->valeur(), std::nullopt);
    QVERIFY(enregistrer(*f));
    const QList<Patient> patients = attendre(m_base->listerPatients());
    auto martin = std::find_if(patients.cbegin(), patients.cend(), [&](const Patient &p) { return p.id == m_martin; });
    // Saving the quote also clears the provenance of the chosen patient.
    QCOMPARE(martin->provenance, std::nullopt);
}

void TestFormulaireDevis::selectionPatient_suggestionsEtCreation()
{
    auto f = ouvrir();
    SelecteurPatient *p = f->selecteurPatient();
    QLineEdit *recherche = p->champRecherche();
    recherche->setFocus();
    // The start of a family or given name, accents and case aside; the loaded order.
    taper(recherche, QStringLiteral("e"));
    // "e" matches only ÉMERY: the accent is ignored, and MARTIN Luc and MARCHAND Ana start with
    // neither e nor É.
    QCOMPARE(p->suggestions().size(), 1);
    QCOMPARE(p->suggestions().at(0).id, m_emile);
    // The leading space is trimmed from the search. Both MAR patients match, in the order they
    // were loaded.
    saisir(recherche, QStringLiteral(" MAR"));
    QCOMPARE(p->recherche(), QStringLiteral("MAR"));
    const QList<Patient> suggeres = p->suggestions();
    QCOMPARE(suggeres.size(), 2);
    QCOMPARE(suggeres.at(0).nom, QStringLiteral("MARCHAND"));
    QCOMPARE(suggeres.at(1).nom, QStringLiteral("MARTIN"));
    QAbstractItemView *popup = p->completeur()->popup();
    QTRY_VERIFY(popup->isVisible());
    // The popup is as wide as the search field and at most 260 pixels tall.
    QCOMPARE(popup->width(), recherche->width());
    QVERIFY(popup->height() <= 260);
    // There are matches, so no offer to create a patient appears.
    QVERIFY(!p->propositionCreationVisible());

    // The second suggestion, chosen with the keyboard.
    QTest::keyClick(popup, Qt::Key_Down);
    // The first Down highlighted MARCHAND, and this one moves to MARTIN, which Return then picks.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(p->patientChoisi(), std::optional(m_martin));
    QCOMPARE(recherche->text(), QStringLiteral("MARTIN Luc"));
    // After a pick, the field shows the patient's full name and the search text is empty.
    QCOMPARE(p->recherche(), QString());
    // The patient's provenance fills the form.
    QCOMPARE(f->champProvenance()->valeur(), std::optional(Provenance::doctolib));

    // Editing without emptying keeps the patient; emptying drops it.
    recherche->setFocus();
    // Removing one letter from "MARTIN Luc" still leaves the patient chosen.
    QTest::keyClick(recherche, Qt::Key_Backspace);
    QCOMPARE(p->patientChoisi(), std::optional(m_martin));
    recherche->selectAll();
    QTest::keyClick(recherche, Qt::Key_Backspace);
    QCOMPARE(p->patientChoisi(), std::nullopt);

    // Nobody matches: the offer to create that patient, the name in capitals.
    taper(recherche, QStringLiteral("zoé"));
    // "zoé" matches nobody, so the offer to create appears, with a message quoting the search.
    QVERIFY(p->propositionCreationVisible());
    QCOMPARE(p->messageRecherche()->text(), AppLocalizations::of().aucunPatientTrouve(QStringLiteral("zoé")));
    QTest::mouseClick(p->boutonCreerCePatient(), Qt::LeftButton);
    QCOMPARE(p->mode(), SelecteurPatient::Mode::nouveau);
    // The search becomes the new family name, in capitals. The given name is left empty, and the
    // provenance and birth date start blank.
    QCOMPARE(p->champNom()->texte(), QStringLiteral("ZOÉ"));
    QCOMPARE(p->champPrenom()->texte(), QString());
    QCOMPARE(f->champProvenance()->valeur(), std::nullopt);
    QCOMPARE(p->naissanceNouveau(), std::nullopt);

    // Blank names are refused in place.
    saisir(p->champNom()->edition(), QStringLiteral("  "));
    // A blank family name and an empty given name are both marked as required, and focus goes to
    // the first of them, the family name.
    QVERIFY(!enregistrer(*f));
    QCOMPARE(p->champNom()->erreur(), AppLocalizations::of().champRequis());
    QCOMPARE(p->champPrenom()->erreur(), AppLocalizations::of().champRequis());
    QVERIFY(p->champNom()->edition()->hasFocus());

    // Back to the search: nothing selected.
    QTest::mouseClick(p->boutonRetourSelection(), Qt::LeftButton);
    // Going back to the search drops the new patient's details, and nothing has been written.
    QCOMPARE(p->mode(), SelecteurPatient::Mode::selection);
    QCOMPARE(recherche->text(), QString());
    QCOMPARE(compter(*m_base, "table_devis"), 0);
}

void TestFormulaireDevis::patientSansSelection_champRequis()
{
    auto f = ouvrir();
    SelecteurPatient *p = f->selecteurPatient();
    // With no patient chosen, the save is refused without writing anything.
    QVERIFY(!enregistrer(*f));
    QCOMPARE(compter(*m_base, "table_devis"), 0);
    // Focus goes back to the search field, and a visible "required" label appears somewhere on the
    // form.
    QVERIFY(p->champRecherche()->hasFocus());
    const QList<QLabel *> libelles = f->findChildren<QLabel *>();
    QVERIFY(std::any_of(libelles.cbegin(), libelles.cend(), [&](QLabel *l) {
        return l->isVisibleTo(f.get()) && l->text() == AppLocalizations::of().champRequis();
    }));
    // Choosing the patient in code is enough to make the next save succeed.
    p->choisirPatient(m_emile);
    QVERIFY(enregistrer(*f));
    QCOMPARE(seulDevisDe(*m_base, m_emile).patientId, m_emile);
}

// Chips in the order of the catalogue's rule, each removed by its cross; the picker replaces the
// set when confirmed and changes nothing when cancelled.
void TestFormulaireDevis::actes_puces_retirerEtSelecteur()
{
    attendre(m_base->ajouterActe(QStringLiteral("Implant")));
    attendre(m_base->ajouterActe(QStringLiteral("Autre")));
    attendre(m_base->ajouterActe(QStringLiteral("Bridge")));
    TableDevisCompanion c;
    c.patientId = m_martin;
    // "Écarteur" is in the quote but not in the catalogue. The expected order below puts it
    // between Bridge and Autre.
    c.actes = QStringLiteral("Autre;Écarteur;Bridge");
    attendre(m_base->creerDevis(c));
    auto f = ouvrir(seulDevisDe(*m_base, m_martin));
    ChampActes *actes = f->champActes();
    QCOMPARE(actes->actes(), QStringList({"Bridge", "Écarteur", "Autre"}));
    const QList<QToolButton *> croix = actes->boutonsRetirer();
    QCOMPARE(croix.size(), 3);
    // Each cross's accessible name names its procedure. Cross 1 belongs to Écarteur.
    QCOMPARE(croix.at(1)->accessibleName(), AppLocalizations::of().retirerActe(QStringLiteral("Écarteur")));
    QTest::mouseClick(croix.at(1), Qt::LeftButton);
    QCOMPARE(actes->actes(), QStringList({"Bridge", "Autre"}));

    // Cancelling the picker after ticking changes nothing.
    bool ouvert = false;
    // Queued before the click that opens the picker, this runs while the picker is open. ouvert
    // records whether a visible picker was found.
    pendantLaBoucle([&] {
        auto *s = m_fenetre->findChild<SelecteurActes *>();
        ouvert = s && s->isVisible();
        if (!s)
            return;
        // Ticking waits until the catalogue has arrived.
        QTRY_VERIFY(s->catalogueRecu());
        s->basculer(QStringLiteral("Implant"));
        QTest::mouseClick(s->boutonAnnuler(), Qt::LeftButton);
    });
    // A click on the chip field opens the picker.
    QTest::mouseClick(actes, Qt::LeftButton);
    QVERIFY(ouvert);
    QCOMPARE(actes->actes(), QStringList({"Bridge", "Autre"}));

    // Confirming replaces the set.
    pendantLaBoucle([&] {
        auto *s = m_fenetre->findChild<SelecteurActes *>();
        // The picker opens with the current chips already ticked.
        QCOMPARE(s->selection(), QStringList({"Bridge", "Autre"}));
        // Implant is ticked and Bridge unticked, giving Implant and Autre once confirmed.
        s->basculer(QStringLiteral("Implant"));
        s->basculer(QStringLiteral("Bridge"));
        QTest::mouseClick(s->boutonValider(), Qt::LeftButton);
    });
    actes->setFocus();
    // Space on the focused chip field opens the picker as well.
    QTest::keyClick(actes, Qt::Key_Space);
    QCOMPARE(actes->actes(), QStringList({"Implant", "Autre"}));

    // From the keyboard: Left picks the last chip, Delete removes it; Backspace with none picked
    // removes the last one.
    for (QToolButton *b : actes->boutonsRetirer())
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    // The crosses take no focus, so the chip field handles the keyboard itself.
    actes->setFocus();
    // From no chip picked, the first Left picks the last chip (index 1) and the next picks index
    // 0.
    QTest::keyClick(actes, Qt::Key_Left);
    QCOMPARE(actes->courante(), 1);
    QTest::keyClick(actes, Qt::Key_Left);
    QCOMPARE(actes->courante(), 0);
    // Delete removes the picked chip, Implant, and focus stays in the field.
    QTest::keyClick(actes, Qt::Key_Delete);
    QCOMPARE(actes->actes(), QStringList({"Autre"}));
    QVERIFY(actes->hasFocus());
    f->champMontant()->setFocus();
    actes->setFocus();
    // Leaving the field and coming back clears the pick (-1).
    QCOMPARE(actes->courante(), -1);
    // With nothing picked, Backspace removes the last chip, Autre.
    QTest::keyClick(actes, Qt::Key_Backspace);
    // Every chip removed: an empty list is stored.
    QCOMPARE(actes->actes(), QStringList());
    QVERIFY(enregistrer(*f));
    // The empty list is stored as an empty string.
    QCOMPARE(seulDevisDe(*m_base, m_martin).actes, QString());
}

void TestFormulaireDevis::selecteur_ligneAjout_data()
{
    QTest::addColumn<QString>("recherche");
    QTest::addColumn<bool>("ligneAjout");
    QTest::addColumn<QStringList>("listes");
    // The catalogue is entered below in a different order. The list shows it as here:
    // alphabetical, with É placed with E.
    const QStringList tous{"Bridge provisoire", "Couronne provisoire", "Écarteur", "Implant"};
    // An empty or blank search lists everything and offers no add line.
    QTest::newRow("vide") << "" << false << tous;
    QTest::newRow("blanche") << "   " << false << tous;
    // An exact match, ignoring case, accents and outer blanks, hides the add line.
    QTest::newRow("casse") << "IMPLANT" << false << QStringList{"Implant"};
    QTest::newRow("accents") << " ecarteur " << false << QStringList{"Écarteur"};
    // A match inside a word lists the procedure, but the add line still appears because no label
    // matches exactly.
    QTest::newRow("milieu de mot") << "visoi" << true << QStringList{"Bridge provisoire", "Couronne provisoire"};
    // With nothing matching, only the add line is left.
    QTest::newRow("inconnu") << "Greffe" << true << QStringList{};
}

void TestFormulaireDevis::selecteur_ligneAjout()
{
    QFETCH(QString, recherche);
    QFETCH(bool, ligneAjout);
    QFETCH(QStringList, listes);
    for (const char *a : {"Implant", "Couronne provisoire", "Écarteur", "Bridge provisoire"})
        attendre(m_base->ajouterActe(QString::fromUtf8(a)));
    // The picker starts with nothing ticked. open() does not block, so the test drives it
    // directly.
    SelecteurActes s(*m_base, {}, m_fenetre.get());
    s.open();
    QVERIFY(s.champRecherche()->hasFocus());
    // Typing before the catalogue arrives would filter an empty list.
    QTRY_VERIFY(s.catalogueRecu());
    taper(s.champRecherche(), recherche);
    // The tester checks the model's consistency from here until the test ends.
    QAbstractItemModelTester testeur(s.modele());
    QStringList lus;
    bool ajout = false;
    for (int i = 0; i < s.modele()->rowCount(); ++i) {
        const LigneSelecteurActes &l = s.modele()->ligne(i);
        if (l.ajout) {
            // The add line, when present, is always row 0, and its text quotes the search trimmed.
            QCOMPARE(i, 0);
            ajout = true;
            QCOMPARE(s.modele()->index(i, 0).data().toString(),
                     AppLocalizations::of().ajouterActeTexte(recherche.trimmed()));
        } else {
            lus.append(l.libelle);
        }
    }
    QCOMPARE(ajout, ligneAjout);
    QCOMPARE(lus, listes);
    s.reject();
}

void TestFormulaireDevis::selecteur_ajouterDepuisLaRecherche()
{
    attendre(m_base->ajouterActe(QStringLiteral("Implant")));
    // Implant starts ticked.
    SelecteurActes s(*m_base, {QStringLiteral("Implant")}, m_fenetre.get());
    s.open();
    QTRY_VERIFY(s.catalogueRecu());
    taper(s.champRecherche(), QStringLiteral(" Greffe osseuse "));
    // One row, the add line: nothing in the catalogue contains "Greffe osseuse".
    QCOMPARE(s.modele()->rowCount(), 1);
    // Chosen with the mouse on the add line.
    QListView *liste = s.liste();
    const QRect ligne = liste->visualRect(s.modele()->index(0, 0));
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, ligne.center());
    QCOMPARE(s.champRecherche()->text(), QString());
    QCOMPARE(s.selection(), QStringList({"Implant", "Greffe osseuse"}));
    // The catalogue is updated asynchronously, hence the wait.
    QTRY_COMPARE(s.catalogue().size(), 2);
    QCOMPARE(s.modele()->rowCount(), 2);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(s.modele()->index(i, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_actes WHERE libelle = 'Greffe osseuse'"), 1);

    // Space on a line unticks it.
    liste->setFocus();
    liste->setCurrentIndex(s.modele()->index(0, 0));
    // Space on row 0 unticks it, leaving one procedure ticked.
    QTest::keyClick(liste, Qt::Key_Space);
    QCOMPARE(s.selection().size(), 1);

    std::optional<QStringList> resultat;
    // The click is queued first, so it runs inside executer's loop and validates.
    pendantLaBoucle([&] { QTest::mouseClick(s.boutonValider(), Qt::LeftButton); });
    // The dialog opened by open() is closed before executer runs it.
    s.close();
    resultat = s.executer();
    QVERIFY(resultat);
    QCOMPARE(resultat->size(), 1);
}

// The picker never deletes from the catalogue: the end of a line ticks like the rest of it, and
// Delete does nothing. What is ticked stays listed and counted, catalogue or not, search or not,
// and the dialog keeps its size while the search filters.
void TestFormulaireDevis::selecteur_cochesListeesEtComptees_sansSuppression()
{
    attendre(m_base->ajouterActe(QStringLiteral("Implant")));
    attendre(m_base->ajouterActe(QStringLiteral("Bridge")));
    attendre(m_base->ajouterActe(QStringLiteral("Couronne")));
    // "Ancien acte" comes from an old quote and is not in the catalogue.
    SelecteurActes s(*m_base, {QStringLiteral("Ancien acte")}, m_fenetre.get());
    std::optional<QStringList> resultat;
    pendantLaBoucle([&] {
        // A failed check still ends the dialog.
        const auto fin = qScopeGuard([&s] {
            if (s.isVisible())
                s.reject();
        });
        // Four rows: the old procedure, then the three from the catalogue.
        QTRY_COMPARE(s.modele()->rowCount(), 4);
        QListView *liste = s.liste();
        // The old quote's procedure, missing from the catalogue, is listed first and ticked.
        QCOMPARE(s.modele()->index(0, 0).data().toString(), QStringLiteral("Ancien acte"));
        QCOMPARE(s.modele()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // Only "Ancien acte" is ticked so far.
        QCOMPARE(s.compte()->text(), AppLocalizations::of().actesChoisisCompte(1));

        // Row 3, after Ancien acte, Bridge and Couronne.
        const QModelIndex implant = s.modele()->index(3, 0);
        QCOMPARE(implant.data().toString(), QStringLiteral("Implant"));
        const QRect r = liste->visualRect(implant);
        // The click lands 30 pixels from the line's right edge and still ticks the line.
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 30, r.center().y()));
        QCOMPARE(s.selection(), QStringList({"Ancien acte", "Implant"}));
        liste->setFocus();
        liste->setCurrentIndex(implant);
        // Delete on a line does not remove it from the catalogue: the catalogue still has 3
        // entries once the base is stable.
        QTest::keyClick(liste, Qt::Key_Delete);
        stabiliser(*m_base);
        QCOMPARE(s.catalogue().size(), 3);

        // The card's height and screen position before filtering, to compare after the search.
        const int hauteur = s.carte()->height();
        const QPoint place = s.carte()->mapToGlobal(QPoint(0, 0));
        QTest::keyClicks(s.champRecherche(), QStringLiteral("brid"));
        // The line that would add "brid", then Bridge.
        QCOMPARE(s.modele()->rowCount(), 2);
        // Row 1 is Bridge, so the click ticks it.
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(s.modele()->index(1, 0)).center());
        // The count says 3: Ancien acte, Implant and Bridge, including ticked lines the filter is
        // not showing.
        QCOMPARE(s.compte()->text(), AppLocalizations::of().actesChoisisCompte(3));
        // Pending layout runs before the size is measured.
        QCoreApplication::processEvents();
        QCOMPARE(s.carte()->height(), hauteur);
        QCOMPARE(s.carte()->mapToGlobal(QPoint(0, 0)), place);

        // Cleared, the search shows every ticked line again; an old one unticked stays listed.
        s.champRecherche()->clear();
        // With the search cleared, all four lines are back.
        QCOMPARE(s.modele()->rowCount(), 4);
        s.basculer(QStringLiteral("Ancien acte"));
        // "Ancien acte", now unticked, is still listed: four rows and a count of 2.
        QCOMPARE(s.modele()->rowCount(), 4);
        QCOMPARE(s.compte()->text(), AppLocalizations::of().actesChoisisCompte(2));
        QTest::mouseClick(s.boutonValider(), Qt::LeftButton);
    });
    resultat = s.executer();
    // Only ticked procedures come back. The catalogue still has its three entries: nothing deleted
    // and nothing added.
    QCOMPARE(resultat, std::optional(QStringList({"Implant", "Bridge"})));
    QCOMPARE(compter(*m_base, "table_actes"), 3);
}

void TestFormulaireDevis::selecteur_echecsDuCatalogue_signales()
{
    attendre(m_base->ajouterActe(QStringLiteral("Implant")));
    SelecteurActes s(*m_base, {}, m_fenetre.get());
    s.open();
    QTRY_VERIFY(s.catalogueRecu());
    // Inserting "Greffe" into the catalogue will now fail.
    fairEchouerInsertion(*m_base, "table_actes", "libelle", "Greffe");
    taper(s.champRecherche(), QStringLiteral("Greffe"));
    QListView *liste = s.liste();
    // Row 0 is the add line for "Greffe".
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(s.modele()->index(0, 0)).center());
    // The failure is reported asynchronously, hence the wait.
    QTRY_COMPARE(m_notices.textes, QStringList{AppLocalizations::of().enregistrementEchec()});
    QCOMPARE(s.selection(), QStringList{"Greffe"});
    // The catalogue keeps its single entry.
    QCOMPARE(compter(*m_base, "table_actes"), 1);

    // Refused by the catalogue, the procedure stays chosen and listed for this quote.
    QCOMPARE(s.modele()->rowCount(), 2);
    // Two rows, with the refused procedure first and ticked.
    QCOMPARE(s.modele()->index(0, 0).data().toString(), QStringLiteral("Greffe"));
    QCOMPARE(s.modele()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The picker is closed.
    s.reject();
}

// Tab walks the visible fields from top to bottom, and left to right within a row.
void TestFormulaireDevis::ordreTabulation_suitLesChamps()
{
    auto f = ouvrir();
    // With chips present, the field is filled. Choosing partial shows the partial amount and
    // agreement date fields.
    f->champActes()->definirActes({QStringLiteral("Bridge"), QStringLiteral("Implant")});
    choisirStatut(*f, StatutDevis::partiel);
    // Dates in every date field: their clear buttons show, and must not be Tab stops.
    f->champDateAccord()->choisir(QDate(2025, 5, 6));
    f->champDateRdvCorrespondant()->choisir(QDate(2025, 6, 7));
    // The appointment date already has a value from the form itself, so its clear button shows
    // too.
    QVERIFY(f->champDateRdv()->date());
    QWidget *premier = f->selecteurPatient()->champRecherche();
    premier->setFocus(Qt::TabFocusReason);
    QList<QWidget *> parcourus;
    QWidget *w = premier;
    // Tab is pressed until a widget comes back or 40 presses are used. parcourus lists each focus
    // stop once, in order.
    for (int i = 0; i < 40 && !parcourus.contains(w); ++i) {
        parcourus.append(w);
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
    }
    // Only visible fields are stops. The hidden accepted-amount field and the hidden new-patient
    // fields are absent.
    const QList<QWidget *> attendus = {f->selecteurPatient()->champRecherche(),
                                       f->selecteurPatient()->boutonNouveauPatient(),
                                       f->champProvenance()->liste(),
                                       f->champDateRdv()->edition(),
                                       f->champMontant(),
                                       f->champCout(),
                                       f->champTemps(),
                                       f->champActes(),
                                       f->listeStatut(),
                                       f->champMontantPartiel()->edition(),
                                       f->champDateAccord()->edition(),
                                       f->selecteurCorrespondant()->liste(),
                                       f->selecteurCorrespondant()->boutonNouveau(),
                                       f->champDateRdvCorrespondant()->edition(),
                                       f->champCommentaires(),
                                       f->boutonAnnuler(),
                                       f->boutonEnregistrer()};
    QStringList noms;
    // On failure, each stop is printed as class name and accessible name, joined by arrows.
    for (QWidget *x : std::as_const(parcourus))
        noms.append(QString::fromLatin1(x->metaObject()->className()) + QLatin1Char(':') + x->accessibleName());
    QVERIFY2(parcourus == attendus, qPrintable(noms.join(QStringLiteral(" → "))));

    // Amount, Tab, lab cost, Tab, time: each number lands in its own field.
    f->champMontant()->setFocus(Qt::TabFocusReason);
    // Typing goes to whichever widget has focus, so each Tab has to land on the next number field.
    taper(f->champMontant(), QStringLiteral("1200"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    taper(QApplication::focusWidget(), QStringLiteral("150"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    taper(QApplication::focusWidget(), QStringLiteral("90"));
    // The amount field groups its digits as they are typed. The cost and time fields do not.
    QCOMPARE(f->champMontant()->text(), QStringLiteral("1 200"));
    QCOMPARE(f->champCout()->text(), QStringLiteral("150"));
    QCOMPARE(f->champTemps()->text(), QStringLiteral("90"));
}

// The open status list shows its four entries whole, with no scrolling.
void TestFormulaireDevis::listeStatut_montreTousLesStatuts()
{
    auto f = ouvrir();
    QComboBox *liste = f->listeStatut();
    liste->setFocus();
    liste->showPopup();
    QAbstractItemView *vue = liste->view();
    QTRY_VERIFY(vue->isVisible());
    // Exactly four statuses are listed.
    QCOMPARE(vue->model()->rowCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const QRect ligne = vue->visualRect(vue->model()->index(i, 0));
        // Each row's rectangle must lie whole inside the viewport. The row number is printed on
        // failure.
        QVERIFY2(vue->viewport()->rect().contains(ligne), qPrintable(QString::number(i)));
    }
    QVERIFY(!vue->verticalScrollBar()->isVisible());
    // The popup is closed before the form is destroyed.
    liste->hidePopup();
}

// A QApplication is created, which the widgets need.
QTEST_MAIN(TestFormulaireDevis)
#include "tst_formulaire_devis.moc"
