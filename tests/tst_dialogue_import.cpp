// The import flow on a real database: file choice, where the table is (sheet, header row), the
// proposed mapping, the preview, the duplicate question and its "apply to all", the summary notices
// with the rows left out and the formulas without a result, an empty or unreadable file, a
// failed write that leaves the database and the dialog as they were, the start from the patient
// list, a large file prepared while the interface keeps running (and closed meanwhile), and the
// "Cancel" of the reading progress.
#include "tst_operations_outils.h"

#include "l10n/app_localizations.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/fenetre/notices.h"
#include "vues/import/dialogue_import.h"
#include "vues/patients/liste_patients.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <zip.h>

namespace {

// Generous: the machine may be busy, and each step waits on the database worker.
constexpr int kAttente = 30000;
// Rows of a workbook whose reading outlasts the progress dialog's delay by far, whatever the
// machine: parsing its 140 MB of sheet takes seconds where a CSV of the largest size takes a blink.
constexpr int kRangeesLectureLente = 2'000'000;

class DialoguesScriptes : public InterfaceDialogues
{
public:
    // Path the open-file chooser returns; left unset, the chooser reads as declined, which is how
    // choixAnnule_rienNeSePasse starts a flow that stops at once.
    std::optional<QString> fichier;
    QList<Question> posees;
    // Answers consumed front first, one per question; once they run out, every further question
    // gets a default-constructed ReponseQuestion.
    QList<ReponseQuestion> reponses;

