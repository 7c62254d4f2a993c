// The backup and restore actions, driven through scripted dialogs.
#include "tst_operations_outils.h"

#include "donnees/sauvegarde.h"
#include "l10n/app_localizations.h"
#include "modeles/limites.h"
#include "vues/fenetre/actions_donnees.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/fenetre/notices.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

// Answers questions and file choosers from scripted lists, and records what was asked.
class DialoguesScriptes : public InterfaceDialogues
{
public:
    // Scripted answers to questions, consumed front first by demander; once the list is empty,
    // every further question gets no choice, which the tests treat like a dismissed dialog.
    QList<std::optional<QString>> choix;
    // Paths handed out in order to both the save and the open chooser; once empty, a chooser
    // returns no path, which is how the tests cancel at the file step.
    QList<std::optional<QString>> fichiers;
    // Every question asked, in order, so a test can check its icon, title, text and buttons after
    // the flow ends.
    QList<Question> questions;
    // Titles from both choosers, in call order; an empty list proves no chooser was opened.
    QStringList titresFichiers;
    // Only the save chooser records a proposed name; the open chooser has none to give.
    QStringList nomsProposes;
    QStringList extensions;

    std::optional<QString> choisirFichierAEnregistrer(QWidget *, const QString &titre, const QString &nomPropose,
                                                      const QString &extension) override
    {
        titresFichiers.append(titre);
        nomsProposes.append(nomPropose);
        // The save chooser takes a single extension, stored as is, so it compares directly with
        // what the open chooser stores.
        extensions.append(extension);
        return fichiers.isEmpty() ? std::nullopt : fichiers.takeFirst();
    }
    std::optional<QString> choisirFichierAOuvrir(QWidget *, const QString &titre,
                                                 const QStringList &exts) override
    {
        titresFichiers.append(titre);
        // A list of one extension joins to just that extension, e.g. {"json"} becomes "json";
        // several would become "a,b".
        extensions.append(exts.join(QLatin1Char(',')));
        return fichiers.isEmpty() ? std::nullopt : fichiers.takeFirst();
    }
    ReponseQuestion demander(QWidget *, const Question &q) override
    {
        questions.append(q);
        ReponseQuestion r;
        // takeFirst removes the answer, so each scripted entry serves exactly one question.
        r.choix = choix.isEmpty() ? std::nullopt : choix.takeFirst();
        return r;
    }
};

// Records the text of each notice, in order; the optional action is ignored.
class NoticesEnregistrees : public InterfaceNotices
{
public:
    QStringList textes;
    // Appends rather than replaces, so a test can prove one notice was shown and not two.
    void afficher(const QString &texte, std::optional<ActionNotice>) override { textes.append(texte); }
};

// None when the flow has not ended: a flow still running must not pass for one that said no.
std::optional<bool> resultat(QFuture<bool> f)
{
    // Continuations run on this thread: let the event loop turn until the flow ends. The wait is
    // long because a sanitizer build decodes a deep document many times slower.
    if (!QTest::qWaitFor([&] { return f.isFinished(); }, 240000))
        return std::nullopt;
    // Reached only once the future has finished, so result() returns without blocking.
    return f.result();
}

// Reads a whole file for comparison with expected bytes.
QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    // A file that cannot be opened yields a marker instead of an empty array, so a missing file
    // never matches an empty expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Writes beyond `octets` fail in this process while it lives (for root too).
class LimiteTailleFichiers
{
public:
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the test
    // process. Only the soft limit is lowered; the saved limits are restored by the destructor.
    explicit LimiteTailleFichiers(rlim_t octets)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_avant);
        rlimit l = m_avant;
        l.rlim_cur = octets;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    // Restores the limits saved at construction; the SIGXFSZ disposition is left as ignored.
    ~LimiteTailleFichiers() { setrlimit(RLIMIT_FSIZE, &m_avant); }

