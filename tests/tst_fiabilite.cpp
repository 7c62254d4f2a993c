// One copy of the program per file, commits that fail loudly, and start-up errors that say what is wrong.
#include "donnees/acces_interne.h"
#include "donnees/base_de_donnees.h"
#include "donnees/erreurs.h"
#include "donnees/ligne_import.h"
#include "donnees/verrou_base.h"
#include "l10n/app_localizations.h"
#include "vues/communs/messages_echec.h"
#include "vues/fenetre/erreur_ouverture.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>

namespace {

// Run as a child process: holds the lock of the file named by this variable until killed.
constexpr const char *kTenirVerrou = "PRAXELIO_TEST_TENIR_VERROU";
// The same, as an earlier version did: only the lock file beside the database, named by this variable.
constexpr const char *kTenirFichierVerrou = "PRAXELIO_TEST_TENIR_FICHIER_VERROU";

void ouvrir(BaseDeDonnees &base)
{
    base.semerActesSiVide(QStringLiteral("fr")).waitForFinished();
}

QByteArray empreinte(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

LigneImport ligne(const QString &nom)
{
    LigneImport l;
    l.nom = nom;
    l.prenom = QStringLiteral("Test");
    return l;
}

QStringList nomsSurDisque(const QString &chemin)
{
    SQLite::Database db(chemin.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT nom FROM table_patients ORDER BY nom");
    QStringList noms;
    while (q.executeStep())
        noms << QString::fromStdString(q.getColumn(0).getString());
    return noms;
}

} // namespace

class TestFiabilite : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void deuxiemeCopie_refuseePuisRepriseApresArretBrutal();
    void verrouImpossibleAEcrire_laisseLOuvertureDire();
    void memeFichierParUnAutreChemin_refuse_data();
    void memeFichierParUnAutreChemin_refuse();
    void fichierVerrouQueRienNeTient_repris_data();
    void fichierVerrouQueRienNeTient_repris();
    void versionAnterieureEnCours_respectee();
    void systemeSansVerrou_ditLeRisque_data();
    void systemeSansVerrou_ditLeRisque();
    void fichierVide_initialiseEtDitUneFois();
    void enregistrement_disquePlein_ditLaCause();
    void commitOccupe_echoueEtLesEcrituresSuivantesSontSurLeDisque();
    void ouverture_fixeJournalEtSynchronisation();
    void fichierVerrouilleParUnAutre_occupeEtIntact();
    void dossierEnLectureSeule_ditLectureSeuleSansToucherLeFichier();
    void messages_selonLaRaisonDansLaLangue_data();
    void messages_selonLaRaisonDansLaLangue();

private:
    QTemporaryDir m_dir;
    QString m_chemin;
};

void TestFiabilite::init()
{
    static int numero = 0;
    m_chemin = m_dir.filePath(QStringLiteral("base-%1.sqlite").arg(++numero));
}

// A second start on the same file is refused while the first runs, even in another process; a
// lock left behind by a copy killed outright does not lock the practice out.
void TestFiabilite::deuxiemeCopie_refuseePuisRepriseApresArretBrutal()
{
    QProcess premiere;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kTenirVerrou), m_chemin);
    premiere.setProcessEnvironment(env);
    premiere.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(premiere.waitForReadyRead(10000));
    QCOMPARE(premiere.readAll().trimmed(), QByteArray("pris"));

    {
        VerrouBase seconde(m_chemin);
        QCOMPARE(seconde.prendre(), VerrouBase::Etat::dejaPris);
    }
    QVERIFY(QFile::exists(VerrouBase::cheminVerrou(m_chemin)));

    ::kill(static_cast<pid_t>(premiere.processId()), SIGKILL);
    QVERIFY(premiere.waitForFinished(10000));
    QVERIFY(QFile::exists(VerrouBase::cheminVerrou(m_chemin)));

    {
        VerrouBase reprise(m_chemin);
        QCOMPARE(reprise.prendre(), VerrouBase::Etat::pris);
        VerrouBase encore(m_chemin);
        QCOMPARE(encore.prendre(), VerrouBase::Etat::dejaPris);
    }
    // Released at exit: the next start takes it at once.
    VerrouBase suivante(m_chemin);
    QCOMPARE(suivante.prendre(), VerrouBase::Etat::pris);
}

