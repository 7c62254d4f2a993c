// Writes onto a full or read-only file system: each one fails and says so, never leaves an empty
// or cut file, and leaves the previous file as it was. The test mounts a small tmpfs of its own,
// which needs root; elsewhere it is skipped with a message.
#include "donnees/base_de_donnees.h"
#include "donnees/erreurs.h"
#include "donnees/sauvegarde.h"
#include "modeles/tables.h"
#include "l10n/app_localizations.h"
#include "services/export_devis.h"
#include "services/reglages.h"
#include "services/sauvegardes_auto.h"
#include "vues/communs/messages_echec.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

using Ecrivain = std::function<bool(const QString &chemin)>;

// Larger than the room left, so that a write starts and then runs out of space.
constexpr int kGrandeTaille = 256 * 1024;
// Written into "cible" before every case; each case reads the file back and compares it to this
// array, byte for byte, to show that the failed write left it as it was.
const QByteArray kAncien("ancien contenu, à garder tel quel");

// Reports success only when the program finishes within 10 seconds, exits normally and returns 0.
// A timeout, a crash or a non-zero code all give false. Standard error is merged into standard
// output, and neither is read.
bool lancer(const QString &programme, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programme, arguments);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Builds 6000 quote rows whose names, amounts, acts and appointment dates all vary with i, so each
// export has a large output. The date is i % 700 days after 1 January 2025 at 09:00; for example,
// i = 701 gives 2 January 2025.
QList<LigneDevis> beaucoupDeDevis()
{
    QList<LigneDevis> lignes;
    for (int i = 0; i < 6000; ++i) {
        LigneDevis l;
        l.patient.modifier().nom = QStringLiteral("Patient%1").arg(i);
        // The first name also changes with i, so no two rows are the same.
        l.patient.modifier().prenom = QStringLiteral("Prénom %1").arg(i * 7919 % 10007);
        l.devis.modifier().montantDevis = 10000 + i * 37;
        l.devis.modifier().actes = QStringLiteral("Couronne;Implant %1").arg(i % 97);
        l.devis.modifier().dateRdv = QDateTime(QDate(2025, 1, 1).addDays(i % 700), QTime(9, 0));
        lignes << l;
    }
    return lignes;
}

// Returns the whole file, or an empty array if it cannot be opened, so a missing "cible" fails the
// comparison with kAncien.
QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPannesDisque : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ecriture_echoueSansAbimerLAncien_data();
    void ecriture_echoueSansAbimerLAncien();
    void reglages_echecAnnonce();
    void restauration_disquePlein_leDitSansRienChanger();

private:
    // Leaves `libre` bytes free on the file system, or makes it read-only.
    void preparer(bool lectureSeule, qint64 libre);

    // Holds the mount point and, for the restore case, the backup file. That file stays outside
    // the small file system, so it is always written in full.
    QTemporaryDir m_racine;
    QString m_point;
    // Set only when the mount succeeded; cleanupTestCase unmounts only in that case.
    bool m_monte = false;
};

// Mounts a 1 MiB tmpfs open to all users under a fresh directory. QSKIP in initTestCase skips
// every case of the class, not just this one.
void TestPannesDisque::initTestCase()
{
    m_point = m_racine.filePath(QStringLiteral("petit"));
    QVERIFY(QDir().mkpath(m_point));
    m_monte = lancer(QStringLiteral("mount"),
                     {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                      QStringLiteral("size=1m,mode=0777"), QStringLiteral("praxelio-test"), m_point});
    if (!m_monte)
        QSKIP("cannot mount a small file system here (needs root): full and read-only disks not tried");
}

void TestPannesDisque::cleanupTestCase()
{
    if (m_monte)
        lancer(QStringLiteral("umount"), {m_point});
}