private:
    // Limits in force before construction, filled by getrlimit.
    rlimit m_avant{};
};

} // namespace

// Each slot starts from the fakes and the in-memory database built by init, and cleanup removes
// them, so no scripted answer or notice carries over between tests.
class TestSauvegardeActions : public QObject
{
    Q_OBJECT

private slots:
    // Test mode redirects QStandardPaths to test locations, so nothing the actions resolve through
    // it touches the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Builds fresh fakes and installs them before the database exists, then seeds one patient, one
    // quote and one act. The 4000-character comment makes the encoded backup exceed 4000 bytes,
    // which the write-limit test relies on.
    void init()
    {
        m_dialogues = std::make_unique<DialoguesScriptes>();
        m_notices = std::make_unique<NoticesEnregistrees>();
        definirDialogues(m_dialogues.get());
        definirNotices(m_notices.get());
        m_base = std::make_unique<BaseDeDonnees>(QStringLiteral(":memory:"));
        // The new patient's id links the quote to it.
        const qint64 p = attendre(m_base->creerPatient(QStringLiteral("Durand"), QStringLiteral("Léa")));
        TableDevisCompanion d;
        d.patientId = p;
        d.commentaires = QString(4000, QLatin1Char('c'));
        attendre(m_base->creerDevis(d));
        attendre(m_base->ajouterActe(QStringLiteral("Implant")));
    }
    // Unregisters the fakes before the unique_ptrs release them, so no action can reach a deleted
    // object between tests.
    void cleanup()
    {
        definirDialogues(nullptr);
        definirNotices(nullptr);
        // Resetting here drops the database before the next init builds a new one.
        m_base.reset();
    }

    void sauvegarder_annuleALaQuestion();
    void sauvegarder_annuleAuChoixDuFichier();
    void sauvegarder_ecritLeFichier();
    void exporterVersFichier_remplaceUnFichierExistant();
    void exporterVersFichier_echecDEcriture_laisseLAncienFichier();
    void exporterVersFichier_dossierInexistant();
    void exporterVersFichier_surLaBaseElleMeme_refuse();
    void restaurer_annuleALaQuestion();
    void restaurer_annuleAuChoixDuFichier();
    void restaurer_remplaceLaBase();
    void restaurer_fichierInvalide_laisseLaBaseIntacte_data();
    void restaurer_fichierInvalide_laisseLaBaseIntacte();
    void restaurer_fichierPlusGrandQueToutPlafond();
    void restaurer_textesCoupes_leDit();
    void restaurer_disquePlein_leDit();

private:
    std::unique_ptr<DialoguesScriptes> m_dialogues;
    std::unique_ptr<NoticesEnregistrees> m_notices;
    // In-memory database; each init replaces it, so every test sees the same three seeded rows.
    std::unique_ptr<BaseDeDonnees> m_base;
};

// Both a missing choice and "annuler" must end the flow with false, and neither may open a chooser
// or show a notice.
void TestSauvegardeActions::sauvegarder_annuleALaQuestion()
{
    const AppLocalizations &l = AppLocalizations::of();
    for (const std::optional<QString> &reponse : {std::optional<QString>(), std::optional(QStringLiteral("annuler"))}) {
        // One answer per pass; the second pass sees a refilled list, so each pass gets its own
        // question.
        m_dialogues->choix = {reponse};
        QCOMPARE(resultat(sauvegarderBase(nullptr, *m_base)), std::optional(false));
    }
    // Two passes asked one question each; only the first one's contents are checked below.
    QCOMPARE(m_dialogues->questions.size(), 2);
    const Question &q = m_dialogues->questions.at(0);
    QCOMPARE(q.icone, QStringLiteral("save"));
    QCOMPARE(q.titre, l.sauvegarder());
    QCOMPARE(q.texte, l.sauvegardeConseil());
    QCOMPARE(q.boutons.size(), 2);
    QCOMPARE(q.boutons.at(0).texte, l.annuler());
    QCOMPARE(q.boutons.at(1).texte, l.continuer());
    // The continue button is the second of two and uses the filled style.
    QCOMPARE(q.boutons.at(1).style, BoutonQuestion::Style::rempli);
    QVERIFY(m_dialogues->titresFichiers.isEmpty());
    QVERIFY(m_notices->textes.isEmpty());
}