// The lock follows the file, not the path's text: a symbolic or a hard link names the same file.
void TestFiabilite::memeFichierParUnAutreChemin_refuse_data()
{
    QTest::addColumn<QString>("sorte");
    QTest::newRow("lien symbolique") << "symbolique";
    QTest::newRow("lien physique") << "physique";
    QTest::newRow("chemin écrit autrement") << "detour";
}

void TestFiabilite::memeFichierParUnAutreChemin_refuse()
{
    QFETCH(QString, sorte);
    {
        BaseDeDonnees base(m_chemin);
        ouvrir(base);
    }
    const QString autre = m_dir.filePath(QStringLiteral("autre-nom.sqlite"));
    QFile::remove(autre);
    QDir(m_dir.path()).mkpath(QStringLiteral("sous"));
    QString autreChemin = autre;
    if (sorte == u"symbolique")
        QVERIFY(QFile::link(m_chemin, autre));
    else if (sorte == u"physique")
        QCOMPARE(::link(QFile::encodeName(m_chemin).constData(), QFile::encodeName(autre).constData()), 0);
    else
        autreChemin = m_dir.path() + QStringLiteral("/./sous/..//") + QFileInfo(m_chemin).fileName();

    // Two processes, as two copies of the program would be.
    QProcess premiere;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kTenirVerrou), m_chemin);
    premiere.setProcessEnvironment(env);
    premiere.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(premiere.waitForReadyRead(10000));
    QCOMPARE(premiere.readAll().trimmed(), QByteArray("pris"));
    {
        VerrouBase seconde(autreChemin);
        QCOMPARE(seconde.prendre(), VerrouBase::Etat::dejaPris);
    }
    ::kill(static_cast<pid_t>(premiere.processId()), SIGKILL);
    QVERIFY(premiere.waitForFinished(10000));

    // And within one process, in either order.
    {
        VerrouBase parLAutre(autreChemin);
        QCOMPARE(parLAutre.prendre(), VerrouBase::Etat::pris);
        VerrouBase direct(m_chemin);
        QCOMPARE(direct.prendre(), VerrouBase::Etat::dejaPris);
    }
    // The path shown is the file's own.
    if (sorte == u"symbolique")
        QVERIFY(messageDejaOuvert(autreChemin, QStringLiteral("en")).contains(QFileInfo(m_chemin).canonicalFilePath()));
}

// The kernel lock on the database is the guard: a lock file beside it that no running copy holds
// is taken over, whatever it says.
void TestFiabilite::fichierVerrouQueRienNeTient_repris_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QProcess mort;
    mort.start(QStringLiteral("true"), {});
    QVERIFY(mort.waitForFinished(10000));
    const QByteArray pidMort = QByteArray::number(mort.processId());
    QTest::newRow("vide") << QByteArray();
    QTest::newRow("autre machine") << QByteArray("4242\nPraxelio\nancien-nom-du-poste\n");
    QTest::newRow("processus mort") << QByteArray(pidMort + "\npraxelio\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    QTest::newRow("illisible") << QByteArray("\xff\xfe\x00garbage");
}

void TestFiabilite::fichierVerrouQueRienNeTient_repris()
{
    QFETCH(QByteArray, contenu);
    const QString cheminVerrou = VerrouBase::cheminVerrou(m_chemin);
    {
        QFile f(cheminVerrou);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
    VerrouBase verrou(m_chemin);
    QCOMPARE(verrou.prendre(), VerrouBase::Etat::pris);
    // The lock file now names this process, for earlier versions to see.
    QFile f(cheminVerrou);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
}

// An earlier version locks only the file beside the database: a copy of it still running keeps
// this one out.
void TestFiabilite::versionAnterieureEnCours_respectee()
{
    QProcess ancienne;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kTenirFichierVerrou), VerrouBase::cheminVerrou(m_chemin));
    ancienne.setProcessEnvironment(env);
    ancienne.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(ancienne.waitForReadyRead(10000));
    QCOMPARE(ancienne.readAll().trimmed(), QByteArray("pris"));
    {
        VerrouBase verrou(m_chemin);
        QCOMPARE(verrou.prendre(), VerrouBase::Etat::dejaPris);
    }
    ::kill(static_cast<pid_t>(ancienne.processId()), SIGKILL);
    QVERIFY(ancienne.waitForFinished(10000));
    VerrouBase verrou(m_chemin);
    QCOMPARE(verrou.prendre(), VerrouBase::Etat::pris);
}