// Remounts read-write first, because the previous data row may have left the file system
// read-only. Without that, the clean-up and the write of "cible" below would fail.
void TestPannesDisque::preparer(bool lectureSeule, qint64 libre)
{
    QVERIFY(lancer(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,rw"), m_point}));
    QDir dossier(m_point);
    for (const QString &nom : dossier.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // Entries that QFile::remove refuses are handled as directories and removed with their
        // contents, so only "cible" (and later "remplissage") exist afterwards.
        if (!QFile::remove(dossier.filePath(nom)))
            QDir(dossier.filePath(nom)).removeRecursively();
    }
    {
        // Scoped so that the file is closed before the remount or the filling, which makes its
        // content final.
        QFile ancien(dossier.filePath(QStringLiteral("cible")));
        QVERIFY(ancien.open(QIODevice::WriteOnly));
        QCOMPARE(ancien.write(kAncien), kAncien.size());
    }
    if (lectureSeule) {
        QVERIFY(lancer(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_point}));
        return;
    }
    // Filled to the last block, then given back just `libre` bytes.
    QFile remplissage(dossier.filePath(QStringLiteral("remplissage")));
    // Unbuffered, so each 4096-byte write reaches the file system at once and the loop stops at
    // the first short or failed write.
    QVERIFY(remplissage.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray bloc(4096, 'r');
    while (remplissage.write(bloc) == bloc.size()) {
    }
    remplissage.close();
    // Giving back `libre` bytes: for example, 8192 shrinks the file by two 4096-byte blocks. qMax
    // keeps the new size at zero or above if the file is smaller than `libre`.
    QVERIFY(remplissage.resize(qMax<qint64>(0, remplissage.size() - libre)));
}

// Three writers times two kinds of failure give six rows.
void TestPannesDisque::ecriture_echoueSansAbimerLAncien_data()
{
    QTest::addColumn<Ecrivain>("ecrire");
    QTest::addColumn<bool>("lectureSeule");

    const Ecrivain sauvegarde = [](const QString &chemin) {
        return sauvegarde::ecrireFichier(chemin, QByteArray(kGrandeTaille, 's'));
    };
    // Computed once with the French labels and captured by copy in both export lambdas.
    const LibellesExport libelles = libellesExport(lookupAppLocalizations(QStringLiteral("fr")));
    const Ecrivain csv = [libelles](const QString &chemin) {
        return exporterDevisVers(chemin, beaucoupDeDevis(), FormatExport::csv, libelles);
    };
    const Ecrivain xlsx = [libelles](const QString &chemin) {
        return exporterDevisVers(chemin, beaucoupDeDevis(), FormatExport::excel, libelles);
    };
    for (const bool lectureSeule : {false, true}) {
        const char *ou = lectureSeule ? "lecture seule" : "disque plein";
        QTest::addRow("sauvegarde, %s", ou) << sauvegarde << lectureSeule;
        QTest::addRow("export CSV, %s", ou) << csv << lectureSeule;
        QTest::addRow("export Excel, %s", ou) << xlsx << lectureSeule;
    }
}

void TestPannesDisque::ecriture_echoueSansAbimerLAncien()
{
    QFETCH(Ecrivain, ecrire);
    QFETCH(bool, lectureSeule);
    preparer(lectureSeule, 8192);
    const QString cible = QDir(m_point).filePath(QStringLiteral("cible"));
    // Every writer must report failure. The target must still hold kAncien, whether the write ran
    // out of room partway or could not start at all.
    QVERIFY(!ecrire(cible));
    QCOMPARE(lire(cible), kAncien);
    // No temporary or partial file left behind.
    QStringList attendus{QStringLiteral("cible")};
    // "remplissage" exists only on full-disk rows, because preparer returns before creating it on
    // read-only ones.
    if (!lectureSeule)
        attendus << QStringLiteral("remplissage");
    // Hidden files are listed too, so a dot-named temporary left behind would also break the
    // comparison.
    QCOMPARE(QDir(m_point).entryList(QDir::Files | QDir::Hidden, QDir::Name), attendus);
}

// The settings and the automatic copies on a full disk: the earlier file intact, the failure told.
void TestPannesDisque::reglages_echecAnnonce()
{
    // Room for the earlier copy, then none.
    preparer(false, 4096);
    // A copy named for 15 December 2026 holds kAncien and uses part of the 4096 free bytes.
    const QString ancienneCopie = QDir(m_point).filePath(sauvegardes_auto::nomFichier(QDate(2026, 12, 15)));
    QVERIFY(QFile::copy(QDir(m_point).filePath(QStringLiteral("cible")), ancienneCopie));
    // The copy for the next day is 256 KiB and cannot fit, so enregistrer must return false.
    QVERIFY(!sauvegardes_auto::enregistrer(m_point, QDate(2026, 12, 16), QByteArray(kGrandeTaille, 'j')));
    QCOMPARE(lire(ancienneCopie), kAncien);
    // lister still finds exactly one copy, so the failed save left nothing that it counts.
    QCOMPARE(sauvegardes_auto::lister(m_point).size(), 1);

    // Native-format, user-scope settings now live under the full mount point, so writing the
    // objective must fail.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_point);
    QSignalSpy echecs(&reglages(), &Reglages::ecritureEchouee);
    reglages().definirObjectif(123456789);
    // definirObjectif must emit ecritureEchouee exactly once for that failed write.
    QCOMPARE(echecs.size(), 1);
    // Held for this run all the same.
    QCOMPARE(reglages().objectifCentimes(), Centimes(123456789));
}

// A restore that runs out of room: the database as it was, and a message that blames the disk,
// not the backup.
void TestPannesDisque::restauration_disquePlein_leDitSansRienChanger()
{
    // 512 KiB are left: room for a database with one patient, but the case requires the 6000-row
    // restore not to fit.
    preparer(false, 512 * 1024);
    const QString chemin = QDir(m_point).filePath(QStringLiteral("suivi_patients.sqlite"));
    const QString sauvegarde = m_racine.filePath(QStringLiteral("grande.json"));
    {
        // A separate in-memory database produces the backup text. The scope closes `f` before the
        // restore reads the file.
        BaseDeDonnees autre(QStringLiteral(":memory:"));
        QList<LigneImport> lignes;
        for (int i = 0; i < 6000; ++i) {
            LigneImport l;
            l.nom = QStringLiteral("Patient %1").arg(i);
            // A 150-character first name makes every row large.
            l.prenom = QString(150, QLatin1Char('p'));
            lignes.append(l);
        }
        // The future is awaited so that all rows exist before the export text is requested;
        // result() at the next step then blocks until that text is ready.
        autre.creerLignesImport(lignes).waitForFinished();
        QFile f(sauvegarde);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(autre.exporterTexteSauvegarde().result());
    }
    BaseDeDonnees base(chemin);
    // The state that must survive: a single patient named "Avant".
    base.creerPatient(QStringLiteral("Avant"), QStringLiteral("A")).waitForFinished();
    try {
        // The failure is expected to come out of waitForFinished as an exception, which QFuture
        // rethrows. Reaching QFAIL means the restore succeeded.
        base.restaurerFichierSauvegarde(sauvegarde).waitForFinished();
        QFAIL("the restore should not fit");
    } catch (const std::exception &e) {
        // The error must be classed as a full disk, and the message shown must be the localized
        // disk-full text.
        QCOMPARE(causeEchec(e), CauseEchec::disquePlein);
        QCOMPARE(texteEchecRestauration(e), AppLocalizations::of().restaurationDisquePlein());
    }
    // After the failed restore, the database still lists only the patient created before it.
    const QList<Patient> patients = base.listerPatients().result();
    QCOMPARE(patients.size(), 1);
    QCOMPARE(patients.first().nom, QStringLiteral("Avant"));
}

QTEST_GUILESS_MAIN(TestPannesDisque)
#include "tst_pannes_disque.moc"