// The question is answered, but fichiers is empty, so the chooser returns no path and the flow
// must end with false and no notice.
void TestSauvegardeActions::sauvegarder_annuleAuChoixDuFichier()
{
    m_dialogues->choix = {QStringLiteral("continuer")};
    QCOMPARE(resultat(sauvegarderBase(nullptr, *m_base)), std::optional(false));
    QCOMPARE(m_dialogues->titresFichiers, QStringList{AppLocalizations::of().sauvegarder()});
    // The proposed name embeds today's date as four-digit year, two-digit month and two-digit day,
    // so it is computed at run time rather than fixed.
    QCOMPARE(m_dialogues->nomsProposes,
             QStringList{QStringLiteral("Praxelio-sauvegarde-%1.json")
                             .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))});
    QCOMPARE(m_dialogues->extensions, QStringList{"json"});
    QVERIFY(m_notices->textes.isEmpty());
}

void TestSauvegardeActions::sauvegarder_ecritLeFichier()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("s.json"));
    m_dialogues->choix = {QStringLiteral("continuer")};
    m_dialogues->fichiers = {chemin};
    // A continued question and a scripted path must give true and exactly one success notice.
    QCOMPARE(resultat(sauvegarderBase(nullptr, *m_base)), std::optional(true));
    QCOMPARE(m_notices->textes, QStringList{AppLocalizations::of().sauvegardeReussie()});
    // The file must hold exactly what encoder produces from a fresh export of the same database.
    const QByteArray attendu =
        QByteArray::fromStdString(sauvegarde::encoder(attendre(m_base->exporterSauvegarde())));
    QCOMPARE(lire(chemin), attendu);
    // Checks the layout, not just the content: the "app" key on its own line, indented by two
    // spaces.
    QVERIFY(attendu.contains("\n  \"app\": \"Praxelio\",\n"));
}

void TestSauvegardeActions::exporterVersFichier_remplaceUnFichierExistant()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("s.json"));
    {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 100 000 bytes, far longer than the new backup, so any tail left from the old file would
        // make the comparison below fail.
        f.write(QByteArray(100000, 'x'));
    }
    m_dialogues->fichiers = {chemin};
    // The closing reminder calls it directly: no question.
    QCOMPARE(resultat(exporterVersFichier(nullptr, *m_base)), std::optional(true));
    QVERIFY(m_dialogues->questions.isEmpty());
    // Equality with the full encoding shows the old file was fully replaced, not overwritten in
    // place.
    QCOMPARE(lire(chemin), QByteArray::fromStdString(sauvegarde::encoder(attendre(m_base->exporterSauvegarde()))));
}

void TestSauvegardeActions::exporterVersFichier_echecDEcriture_laisseLAncienFichier()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("s.json"));
    const QByteArray ancien("ancienne sauvegarde");
    {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ancien);
    }
    m_dialogues->fichiers = {chemin};
    std::optional<bool> ecrit;
    {
        // The document is over 4 000 bytes: the write runs out of room half-way.
        LimiteTailleFichiers limite(1024);
        // The limit is held only in this block, and resultat runs the whole flow inside it; the
        // destructor restores the limit before the file is read back.
        ecrit = resultat(exporterVersFichier(nullptr, *m_base));
    }
    QCOMPARE(ecrit, std::optional(false));
    QCOMPARE(m_notices->textes, QStringList{AppLocalizations::of().sauvegardeEchec()});
    // The failed write must leave the previous backup byte for byte.
    QCOMPARE(lire(chemin), ancien);
    // Only the original file remains in the folder: nothing partial from the failed write is left
    // beside it.
    QCOMPARE(QDir(dossier.path()).entryList(QDir::Files), QStringList{"s.json"});
}