    // Always declines, as if the save chooser were cancelled.
    std::optional<QString> choisirFichierAEnregistrer(QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> choisirFichierAOuvrir(QWidget *, const QString &, const QStringList &extensions) override
    {
        // Kept so a test can check the file filter the flow offers, in its exact order.
        extensionsProposees = extensions;
        return fichier;
    }
    ReponseQuestion demander(QWidget *, const Question &q) override
    {
        posees.append(q);
        // takeFirst makes answers one-shot, so two questions need two queued answers unless the
        // first one ticks "apply to all".
        return reponses.isEmpty() ? ReponseQuestion{} : reponses.takeFirst();
    }
    // Stays empty until the open chooser is called.
    QStringList extensionsProposees;
};

// Collects the text of each notice in arrival order, dropping any action, so a test can compare
// the exact summary lines.
class NoticesNotees : public InterfaceNotices
{
public:
    QStringList textes;
    void afficher(const QString &texte, std::optional<ActionNotice>) override { textes.append(texte); }
};

// Runs `action` on the first visible dialog of type T, once it shows (dialogs block in exec()).
template <typename T>
void quandOuvert(QObject *proprietaire, std::function<void(T *)> action)
{
    // Parented to the owner so an unmatched timer dies with the test window rather than polling
    // forever.
    auto *minuterie = new QTimer(proprietaire);
    minuterie->setInterval(5);
    // Polling is needed because the flow blocks in the dialog's exec(); its nested event loop
    // keeps this 5 ms timer firing while the test's own code is stuck in the call.
    QObject::connect(minuterie, &QTimer::timeout, [minuterie, action] {
        // Each top-level widget is checked both as the dialog itself and as its parent, so a
        // dialog opened under another window, such as the patient list, is also found.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            T *d = qobject_cast<T *>(w);
            if (!d)
                d = w->findChild<T *>();
            if (d && d->isVisible()) {
                // Stopped before the action runs: the action usually clicks a button that opens
                // another modal dialog, and without the stop the next tick would run the action
                // again inside that nested loop.
                minuterie->stop();
                minuterie->deleteLater();
                // May block in a nested exec() and return only after that dialog closes; the timer
                // is already stopped and queued for deletion by then.
                action(d);
                return;
            }
        }
    });
    minuterie->start();
}

// A workbook of one column of names, `rangees` rows under its header, written with libzip.
bool ecrireClasseurLong(const QString &chemin, int rangees)
{
    // Minimal OOXML package: the root relationship points to the workbook, which names one sheet
    // whose relationship points to the sheet part.
    const QByteArray relsRacine =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    const QByteArray classeur =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"A\" "
        "sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray relsClasseur =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/></Relationships>";
    // Row 1 holds the header "Nom" as an inline string, so no shared-strings part is needed.
    QByteArray feuille = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Nom</t></is></c></row>";
    // An estimate per row, so two million appends do not reallocate the buffer over and over.
    feuille.reserve(qsizetype(rangees) * 72);
    // Data rows run from 2 to rangees + 1 because the header already takes row 1; with rangees = 3
    // the rows are 2, 3, 4 holding Nom2, Nom3, Nom4.
    for (int r = 2; r <= rangees + 1; ++r) {
        const QByteArray n = QByteArray::number(r);
        feuille += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>Nom" + n + "</t></is></c></row>";
    }
    feuille += "</sheetData></worksheet>";
    // Pointers to the local QByteArrays, which live until the function returns and so past
    // zip_close, when libzip reads them.
    const std::pair<const char *, const QByteArray *> parties[] = {{"_rels/.rels", &relsRacine},
                                                                  {"xl/workbook.xml", &classeur},
                                                                  {"xl/_rels/workbook.xml.rels", &relsClasseur},
                                                                  {"xl/worksheets/sheet1.xml", &feuille}};
    int erreur = 0;
    // ZIP_TRUNCATE replaces any file already at that path instead of adding to it.
    zip_t *z = zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    if (!z)
        return false;
    for (const auto &[nom, contenu] : parties) {
        // libzip reads the buffer when the archive closes.
        zip_source_t *s = zip_source_buffer(z, contenu->constData(), zip_uint64_t(contenu->size()), 0);
        // A null source is reported as a failed add, so both failures go through the same cleanup.
        const zip_int64_t index = s ? zip_file_add(z, nom, s, ZIP_FL_OVERWRITE) : -1;
        // Deflate at level 1 keeps writing the repetitive XML fast while still compressing it.
        if (index < 0 || zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0) {
            // Freed only when the add failed: once added, the archive owns the source, and
            // zip_discard releases it.
            if (index < 0)
                zip_source_free(s);
            // Closes the archive without writing it, so a failed build leaves no half-written
            // workbook behind.
            zip_discard(z);
            return false;
        }
    }
    // The archive is written only here; a nonzero result means the file is not usable.
    return zip_close(z) == 0;
}

// A workbook whose sheets, by name, hold the given rows (<row> elements), written with libzip.
bool ecrireClasseur(const QString &chemin, const QList<std::pair<QByteArray, QByteArray>> &feuilles)
{
    // The root relationship comes first; each sheet then adds its own part, and the workbook and
    // its relationships are appended after the loop because they list every sheet.
    QList<std::pair<QByteArray, QByteArray>> parties = {
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"}};
    QByteArray classeur = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    QByteArray relations = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (qsizetype i = 0; i < feuilles.size(); ++i) {
        // Sheets are numbered from 1: the third sheet gets sheetId 3, rId3 and
        // xl/worksheets/sheet3.xml, which keeps the workbook, its relationships and the parts in
        // step.
        const QByteArray n = QByteArray::number(i + 1);
        classeur += "<sheet name=\"" + feuilles.at(i).first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        relations += "<Relationship Id=\"rId" + n + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                     "relationships/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parties.append({"xl/worksheets/sheet" + n + ".xml",
                        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                            + feuilles.at(i).second + "</sheetData></worksheet>"});
    }
    parties.append({"xl/workbook.xml", classeur + "</sheets></workbook>"});
    parties.append({"xl/_rels/workbook.xml.rels", relations + "</Relationships>"});
    int erreur = 0;
    zip_t *z = zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    if (!z)
        return false;
    for (const auto &[nom, contenu] : parties) {
        // libzip reads the buffer when the archive closes: `parties` outlives it.
        zip_source_t *source = zip_source_buffer(z, contenu.constData(), zip_uint64_t(contenu.size()), 0);
        // On any failure the archive is discarded, so the caller sees false and no file.
        if (!source || zip_file_add(z, nom.constData(), source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// A row of inline texts; an empty text leaves its cell out.
QByteArray rangeeXlsx(const QStringList &cellules)
{
    QByteArray r = "<row>";
    for (qsizetype c = 0; c < cellules.size(); ++c) {
        // The column letter follows the position in the list, so 'A' + 2 gives 'C'; this holds for
        // up to 26 cells.
        const QByteArray ref = QByteArray(1, char('A' + c));
        // Skipping an empty text still advances the letter, so {"", "", "", "appeler"} writes a
        // single cell in column D.
        if (!cellules.at(c).isEmpty())
            r += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + cellules.at(c).toUtf8() + "</t></is></c>";
    }
    return r + "</row>";
}

// The texts of a dialog's labels.
QStringList textesDe(QWidget *dialogue)
{
    QStringList textes;
    // Labels are searched recursively, and tests check with contains(), so an expected text must
    // equal a whole label's text.
    for (QLabel *e : dialogue->findChildren<QLabel *>())
        textes.append(e->text());
    return textes;
}

ReponseQuestion reponse(const char *choix, bool aTous)
{
    // The choice text and whether the "apply to all" box is ticked, as the scripted dialog returns
    // them.
    return {QString::fromLatin1(choix), aTous};
}

// `n` rows (a multiple of 10), each with a quote; every tenth row repeats the one before it.
QByteArray grandFichier(int n)
{
    // Day 1 + k % 28 and month 1 + (k / 28) % 12, both two digits; for k = 30 and year base 1940
    // this gives 03/02/1970.
    const auto date = [](int k, int an) {
        const auto deux = [](int v) { return QByteArray::number(v).rightJustified(2, '0'); };
        return deux(1 + k % 28) + '/' + deux(1 + (k / 28) % 12) + '/' + QByteArray::number(an + k % 60);
    };
    QByteArray t = "Nom;Prénom;Date de naissance;Date RDV;Montant devis;Actes;Commentaires\n";
    t.reserve(qsizetype(n) * 80);
    for (int i = 0; i < n; ++i) {
        // Rows 9, 19, 29 … reuse the k of the row before, so they repeat it in full; 20000 rows
        // give 18000 distinct rows and 2000 repeats.
        const int k = i % 10 == 9 ? i - 1 : i;
        // Each name Nom<k> is distinct per k; the amount 100 + k % 5000 with ",50 €" uses a
        // decimal comma and a currency sign, as a spreadsheet export would.
        t += "Nom" + QByteArray::number(k) + ";Léa;" + date(k, 1940) + ';' + date(k / 3, 1990) + ';'
             + QByteArray::number(100 + k % 5000) + ",50 €;Couronne;Rappeler " + QByteArray::number(k % 7) + '\n';
    }
    return t;
}

// Lets every job of the pool and of the database worker end, and their continuations arrive.
void laisserFinir(BaseDeDonnees &base)
{
    // The pool is waited on first, then the database worker, then a short pause lets queued
    // continuations reach the interface thread.
    QThreadPool::globalInstance()->waitForDone(kAttente);
    stabiliser(base);
    QTest::qWait(50);
}

} // namespace

// Each test gets a new database file, reset scripted dialogs and notices, and a shown window that
// serves as the parent of the import dialogs.
class TestDialogueImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt's test mode points the standard locations at test folders, away from the user's real
        // ones.
        QStandardPaths::setTestModeEnabled(true);
        // English texts, so the expected strings built from AppLocalizations match what the
        // dialogs show.
        AppLocalizations::installer(QStringLiteral("en"));
    }
    void init();
    void cleanup();

    void choixAnnule_rienNeSePasse();
    void fichierSansDonnees_ouIllisible_message_data();
    void fichierSansDonnees_ouIllisible_message();
    void import_complet_doublonsDemandesEtResume();
    void secondImport_neRienAjouterPourTous_toutEstIgnore();
    void apercuAnnule_rienNEstEcritEtLeDialogueResteOuvert();
    void nomNonAssocie_importImpossible();
    void ecritureEchouee_baseIntacteEtDialogueOuvert();
    void depuisLaListeDesPatients();
    void titreAuDessus_enteteProposeeEtChangeable();
    void secondeFeuille_choisieDansLeDialogue();
    void rangeesIgnoreesEtFormules_nommeesDansLApercuEtLeResume();
    void grandFichier_preparationHorsDuFilDeLInterface();
    void grandFichier_fermeDurantLaPreparation_rienNEstEcrit_data();
    void grandFichier_fermeDurantLaPreparation_rienNEstEcrit();
    void grandFichier_annulerLaLecture_rienNEstEcrit();

private:
    QString ecrireFichier(const char *nom, const QByteArray &contenu);
    // Maps, confirms the preview, and waits until the dialog has closed or given up.
    void importerAvecApercuValide(bool attendreFermeture = true);

    // One temporary folder for the whole run; the files and databases of every test stay there
    // until it is removed.
    QTemporaryDir m_dossier;
    // Data-driven tests run init() once per row under the same function name, so this counter
    // keeps each database file distinct.
    int m_numeroBase = 0;
    std::unique_ptr<BaseDeDonnees> m_base;
    std::unique_ptr<QWidget> m_fenetre;
    DialoguesScriptes m_dialogues;
    NoticesNotees m_notices;
};

const QByteArray kDeuxFoisLea = "Nom;Prénom;Date RDV;Montant devis;Montant accepté;Commentaires\n"
                                "Martin;Léa;03/04/2025;1 200,50 €;;\n"
                                "Martin;Léa;03/04/2025;1 200,50 €;;\n"
                                "Martin;Léa;05/04/2025;300;300;autre devis\n"
                                ";;;;;sans nom\n"
                                "Durand;Paul;;;;Appeler\n"
                                "Martin;Léa;03/04/2025;1 200,50 €;;\n";

void TestDialogueImport::init()
{
    // Named after the test function and the counter, e.g. "init-3.sqlite" style names never
    // collide between rows of one test.
    m_base = std::make_unique<BaseDeDonnees>(m_dossier.filePath(
        QStringLiteral("%1-%2.sqlite").arg(QTest::currentTestFunction(), QString::number(++m_numeroBase))));
    // Assigning a new object clears the file, questions, answers and offered extensions left by
    // the previous test.
    m_dialogues = DialoguesScriptes();
    m_notices.textes.clear();
    definirDialogues(&m_dialogues);
    definirNotices(&m_notices);
    // Shown and sized so the dialogs the flow opens have a visible parent to sit on and to be
    // searched under.
    m_fenetre = std::make_unique<QWidget>();
    m_fenetre->resize(1000, 800);
    m_fenetre->show();
}

void TestDialogueImport::cleanup()
{
    // Torn down in reverse order of creation: the window before the database.
    m_fenetre.reset();
    m_base.reset();
    // The global hooks are cleared so they never point at the members of a finished test.
    definirDialogues(nullptr);
    definirNotices(nullptr);
}

QString TestDialogueImport::ecrireFichier(const char *nom, const QByteArray &contenu)
{
    const QString chemin = m_dossier.filePath(QString::fromLatin1(nom));
    QFile f(chemin);
    // An unopenable path yields an empty string, which the chooser would then hand back as the
    // chosen file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // QFile closes on destruction, so the bytes are on disk before the flow reads the path.
    f.write(contenu);
    return chemin;
}

void TestDialogueImport::importerAvecApercuValide(bool attendreFermeture)
{
    bool vu = false;
    // Both handlers are armed before importerPatients, which blocks; the preview handler is armed
    // before the click because the click itself blocks in the preview's exec().
    quandOuvert<DialogueMappage>(m_fenetre.get(), [&](DialogueMappage *d) {
        quandOuvert<DialogueApercu>(m_fenetre.get(), [](DialogueApercu *a) { a->boutonValider()->click(); });
        d->boutonImporter()->click();
        // Set only after the click returns, i.e. after the preview was accepted and the import
        // started.
        vu = true;
    });
    importerPatients(m_fenetre.get(), *m_base);
    // Seen, then closed (the dialog lives on the stack of the flow).
    QTRY_VERIFY_WITH_TIMEOUT(vu, kAttente);
    if (attendreFermeture)
        QTRY_VERIFY_WITH_TIMEOUT(!m_fenetre->findChild<DialogueMappage *>(), kAttente);
}

void TestDialogueImport::choixAnnule_rienNeSePasse()
{
    // With no file set, the chooser declines, and the flow must end without any notice or mapping
    // dialog.
    importerPatients(m_fenetre.get(), *m_base);
    QCOMPARE(m_dialogues.extensionsProposees, (QStringList{"csv", "xlsx", "ods", "xls"}));
    // Lets any queued notice arrive before checking that none came.
    QTest::qWait(50);
    QVERIFY(m_notices.textes.isEmpty());
    QVERIFY(!m_fenetre->findChild<DialogueMappage *>());
}

void TestDialogueImport::fichierSansDonnees_ouIllisible_message_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("message");
    const AppLocalizations &l = AppLocalizations::of();
    // Headers followed only by an empty row count as no data, the same as a zero-byte file.
    QTest::newRow("en-tetes seuls") << "a.csv" << QByteArray("Nom;Prénom\n;\n") << l.importFichierVide();
    QTest::newRow("vide") << "b.csv" << QByteArray() << l.importFichierVide();
    // Bytes that are not a zip archive under an .xlsx name give the generic failure rather than
    // the empty-file message.
    QTest::newRow("classeur illisible") << "c.xlsx" << QByteArray("pas un classeur") << l.importEchec();
}