namespace {

int g_erreurVerrou = 0;

int verrouillageEnEchec(int, int)
{
    errno = g_erreurVerrou;
    return -1;
}

} // namespace

// A file system that cannot lock is told apart from a file in use: the user is asked, with the
// risk explained, and a copy that opens it all the same still writes the lock file.
void TestFiabilite::systemeSansVerrou_ditLeRisque_data()
{
    QTest::addColumn<int>("erreur");
    QTest::addColumn<int>("etat");
    QTest::newRow("pas de verrou sur ce partage") << ENOLCK << int(VerrouBase::Etat::nonVerrouillable);
    QTest::newRow("opération non prise en charge") << EOPNOTSUPP << int(VerrouBase::Etat::nonVerrouillable);
    QTest::newRow("argument refusé") << EINVAL << int(VerrouBase::Etat::nonVerrouillable);
    QTest::newRow("tenu ailleurs") << EWOULDBLOCK << int(VerrouBase::Etat::dejaPris);
}

void TestFiabilite::systemeSansVerrou_ditLeRisque()
{
    QFETCH(int, erreur);
    QFETCH(int, etat);
    g_erreurVerrou = erreur;
    VerrouBase verrou(m_chemin, verrouillageEnEchec);
    QCOMPARE(int(verrou.prendre()), etat);
    QVERIFY(!QFile::exists(VerrouBase::cheminVerrou(m_chemin)));
    if (etat != int(VerrouBase::Etat::nonVerrouillable))
        return;
    verrou.prendreSansGarantie();
    QVERIFY(QFile::exists(VerrouBase::cheminVerrou(m_chemin)));
    for (const char *langue : {"en", "fr", "es", "it", "pt"}) {
        const QString message = messageSansVerrou(m_chemin, QString::fromLatin1(langue));
        QVERIFY2(message.contains(QFileInfo(m_chemin).canonicalFilePath()), qPrintable(message));
    }
}

// An empty file where the database should be is set up as a new one, and said once: the second
// start finds a database. A file the lock made because there was none is not such a case.
void TestFiabilite::fichierVide_initialiseEtDitUneFois()
{
    {
        QFile vide(m_chemin);
        QVERIFY(vide.open(QIODevice::WriteOnly));
    }
    {
        BaseDeDonnees base(m_chemin);
        QVERIFY(!base.fichierVideInitialise());
        ouvrir(base);
        QVERIFY(base.fichierVideInitialise());
        QCOMPARE(base.listerPatients().result().size(), 0);
    }
    {
        BaseDeDonnees base(m_chemin);
        ouvrir(base);
        QVERIFY(!base.fichierVideInitialise());
    }

    const QString neuf = m_dir.filePath(QStringLiteral("neuf.sqlite"));
    VerrouBase verrou(neuf);
    QCOMPARE(verrou.prendre(), VerrouBase::Etat::pris);
    QVERIFY(verrou.fichierCree());
    QCOMPARE(QFileInfo(neuf).size(), 0);
    VerrouBase autre(m_chemin);
    QCOMPARE(autre.prendre(), VerrouBase::Etat::pris);
    QVERIFY(!autre.fichierCree());
}