void TestSauvegardeActions::exporterVersFichier_dossierInexistant()
{
    QTemporaryDir dossier;
    // The parent folder is never created, so the write cannot even start.
    m_dialogues->fichiers = {dossier.filePath(QStringLiteral("absent/s.json"))};
    QCOMPARE(resultat(exporterVersFichier(nullptr, *m_base)), std::optional(false));
    QCOMPARE(m_notices->textes, QStringList{AppLocalizations::of().sauvegardeEchec()});
}

// Chosen by mistake, the database file itself is not replaced by its own backup.
void TestSauvegardeActions::exporterVersFichier_surLaBaseElleMeme_refuse()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("base.sqlite"));
    BaseDeDonnees base(chemin);
    attendre(base.creerPatient(QStringLiteral("Martin"), QStringLiteral("Paul")));
    const QByteArray avant = lire(chemin);
    QVERIFY(!avant.isEmpty());
    // The path differs from chemin as a string but names the same file, so the refusal cannot rest
    // on comparing path strings.
    m_dialogues->fichiers = {dossier.path() + QStringLiteral("/./base.sqlite")};
    QCOMPARE(resultat(exporterVersFichier(nullptr, base)), std::optional(false));
    QCOMPARE(m_notices->textes, QStringList{AppLocalizations::of().sauvegardeEchec()});
    QCOMPARE(lire(chemin), avant);
    // Both the file bytes and the stored patient survive the refused export.
    QCOMPARE(attendre(base.listerPatients()).size(), 1);
}

void TestSauvegardeActions::restaurer_annuleALaQuestion()
{
    const AppLocalizations &l = AppLocalizations::of();
    m_dialogues->choix = {QStringLiteral("annuler")};
    QCOMPARE(resultat(restaurerBase(nullptr, *m_base)), std::optional(false));
    QCOMPARE(m_dialogues->questions.size(), 1);
    const Question &q = m_dialogues->questions.at(0);
    // The restore question warns instead of offering to save, and its second button still
    // continues.
    QCOMPARE(q.icone, QStringLiteral("warning"));
    QCOMPARE(q.titre, l.restaurer());
    QCOMPARE(q.texte, l.restaurerAvertissement());
    QCOMPARE(q.boutons.at(1).texte, l.continuer());
    QVERIFY(m_dialogues->titresFichiers.isEmpty());
    QVERIFY(m_notices->textes.isEmpty());
    // Still the single patient seeded by init.
    QCOMPARE(compter(*m_base, "table_patients"), 1);
}

void TestSauvegardeActions::restaurer_annuleAuChoixDuFichier()
{
    m_dialogues->choix = {QStringLiteral("continuer")};
    QCOMPARE(resultat(restaurerBase(nullptr, *m_base)), std::optional(false));
    // The open chooser's extensions joined with commas equal just "json", so only one extension is
    // offered.
    QCOMPARE(m_dialogues->extensions, QStringList{"json"});
    QVERIFY(m_notices->textes.isEmpty());
    QCOMPARE(compter(*m_base, "table_patients"), 1);
}

void TestSauvegardeActions::restaurer_remplaceLaBase()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("s.json"));
    {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"app": "Praxelio", "version": 1, "actes": ["Facette"],
                    "patients": [{"nom": "Zoë", "prenom": "A"}, {"nom": "B", "prenom": "C"}]})");
    }
    Recepteur<QList<GroupePatient>> r;
    // The subscription is taken before the restore and held in a for the whole test; the callback
    // keeps the latest list received.
    Abonnement a = m_base->observerPatientsAvecDevis(r.rappel());
    m_dialogues->choix = {QStringLiteral("continuer")};
    m_dialogues->fichiers = {chemin};
    QCOMPARE(resultat(restaurerBase(nullptr, *m_base)), std::optional(true));
    QCOMPARE(m_notices->textes, QStringList{AppLocalizations::of().restaurationReussie()});
    // Open views refresh by themselves.
    QTRY_COMPARE(r.dernier().size(), 2);
    // The expected order puts "B" first and "Zoë" second.
    QCOMPARE(r.dernier().at(1).patient->nom, QStringLiteral("Zoë"));
    // The restored act list replaces the seeded "Implant".
    QCOMPARE(attendre(m_base->listerActes()).at(0).libelle, QStringLiteral("Facette"));
}