void TestDialogueImport::fichierSansDonnees_ouIllisible_message()
{
    QFETCH(QString, nom);
    QFETCH(QByteArray, contenu);
    QFETCH(QString, message);
    m_dialogues.fichier = ecrireFichier(qPrintable(nom), contenu);
    importerPatients(m_fenetre.get(), *m_base);
    // A retry, because the notice may arrive after importerPatients returns.
    QTRY_COMPARE_WITH_TIMEOUT(m_notices.textes, QStringList{message}, kAttente);
    QVERIFY(!m_fenetre->findChild<DialogueMappage *>());
}

void TestDialogueImport::import_complet_doublonsDemandesEtResume()
{
    m_dialogues.fichier = ecrireFichier("patients.csv", kDeuxFoisLea);
    // The first duplicate: added; the second: not added, box unticked, so asked again.
    m_dialogues.reponses = {reponse("oui", false), reponse("non", false)};
    MappageImport propose;
    quandOuvert<DialogueMappage>(m_fenetre.get(), [&](DialogueMappage *d) {
        // Copied out inside the handler, since the dialog is destroyed when the flow ends.
        propose = d->mappage();
        QCOMPARE(d->liste(ChampImport::montantAccepte)->currentText(), QStringLiteral("Montant accepté"));
        // Index 0 is the entry for no column; index n maps column n - 1, as
        // nomNonAssocie_importImpossible shows.
        QCOMPARE(d->liste(ChampImport::provenance)->currentIndex(), 0);
        QVERIFY(d->messageNomRequis()->isHidden());
        QVERIFY(d->boutonImporter()->isEnabled());
        quandOuvert<DialogueApercu>(m_fenetre.get(), [](DialogueApercu *a) {
            const AppLocalizations &l = AppLocalizations::of();
            const QStringList textes = textesDe(a);
            // The row without a name is not counted, but named.
            QVERIFY(textes.contains(l.importVerifTotal(5)));
            QVERIFY(textes.contains(l.importIgnoreesSansNom(1) + ": " + l.importNumeroLigne(5) + '.'));
            QVERIFY(textes.contains(QStringLiteral("03/04/2025")));
            QVERIFY(textes.contains(l.colMontantAccepte()));
            // An unmapped field gets no column in the preview.
            QVERIFY(!textes.contains(l.provenance()));
            a->boutonValider()->click();
        });
        d->boutonImporter()->click();
    });
    importerPatients(m_fenetre.get(), *m_base);
    // The single notice marks the end of the flow, so the database checks below see its result.
    QTRY_COMPARE_WITH_TIMEOUT(m_notices.textes.size(), 1, kAttente);

    QCOMPARE(propose[ChampImport::nom], 0);
    QCOMPARE(propose[ChampImport::prenom], 1);
    QCOMPARE(propose[ChampImport::commentaires], 5);
    const AppLocalizations &l = AppLocalizations::of();
    // Exactly two questions: one per duplicate, since neither answer was ticked for all.
    QCOMPARE(m_dialogues.posees.size(), 2);
    QCOMPARE(m_dialogues.posees.first().titre, l.importDoublonTitre());
    QCOMPARE(m_dialogues.posees.first().texte, l.importDoublonMessage(QStringLiteral("Martin Léa")));
    QVERIFY(m_dialogues.posees.first().caseACocher.has_value());
    QVERIFY(!m_dialogues.posees.first().fermableDehors);
    // Lea twice (one duplicate added), Lea with another quote, Paul without a quote.
    QCOMPARE(m_notices.textes, QStringList{l.importResume(4, 3) + ' ' + l.importDoublonsIgnores(1) + ' '
                                           + l.importIgnoreesSansNom(1) + ": " + l.importNumeroLigne(5) + '.'});
    QCOMPARE(compter(*m_base, "table_patients"), 4);
    QCOMPARE(compter(*m_base, "table_devis"), 3);
    // Mapped to the accepted amount as well as read: fully accepted.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis WHERE montant_accepte = 30000"), 1);
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_devis WHERE montant_devis = 120050 AND montant_accepte IS NULL"), 2);
}