// A save refused for want of room says so, and the data stay as they were.
void TestFiabilite::enregistrement_disquePlein_ditLaCause()
{
    BaseDeDonnees base(m_chemin);
    ouvrir(base);
    base.creerPatient(QStringLiteral("Avant"), QStringLiteral("A")).waitForFinished();
    const qint64 pages = connexionInterne(base)
                             .executer([](Session &s) { return s.db().execAndGet("PRAGMA page_count").getInt64(); })
                             .result();
    connexionInterne(base)
        .executer([pages](Session &s) { s.db().exec("PRAGMA max_page_count = " + std::to_string(pages)); })
        .waitForFinished();
    QList<LigneImport> lignes;
    for (int i = 0; i < 500; ++i)
        lignes.append(ligne(QStringLiteral("Patient %1 ").arg(i) + QString(100, u'p')));
    try {
        base.creerLignesImport(lignes).waitForFinished();
        QFAIL("the import should not fit");
    } catch (const std::exception &e) {
        QCOMPARE(causeEchec(e), CauseEchec::disquePlein);
        QCOMPARE(texteEchecEnregistrement(e), AppLocalizations::of().enregistrementDisquePlein());
    }
    QCOMPARE(base.listerPatients().result().size(), 1);
}

void TestFiabilite::verrouImpossibleAEcrire_laisseLOuvertureDire()
{
    // A parent that is a plain file cannot hold the lock, even for root.
    const QString fichier = m_dir.filePath(QStringLiteral("pas-un-dossier"));
    {
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    VerrouBase verrou(fichier + QStringLiteral("/suivi_patients.sqlite"));
    QCOMPARE(verrou.prendre(), VerrouBase::Etat::impossible);
}

// Another program reading the file through a commit makes that commit fail after the wait. The
// failure reaches the caller, and the writes that follow are committed, not left in a transaction
// that never ends and is lost at exit.
void TestFiabilite::commitOccupe_echoueEtLesEcrituresSuivantesSontSurLeDisque()
{
    {
        BaseDeDonnees base(m_chemin);
        ouvrir(base);
        base.creerPatient(QStringLiteral("Avant"), QStringLiteral("A")).waitForFinished();

        SQLite::Database lecteur(m_chemin.toStdString(), SQLite::OPEN_READONLY);
        lecteur.exec("BEGIN");
        QCOMPARE(lecteur.execAndGet("SELECT COUNT(*) FROM table_patients").getInt(), 1);

        try {
            base.creerLignesImport({ligne(QStringLiteral("Perdu"))}).waitForFinished();
            QFAIL("the commit should have failed");
        } catch (const std::exception &e) {
            // Said as such to the user.
            QCOMPARE(causeEchec(e), CauseEchec::occupee);
        }
        lecteur.exec("COMMIT");

        // What the program shows agrees with the file.
        QList<Patient> patients = base.listerPatients().result();
        QCOMPARE(patients.size(), 1);
        QCOMPARE(patients.first().nom, QStringLiteral("Avant"));

        base.creerPatient(QStringLiteral("Apres"), QStringLiteral("B")).waitForFinished();
        QCOMPARE(base.listerPatients().result().size(), 2);
    }
    QCOMPARE(nomsSurDisque(m_chemin), QStringList({QStringLiteral("Apres"), QStringLiteral("Avant")}));
    SQLite::Database db(m_chemin.toStdString(), SQLite::OPEN_READONLY);
    QCOMPARE(QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString()), QStringLiteral("ok"));
}

void TestFiabilite::ouverture_fixeJournalEtSynchronisation()
{
    BaseDeDonnees base(m_chemin);
    ouvrir(base);
    const auto [journal, synchronisation] =
        connexionInterne(base)
            .executer([](Session &s) {
                return std::pair(QString::fromStdString(s.db().execAndGet("PRAGMA journal_mode").getString()),
                                 s.db().execAndGet("PRAGMA synchronous").getInt());
            })
            .result();
    QCOMPARE(journal, QStringLiteral("delete"));
    QCOMPARE(synchronisation, 2); // FULL
}