void TestSauvegardeActions::restaurer_fichierInvalide_laisseLaBaseIntacte_data()
{
    // An empty array marks a missing file, and "grand et creux" marks a sparse file built by the
    // test instead of written as given.
    QTest::addColumn<QByteArray>("contenu");
    QTest::newRow("pas du JSON") << QByteArray("pas du json");
    QTest::newRow("pas un objet") << QByteArray("[]");
    QTest::newRow("date en nombre")
        << QByteArray(R"({"app": "Praxelio", "version": 1, "patients": [{"devis": [{"dateRdv": 5}]}]})");
    // A well-formed document whose version is not accepted.
    QTest::newRow("autre version") << QByteArray(R"({"app": "Praxelio", "version": 3, "patients": []})");
    QTest::newRow("illisible") << QByteArray();
    // Hostile files: nesting far deeper than any backup, and text that is not UTF-8.
    QTest::newRow("tableaux imbriqués 512 000 fois") << (QByteArray(512000, '[') + QByteArray(512000, ']'));
    // Deep nesting placed inside the patients array of an otherwise valid header.
    QTest::newRow("objets imbriqués") << (QByteArray(R"({"app": "Praxelio", "version": 1, "patients": [)") +
                                          QByteArray(200000, '[') + QByteArray(200000, ']') + QByteArray("]}"));
    QTest::newRow("UTF-8 invalide")
        << QByteArray("{\"app\": \"Praxelio\", \"version\": 1, \"patients\": [{\"nom\": \"Du\xff\xferand\"}]}");
    // A sparse file larger than any backup: read as it streams, refused at its first byte that is
    // not JSON, never read whole.
    QTest::newRow("grand et creux") << QByteArray("grand et creux");
}

void TestSauvegardeActions::restaurer_fichierInvalide_laisseLaBaseIntacte()
{
    QFETCH(QByteArray, contenu);
    QTemporaryDir dossier;
    QString chemin = dossier.filePath(QStringLiteral("s.json"));
    // No file is created at this path, so the chooser returns a path that cannot be opened.
    if (contenu.isEmpty()) {
        chemin = dossier.filePath(QStringLiteral("absent.json"));
    } else if (contenu == "grand et creux") {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"app": "Praxelio", "version": 1, "patients": [)");
        // 4 << 30 is 4 294 967 296 bytes; the extension past the header reads as zero bytes, the
        // first of which is not JSON.
        QVERIFY(f.resize(qint64(4) << 30));
    } else {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
    // Snapshot of the database before the attempt; the comparison after it proves the failed
    // restore changed nothing.
    const std::string avant = sauvegarde::encoder(attendre(m_base->exporterSauvegarde()));
    m_dialogues->choix = {QStringLiteral("continuer")};
    m_dialogues->fichiers = {chemin};
    // Every row must fail the same way: false, a single failure notice.
    QCOMPARE(resultat(restaurerBase(nullptr, *m_base)), std::optional(false));
    QCOMPARE(m_notices->textes, QStringList{AppLocalizations::of().restaurationEchec()});
    QCOMPARE(sauvegarde::encoder(attendre(m_base->exporterSauvegarde())), avant);
}

// No size is too large for a restore: the file is read as it streams. This one passes 300 MB, above
// any cap a restore ever had, with the few values of a backup in it.
void TestSauvegardeActions::restaurer_fichierPlusGrandQueToutPlafond()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("grande.json"));
    {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"app": "Praxelio", "version": 1, "actes": ["Facette"],)"
                R"( "patients": [{"nom": "Grand", "prenom": "Fichier", "devis": [{"actes": "Facette"}]}])");
        // 1 MiB of spaces; JSON allows any amount of whitespace between values.
        const QByteArray blancs(1024 * 1024, ' ');
        for (int i = 0; i < 300; ++i)
            QCOMPARE(f.write(blancs), blancs.size());
        // The closing brace comes after the whitespace, so the file is only complete at its very
        // end.
        f.write("}");
    }
    m_dialogues->choix = {QStringLiteral("continuer")};
    m_dialogues->fichiers = {chemin};
    QCOMPARE(resultat(restaurerBase(nullptr, *m_base)), std::optional(true));
    QCOMPARE(m_notices->textes, QStringList{AppLocalizations::of().restaurationReussie()});
    const QList<Patient> patients = attendre(m_base->listerPatients());
    QCOMPARE(patients.size(), 1);
    QCOMPARE(patients.first().nom, QStringLiteral("Grand"));
}