void TestDialogueImport::secondImport_neRienAjouterPourTous_toutEstIgnore()
{
    m_dialogues.fichier = ecrireFichier("patients.csv", kDeuxFoisLea);
    // "oui" ticked for all: one question, then each duplicate is added, giving 5 patients from the
    // five named rows.
    m_dialogues.reponses = {reponse("oui", true)};
    importerAvecApercuValide();
    QCOMPARE(compter(*m_base, "table_patients"), 5);
    stabiliser(*m_base);

    m_notices.textes.clear();
    m_dialogues.posees.clear();
    // "non" ticked for all, so only one question is asked for the whole second pass.
    m_dialogues.reponses = {reponse("non", true)};
    importerAvecApercuValide();
    QTRY_COMPARE_WITH_TIMEOUT(m_notices.textes.size(), 1, kAttente);
    const AppLocalizations &l = AppLocalizations::of();
    QCOMPARE(m_dialogues.posees.size(), 1);
    // Every row with a name is a duplicate now; the row without a name is not one, but named.
    QCOMPARE(m_notices.textes, QStringList{l.importResume(0, 0) + ' ' + l.importDoublonsIgnores(5) + ' '
                                           + l.importIgnoreesSansNom(1) + ": " + l.importNumeroLigne(5) + '.'});
    QCOMPARE(compter(*m_base, "table_patients"), 5);
}