// Locked by another program past the wait: "in use", never "damaged", and the file untouched.
void TestFiabilite::fichierVerrouilleParUnAutre_occupeEtIntact()
{
    {
        BaseDeDonnees base(m_chemin);
        ouvrir(base);
    }
    SQLite::Database autre(m_chemin.toStdString(), SQLite::OPEN_READWRITE);
    autre.exec("BEGIN EXCLUSIVE");
    const QByteArray avant = empreinte(m_chemin);
    {
        BaseDeDonnees base(m_chemin);
        bool echec = false;
        try {
            ouvrir(base);
        } catch (const ErreurOuverture &e) {
            echec = true;
            QCOMPARE(e.raison(), ErreurOuverture::Raison::occupee);
        }
        QVERIFY(echec);
    }
    autre.exec("ROLLBACK");
    QCOMPARE(empreinte(m_chemin), avant);
}

// A writable file in a folder that cannot hold the journal fails every save: said at open.
void TestFiabilite::dossierEnLectureSeule_ditLectureSeuleSansToucherLeFichier()
{
    if (geteuid() == 0)
        QSKIP("permission bits do not apply to root");
    const QString dossier = m_dir.filePath(QStringLiteral("lecture-seule"));
    QVERIFY(QDir().mkpath(dossier));
    const QString chemin = QDir(dossier).filePath(QStringLiteral("suivi_patients.sqlite"));
    {
        BaseDeDonnees base(chemin);
        ouvrir(base);
        base.creerPatient(QStringLiteral("Nom"), QStringLiteral("P")).waitForFinished();
    }
    const QByteArray avant = empreinte(chemin);
    QFile::setPermissions(dossier, QFile::ReadOwner | QFile::ExeOwner);
    {
        BaseDeDonnees base(chemin);
        bool echec = false;
        try {
            ouvrir(base);
        } catch (const ErreurOuverture &e) {
            echec = true;
            QCOMPARE(e.raison(), ErreurOuverture::Raison::lectureSeule);
        }
        QVERIFY(echec);
    }
    QFile::setPermissions(dossier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(empreinte(chemin), avant);
}

void TestFiabilite::messages_selonLaRaisonDansLaLangue_data()
{
    QTest::addColumn<QString>("langue");
    QTest::addColumn<int>("raison");
    QTest::addColumn<QString>("attendu");
    using R = ErreurOuverture::Raison;
    QTest::newRow("fr occupé") << "fr" << int(R::occupee) << "est utilisé par un autre programme";
    QTest::newRow("en full") << "en" << int(R::disquePlein) << "is full";
    QTest::newRow("es solo lectura") << "es" << int(R::lectureSeule) << "No se puede escribir";
    QTest::newRow("it danneggiato") << "it" << int(R::endommagee) << "è danneggiato";
    QTest::newRow("pt indisponível") << "pt" << int(R::impossibleAOuvrir) << "Não é possível abrir";
}

void TestFiabilite::messages_selonLaRaisonDansLaLangue()
{
    QFETCH(QString, langue);
    QFETCH(int, raison);
    QFETCH(QString, attendu);
    const QString chemin = QStringLiteral("/tmp/x/suivi_patients.sqlite");
    const ErreurOuverture e(static_cast<ErreurOuverture::Raison>(raison), chemin, "detail");
    const QString message = messageErreurOuverture(e, langue);
    QVERIFY2(message.contains(attendu), qPrintable(message));
    QVERIFY(message.contains(chemin));
    QVERIFY(message.endsWith(lookupAppLocalizations(langue).ouvertureFin()));
    QVERIFY(messageDejaOuvert(chemin, langue).contains(chemin));
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kTenirVerrou)) {
        VerrouBase verrou(qEnvironmentVariable(kTenirVerrou));
        std::cout << (verrou.prendre() == VerrouBase::Etat::pris ? "pris" : "refuse") << std::endl;
        ::pause();
        return 0;
    }
    if (qEnvironmentVariableIsSet(kTenirFichierVerrou)) {
        QLockFile verrou(qEnvironmentVariable(kTenirFichierVerrou));
        verrou.setStaleLockTime(0);
        std::cout << (verrou.tryLock(0) ? "pris" : "refuse") << std::endl;
        ::pause();
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestFiabilite t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_fiabilite.moc"