// An older backup with texts past their bounds: restored, and the notice says how many were cut.
void TestSauvegardeActions::restaurer_textesCoupes_leDit()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("ancienne.json"));
    {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A name of 1 000 000 characters and a first name of 300, both past their bounds.
        f.write(R"({"app": "Praxelio", "version": 1, "patients": [{"nom": ")" + QByteArray(1'000'000, 'n') +
                R"(", "prenom": ")" + QByteArray(300, 'p') + R"("}]})");
    }
    m_dialogues->choix = {QStringLiteral("continuer")};
    m_dialogues->fichiers = {chemin};
    QCOMPARE(resultat(restaurerBase(nullptr, *m_base)), std::optional(true));
    const AppLocalizations &l = AppLocalizations::of();
    // The count reaches 2 because both fields were cut; its text is appended to the success notice
    // after a single space.
    QCOMPARE(m_notices->textes, QStringList{l.restaurationReussie() + ' ' + l.restaurationTextesCoupes(2)});
    // The name is kept at exactly its bound, limites::kNom, not dropped.
    QCOMPARE(attendre(m_base->listerPatients()).first().nom.size(), limites::kNom);
}

// A disk that fills up during the restore: said as such, not blamed on the file, and nothing changed.
void TestSauvegardeActions::restaurer_disquePlein_leDit()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("s.json"));
    {
        BaseDeDonnees autre(QStringLiteral(":memory:"));
        // 300 patients with 100-character first names: a backup that needs more room than the
        // current database uses.
        for (int i = 0; i < 300; ++i)
            attendre(autre.creerPatient(QStringLiteral("Patient %1").arg(i), QString(100, QLatin1Char('p'))));
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(attendre(autre.exporterTexteSauvegarde()));
    }
    // Snapshot taken before the page cap, for the unchanged-state check at the end.
    const std::string avant = sauvegarde::encoder(attendre(m_base->exporterSauvegarde()));
    // No room for one more page than the database holds now.
    executerSql(*m_base, "PRAGMA max_page_count = " + std::to_string(entierSql(*m_base, "PRAGMA page_count")));
    m_dialogues->choix = {QStringLiteral("continuer")};
    m_dialogues->fichiers = {chemin};
    // The restore must fail, report a full disk rather than a bad file, and leave the content
    // unchanged.
    QCOMPARE(resultat(restaurerBase(nullptr, *m_base)), std::optional(false));
    QCOMPARE(m_notices->textes, QStringList{AppLocalizations::of().restaurationDisquePlein()});
    QCOMPARE(sauvegarde::encoder(attendre(m_base->exporterSauvegarde())), avant);
}

// QTEST_MAIN builds the application and runs each slot with init before and cleanup after; the moc
// include is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSauvegardeActions)
#include "tst_sauvegarde_actions.moc"