void TestDialogueImport::apercuAnnule_rienNEstEcritEtLeDialogueResteOuvert()
{
    m_dialogues.fichier = ecrireFichier("patients.csv", kDeuxFoisLea);
    bool resteOuvert = false;
    quandOuvert<DialogueMappage>(m_fenetre.get(), [&](DialogueMappage *d) {
        quandOuvert<DialogueApercu>(m_fenetre.get(), [](DialogueApercu *a) { a->boutonAnnuler()->click(); });
        d->boutonImporter()->click();
        // Read right after the click returns, i.e. once the cancelled preview has closed: the
        // mapping dialog must still be open, idle and ready to import again.
        resteOuvert = d->isVisible() && !d->importEnCours() && d->boutonImporter()->isEnabled();
        // Cancelling the mapping dialog is what ends the flow here.
        d->boutonAnnuler()->click();
    });
    importerPatients(m_fenetre.get(), *m_base);
    QTRY_VERIFY_WITH_TIMEOUT(resteOuvert, kAttente);
    // Gives any late write or notice time to show up before checking there is none.
    QTest::qWait(20);
    QCOMPARE(compter(*m_base, "table_patients"), 0);
    QVERIFY(m_notices.textes.isEmpty());
}

void TestDialogueImport::nomNonAssocie_importImpossible()
{
    // No header is recognised as the name, and the second header is empty.
    m_dialogues.fichier = ecrireFichier("sans_nom.csv", "Colonne A;;Montant\nx;y;100\n");
    bool verifie = false;
    quandOuvert<DialogueMappage>(m_fenetre.get(), [&](DialogueMappage *d) {
        QCOMPARE(d->mappage()[ChampImport::nom], -1);
        QVERIFY(!d->messageNomRequis()->isHidden());
        QVERIFY(!d->boutonImporter()->isEnabled());
        // Empty headers are offered by their column number.
        QCOMPARE(d->liste(ChampImport::nom)->itemText(2), QStringLiteral("Colonne 2"));
        // Index 1 is the first column, so the name maps to column 0, the warning hides and import
        // becomes possible.
        d->liste(ChampImport::nom)->setCurrentIndex(1);
        QCOMPARE(d->mappage()[ChampImport::nom], 0);
        QVERIFY(d->messageNomRequis()->isHidden());
        QVERIFY(d->boutonImporter()->isEnabled());
        verifie = true;
        // Rejecting ends the flow without importing; verifie proves the checks ran at all.
        d->reject();
    });
    importerPatients(m_fenetre.get(), *m_base);
    QTRY_VERIFY_WITH_TIMEOUT(verifie, kAttente);
}

void TestDialogueImport::ecritureEchouee_baseIntacteEtDialogueOuvert()
{
    const qint64 existant = attendre(m_base->creerPatient(QStringLiteral("Existant"), QStringLiteral("Déjà")));
    QVERIFY(existant > 0);
    // The last row's quote cannot be written: nothing of the import may stay.
    fairEchouerInsertion(*m_base, "table_devis", "commentaires", "autre devis");
    m_dialogues.fichier = ecrireFichier("patients.csv", kDeuxFoisLea);
    m_dialogues.reponses = {reponse("oui", true)};
    bool apresEchec = false;
    quandOuvert<DialogueMappage>(m_fenetre.get(), [&](DialogueMappage *d) {
        quandOuvert<DialogueApercu>(m_fenetre.get(), [](DialogueApercu *a) { a->boutonValider()->click(); });
        d->boutonImporter()->click();
        // The retry spins the event loop inside this handler while the dialog waits on the worker,
        // until both the preparation and the write have ended.
        QTRY_VERIFY_WITH_TIMEOUT(!d->importEnCours() && !d->preparationEnCours(), kAttente);
        // After the failure the dialog stays open with its controls enabled, so the user can try
        // again.
        apresEchec = d->isVisible() && d->boutonImporter()->isEnabled() && d->liste(ChampImport::nom)->isEnabled();
        d->reject();
    });
    importerPatients(m_fenetre.get(), *m_base);
    QTRY_VERIFY_WITH_TIMEOUT(apresEchec, kAttente);
    QCOMPARE(m_notices.textes, QStringList{AppLocalizations::of().importEchec()});
    // Only the patient created before the import remains, and no quote at all.
    QCOMPARE(compter(*m_base, "table_patients"), 1);
    QCOMPARE(compter(*m_base, "table_devis"), 0);
}

void TestDialogueImport::depuisLaListeDesPatients()
{
    ListePatients liste(*m_base);
    liste.resize(1000, 700);
    liste.show();
    m_dialogues.fichier = ecrireFichier("patients.csv", "Nom;Prénom\nMartin;Léa\n");
    // The list first explains the import in a question; "importer" lets the flow continue to the
    // file choice.
    m_dialogues.reponses = {reponse("importer", false)};
    // The timer is parented to the test window, but the search covers every top-level widget, so a
    // mapping dialog opened from the list is found too.
    quandOuvert<DialogueMappage>(m_fenetre.get(), [this](DialogueMappage *d) {
        quandOuvert<DialogueApercu>(m_fenetre.get(), [](DialogueApercu *a) { a->boutonValider()->click(); });
        d->boutonImporter()->click();
    });
    liste.expliquerImport();
    // One patient, no quote: the file has no amount column.
    QTRY_COMPARE_WITH_TIMEOUT(m_notices.textes, QStringList{AppLocalizations::of().importResume(1, 0)}, kAttente);
    QCOMPARE(m_dialogues.posees.first().texte, AppLocalizations::of().importExplication());
}

// A title and a blank row above the headers: the headers on row 3 are proposed, and choosing
// another row maps its columns anew.
void TestDialogueImport::titreAuDessus_enteteProposeeEtChangeable()
{
    m_dialogues.fichier = ecrireFichier("titre.csv", "Patients du cabinet;;\n;;\nNom;Prénom;Montant devis\nMartin;Léa;100\n");
    bool verifie = false;
    quandOuvert<DialogueMappage>(m_fenetre.get(), [&](DialogueMappage *d) {
        const AppLocalizations &l = AppLocalizations::of();
        QComboBox *entete = d->listeRangeesEntete();
        // One sheet: nothing to choose there.
        QVERIFY(d->listeFeuilles()->isHidden());
        // Three rows are offered as headers; the blank row is not one of them.
        QCOMPARE(entete->count(), 3);
        QCOMPARE(entete->currentData().toInt(), 1);
        // The proposed entry shows the file's row number, 3, and its cells joined by " · ".
        QCOMPARE(entete->currentText(), l.importLigneEnteteChoix(3, QStringLiteral("Nom · Prénom · Montant devis")));
        QCOMPARE(d->mappage()[ChampImport::nom], 0);
        QCOMPARE(d->liste(ChampImport::montantDevis)->currentText(), QStringLiteral("Montant devis"));
        QVERIFY(d->messageNomRequis()->isHidden());

        // Choosing the title row leaves two rows under it, none of whose headers is recognised as
        // the name, so import is blocked.
        entete->setCurrentIndex(0);
        QCOMPARE(d->table().numeroEntete(), 1);
        QCOMPARE(d->table().nombreLignes(), 2);
        QCOMPARE(d->mappage()[ChampImport::nom], -1);
        QCOMPARE(d->liste(ChampImport::nom)->itemText(1), QStringLiteral("Patients du cabinet"));
        QVERIFY(!d->messageNomRequis()->isHidden());
        QVERIFY(!d->boutonImporter()->isEnabled());

        // Back to the proposed row: one data row, and the amount column is mapped again from its
        // header.
        entete->setCurrentIndex(1);
        QCOMPARE(d->table().nombreLignes(), 1);
        QCOMPARE(d->mappage()[ChampImport::montantDevis], 2);
        QVERIFY(d->boutonImporter()->isEnabled());
        quandOuvert<DialogueApercu>(m_fenetre.get(), [&](DialogueApercu *a) {
            QVERIFY(textesDe(a).contains(AppLocalizations::of().importVerifTotal(1)));
            a->boutonValider()->click();
        });
        // Set before the click, because the click blocks until the preview is accepted and the
        // import has started.
        verifie = true;
        d->boutonImporter()->click();
    });
    importerPatients(m_fenetre.get(), *m_base);
    // One patient and one quote of 100.
    QTRY_COMPARE_WITH_TIMEOUT(m_notices.textes, QStringList{AppLocalizations::of().importResume(1, 1)}, kAttente);
    QVERIFY(verifie);
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_patients WHERE nom = 'Martin'"), 1);
}

// Two sheets that both hold a table: the first is proposed, the second chosen, and its rows imported.
void TestDialogueImport::secondeFeuille_choisieDansLeDialogue()
{
    m_dialogues.fichier = m_dossier.filePath(QStringLiteral("mois.xlsx"));
    QVERIFY(ecrireClasseur(*m_dialogues.fichier,
                           {{"Janvier", rangeeXlsx({"Nom", "Montant devis"}) + rangeeXlsx({"Martin", "100"})},
                            {"Vide", QByteArray()},
                            {"Février", rangeeXlsx({"Prénom", "Nom", "Montant devis"}) + rangeeXlsx({"Paul", "Durand", "300"})
                                            + rangeeXlsx({"Zoé", "Petit", "50"})}}));
    bool verifie = false;
    quandOuvert<DialogueMappage>(m_fenetre.get(), [&](DialogueMappage *d) {
        QComboBox *feuilles = d->listeFeuilles();
        // The sheet list shows only when there is more than one sheet to choose from.
        QVERIFY(!feuilles->isHidden());
        // The sheets with rows, by name.
        QCOMPARE(feuilles->count(), 2);
        QCOMPARE(feuilles->currentText(), QStringLiteral("Janvier"));
        // Janvier has no first-name column, so the first name is unmapped there.
        QCOMPARE(d->liste(ChampImport::prenom)->currentIndex(), 0);
        feuilles->setCurrentIndex(1);
        QCOMPARE(feuilles->currentText(), QStringLiteral("Février"));
        // 2 is Février's place among all three sheets counted from zero, so "Vide" still counts; 0
        // is its header row.
        QCOMPARE(d->choix(), (ChoixTable{2, 0}));
        QCOMPARE(d->table().nombreLignes(), 2);
        // The no-column entry plus Février's three columns.
        QCOMPARE(d->liste(ChampImport::nom)->count(), 4);
        // "Prénom" holds "nom": the first column goes to the last name, as everywhere.
        QCOMPARE(d->mappage()[ChampImport::nom], 0);
        // Index 2 is column 1, "Nom", and index 1 is column 0, "Prénom", which undoes the proposed
        // swap.
        d->liste(ChampImport::nom)->setCurrentIndex(2);
        d->liste(ChampImport::prenom)->setCurrentIndex(1);
        quandOuvert<DialogueApercu>(m_fenetre.get(), [](DialogueApercu *a) { a->boutonValider()->click(); });
        verifie = true;
        d->boutonImporter()->click();
    });
    importerPatients(m_fenetre.get(), *m_base);
    QTRY_COMPARE_WITH_TIMEOUT(m_notices.textes, QStringList{AppLocalizations::of().importResume(2, 2)}, kAttente);
    QVERIFY(verifie);
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_patients WHERE (nom, prenom) IN (VALUES ('Durand', 'Paul'), ('Petit', 'Zoé'))"), 2);
    // 300 + 50 = 350, stored as 35000 cents.
    QCOMPARE(entierSql(*m_base, "SELECT SUM(montant_devis) FROM table_devis"), 35000);
}

// A row without a name, the headers again, a total, and a formula whose result the file lacks:
// the preview shows only the rows imported and names the others; the summary names them again.
void TestDialogueImport::rangeesIgnoreesEtFormules_nommeesDansLApercuEtLeResume()
{
    m_dialogues.fichier = m_dossier.filePath(QStringLiteral("ignorees.xlsx"));
    // Rows: 1 headers, 2 Martin, 3 a comment without a name, 4 the headers again, 5 Durand with a
    // formula and no stored result in C5, 6 a total whose formula has a stored result.
    const QByteArray feuille = rangeeXlsx({"Nom", "Prénom", "Montant devis", "Commentaires"})
                               + rangeeXlsx({"Martin", "Léa", "100"})
                               + rangeeXlsx({"", "", "", "appeler"})
                               + rangeeXlsx({"Nom", "Prénom", "Montant devis"})
                               + "<row><c t=\"inlineStr\"><is><t>Durand</t></is></c><c/><c><f>B2*2</f></c></row>"
                               + "<row><c t=\"inlineStr\"><is><t>Total</t></is></c><c/><c><f>SUM(C2:C5)</f><v>100</v></c></row>";
    QVERIFY(ecrireClasseur(*m_dialogues.fichier, {{"Devis", feuille}}));
    const AppLocalizations &l = AppLocalizations::of();
    const QStringList ignores = {l.importIgnoreesSansNom(1) + ": " + l.importNumeroLigne(3) + '.',
                                 l.importIgnoreesEntete(1) + ": " + l.importNumeroLigne(4) + '.',
                                 l.importIgnoreesTotal(1) + ": " + l.importNumeroLigne(6) + '.',
                                 l.importFormulesSansResultat(1) + ": C5. " + l.importFormulesConseil()};
    QStringList apercu;
    quandOuvert<DialogueMappage>(m_fenetre.get(), [&](DialogueMappage *d) {
        quandOuvert<DialogueApercu>(m_fenetre.get(), [&](DialogueApercu *a) {
            apercu = textesDe(a);
            a->boutonValider()->click();
        });
        d->boutonImporter()->click();
    });
    importerPatients(m_fenetre.get(), *m_base);
    QTRY_COMPARE_WITH_TIMEOUT(m_notices.textes.size(), 1, kAttente);
    // Only Martin and Durand are imported rows.
    QVERIFY(apercu.contains(l.importVerifTotal(2)));
    for (const QString &t : ignores)
        QVERIFY2(apercu.contains(t), qPrintable(t));
    QVERIFY(apercu.contains(QStringLiteral("Durand")));
    QVERIFY(!apercu.contains(QStringLiteral("Total")));
    // Durand's amount could not be read: a patient without a quote.
    QCOMPARE(m_notices.textes, QStringList{(QStringList{l.importResume(2, 1)} + ignores).join(' ')});
    QCOMPARE(compter(*m_base, "table_patients"), 2);
}

void TestDialogueImport::grandFichier_preparationHorsDuFilDeLInterface()
{
    // 20000 rows: 18000 distinct and 2000 duplicates, by grandFichier's rule.
    constexpr int kLignes = 20000;
    const QByteArray contenu = grandFichier(kLignes);
    m_dialogues.fichier = ecrireFichier("grand.csv", contenu);
    // "non" ticked for all: the first duplicate asks once, and the other duplicates are skipped.
    m_dialogues.reponses = {reponse("non", true)};
    bool asynchrone = false;
    int tops = 0;
    quandOuvert<DialogueMappage>(m_fenetre.get(), [&](DialogueMappage *d) {
        quandOuvert<DialogueApercu>(m_fenetre.get(), [](DialogueApercu *a) { a->boutonValider()->click(); });
        d->boutonImporter()->click();
        // Back from the click with the preparation still going: the dialog shows its indicator,
        // "Cancel" stays available, and timers keep firing until the questions come.
        asynchrone = d->preparationEnCours() && !d->importEnCours() && d->boutonAnnuler()->isEnabled()
                     && !d->boutonImporter()->isEnabled() && !d->liste(ChampImport::nom)->isEnabled();
        // Parented to the dialog, so it dies with it inside importerPatients, before the captured
        // `tops` goes out of scope.
        auto *minuterie = new QTimer(d);
        QObject::connect(minuterie, &QTimer::timeout, d, [&tops, d] {
            if (d->preparationEnCours())
                ++tops;
        });
        // Zero interval: one tick per pass of the event loop, however fast the machine.
        minuterie->start(0);
    });
    importerPatients(m_fenetre.get(), *m_base);
    QTRY_COMPARE_WITH_TIMEOUT(m_notices.textes.size(), 1, kAttente);
    QVERIFY(asynchrone);
    // At least two ticks during the preparation prove the event loop kept turning while it ran.
    QVERIFY2(tops >= 2, qPrintable(QString::number(tops)));

    // The same rows as the engine gives on the interface thread.
    const TableBrute table = lireTableDepuisFichier(*m_dialogues.fichier);
    const AppLocalizations &l = AppLocalizations::of();
    const QList<LigneImport> lignes = construireLignesImport(
        table, autoDetecter(table.entetes), TableProvenancesImport{});
    const TriImport attendu =
        trierLignesImport(lignes, EnsembleSignatures{}, [](qsizetype) { return DecisionDoublon{false, true}; });
    QCOMPARE(attendu.acceptees.size(), kLignes / 10 * 9);
    QCOMPARE(attendu.doublonsIgnores, kLignes / 10);
    Centimes somme = 0;
    for (const LigneImport &li : attendu.acceptees)
        somme += li.montantDevis;
    QCOMPARE(m_dialogues.posees.size(), 1);
    // Every accepted row carries a quote, so patients and quotes are both 18000.
    QCOMPARE(m_notices.textes, QStringList{l.importResume(attendu.acceptees.size(), attendu.acceptees.size()) + ' ' +
                                           l.importDoublonsIgnores(attendu.doublonsIgnores)});
    QCOMPARE(compter(*m_base, "table_patients"), attendu.acceptees.size());
    QCOMPARE(entierSql(*m_base, "SELECT SUM(montant_devis) FROM table_devis"), somme);
}

void TestDialogueImport::grandFichier_fermeDurantLaPreparation_rienNEstEcrit_data()
{
    QTest::addColumn<bool>("parLeBouton");
    // Both ways of leaving the mapping dialog during the preparation: its Cancel button and
    // closing the window.
    QTest::newRow("bouton Annuler") << true;
    QTest::newRow("fenetre fermee") << false;
}

void TestDialogueImport::grandFichier_fermeDurantLaPreparation_rienNEstEcrit()
{
    QFETCH(bool, parLeBouton);
    QVERIFY(attendre(m_base->creerPatient(QStringLiteral("Existant"), QStringLiteral("Déjà"))) > 0);
    m_dialogues.fichier = ecrireFichier("grand.csv", grandFichier(20000));
    // "oui" for all, so any result that still reached the database would add rows and be seen.
    m_dialogues.reponses = {reponse("oui", true)};
    bool fermeEnPreparation = false;
    quandOuvert<DialogueMappage>(m_fenetre.get(), [&](DialogueMappage *d) {
        quandOuvert<DialogueApercu>(m_fenetre.get(), [](DialogueApercu *a) { a->boutonValider()->click(); });
        d->boutonImporter()->click();
        // Recorded so the test fails if the preparation had already ended before the close, which
        // would prove nothing.
        fermeEnPreparation = d->preparationEnCours();
        if (parLeBouton)
            d->boutonAnnuler()->click();
        else
            d->close();
    });
    importerPatients(m_fenetre.get(), *m_base);
    QTRY_VERIFY_WITH_TIMEOUT(fermeEnPreparation, kAttente);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fenetre->findChild<DialogueMappage *>(), kAttente);
    // The preparation ends after the dialog is gone: its result goes nowhere.
    laisserFinir(*m_base);
    // No question asked and no notice shown: the late result was dropped.
    QVERIFY(m_dialogues.posees.isEmpty());
    QVERIFY(m_notices.textes.isEmpty());
    QCOMPARE(compter(*m_base, "table_patients"), 1);
    QCOMPARE(compter(*m_base, "table_devis"), 0);
}

void TestDialogueImport::grandFichier_annulerLaLecture_rienNEstEcrit()
{
    const qint64 existant = attendre(m_base->creerPatient(QStringLiteral("Existant"), QStringLiteral("Déjà")));
    QVERIFY(existant > 0);
    TableDevisCompanion devis;
    devis.patientId = existant;
    // 10000 cents, i.e. 100.00; the existing quote must survive the cancelled import.
    devis.montantDevis = 10000;
    QVERIFY(attendre(m_base->creerDevis(devis)) > 0);
    m_dialogues.fichier = m_dossier.filePath(QStringLiteral("tres_grand.xlsx"));
    QVERIFY(ecrireClasseurLong(*m_dialogues.fichier, kRangeesLectureLente));
    // Makes sure the workbook really was written at a size worth reading slowly.
    QVERIFY(QFileInfo(*m_dialogues.fichier).size() > 1024 * 1024);
    bool annule = false;
    bool mappageVu = false;
    quandOuvert<QProgressDialog>(m_fenetre.get(), [&](QProgressDialog *p) {
        QCOMPARE(p->labelText(), AppLocalizations::of().importLectureEnCours());
        QPushButton *annuler = p->findChild<QPushButton *>();
        QVERIFY(annuler);
        QCOMPARE(annuler->text(), AppLocalizations::of().annuler());
        // A real mouse click on the progress dialog's own Cancel button.
        QTest::mouseClick(annuler, Qt::LeftButton);
        annule = true;
    });
    // If the mapping dialog shows, the file was read before the progress dialog appeared; it is
    // closed so the flow ends anyway.
    quandOuvert<DialogueMappage>(m_fenetre.get(), [&](DialogueMappage *d) {
        mappageVu = true;
        d->reject();
    });
    importerPatients(m_fenetre.get(), *m_base);
    // Waits for whichever dialog comes first.
    QTRY_VERIFY_WITH_TIMEOUT(annule || mappageVu, kAttente);
    QVERIFY2(!mappageVu, "the file was read before the progress dialog showed");
    QTRY_VERIFY_WITH_TIMEOUT(!m_fenetre->findChild<QProgressDialog *>(), kAttente);
    laisserFinir(*m_base);
    // Checked again after the workers finished, in case the reading completed after the cancel and
    // still opened the mapping.
    QVERIFY(!mappageVu);
    QVERIFY(m_notices.textes.isEmpty());
    QVERIFY(m_dialogues.posees.isEmpty());
    QCOMPARE(compter(*m_base, "table_patients"), 1);
    QCOMPARE(compter(*m_base, "table_devis"), 1);
}

// Creates the QApplication the widget tests need, then runs every private slot in order.
QTEST_MAIN(TestDialogueImport)
#include "tst_dialogue_import.moc"
