// A copy of the program killed outright at any point of its writes leaves a sound file: every
// write it reported done is there, and no write is there in part.
//
// The test runs itself as a child process that writes without end (single patients, imports of 50
// and of 2 000 rows, restores of a backup) and notes each write in a log as soon as it returns.
// The parent kills it with SIGKILL after a random delay, then checks the file. Each write is a
// group of patients named "kind-run-step-size", so a group present with fewer rows than its size
// is a partial write. PRAXELIO_ARRETS sets the number of kills (50 by default; 1 000 on demand).
#include "donnees/acces_interne.h"
#include "donnees/base_de_donnees.h"
#include "donnees/ligne_import.h"

#include <nlohmann/json.hpp>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {

constexpr const char *kEcrivain = "PRAXELIO_TEST_ECRIVAIN";

struct Etape {
    int run = 0;
    int pas = 0;
    bool operator<(const Etape &o) const { return run != o.run ? run < o.run : pas < o.pas; }
    bool operator==(const Etape &) const = default;
};

QString nomGroupe(const char *sorte, int run, int pas, int taille)
{
    return QStringLiteral("%1-%2-%3-%4").arg(QLatin1String(sorte)).arg(run).arg(pas).arg(taille);
}

QList<LigneImport> lignes(const QString &groupe, int taille)
{
    QList<LigneImport> l;
    l.reserve(taille);
    for (int k = 0; k < taille; ++k) {
        LigneImport ligne;
        ligne.nom = groupe;
        ligne.prenom = QString::number(k);
        ligne.aDevis = k % 2 == 0;
        ligne.montantDevis = 1000 + k;
        l << ligne;
    }
    return l;
}

// The child: writes until killed, logging each write once it has returned.
int ecrire(const QString &chemin, const QString &journal, int run)
{
    QFile log(journal);
    if (!log.open(QIODevice::Append | QIODevice::Unbuffered))
        return 2;
    BaseDeDonnees base(chemin);
    base.semerActesSiVide(QStringLiteral("fr")).waitForFinished();
    // A tiny page cache makes large writes spill into the file before their commit, so that kills
    // land while the file itself is half-written and only the journal can undo it.
    connexionInterne(base).executer([](Session &s) { s.db().exec("PRAGMA cache_size = 16"); }).waitForFinished();
    std::fputs("pret\n", stdout);
    std::fflush(stdout);
    QRandomGenerator alea(static_cast<quint32>(run));
    for (int pas = 1;; ++pas) {
        const int tirage = static_cast<int>(alea.bounded(20));
        QString groupe;
        if (tirage == 0) {
            // A backup of another small practice restored over everything.
            groupe = nomGroupe("base", run, pas, 100);
            nlohmann::ordered_json document;
            {
                BaseDeDonnees autre(QStringLiteral(":memory:"));
                autre.creerLignesImport(lignes(groupe, 100)).waitForFinished();
                document = autre.exporterSauvegarde().result();
            }
            base.restaurerSauvegarde(std::move(document)).waitForFinished();
        } else if (tirage <= 2) {
            groupe = nomGroupe("lot", run, pas, 2000);
            base.creerLignesImport(lignes(groupe, 2000)).waitForFinished();
        } else if (tirage <= 10) {
            groupe = nomGroupe("lot", run, pas, 50);
            base.creerLignesImport(lignes(groupe, 50)).waitForFinished();
        } else {
            groupe = nomGroupe("seul", run, pas, 1);
            base.creerPatient(groupe, QStringLiteral("0")).waitForFinished();
        }
        log.write((groupe + QLatin1Char('\n')).toUtf8());
    }
}

struct Groupe {
    QString sorte;
    Etape etape;
    int taille = 0;
};

std::optional<Groupe> lireGroupe(const QString &nom)
{
    const QStringList p = nom.split(QLatin1Char('-'));
    if (p.size() != 4)
        return std::nullopt;
    return Groupe{p[0], {p[1].toInt(), p[2].toInt()}, p[3].toInt()};
}

} // namespace

class TestArretBrutal : public QObject
{
    Q_OBJECT

private slots:
    void arretsAuHasard_fichierSainCompletEtSansEcriturePartielle();
};

void TestArretBrutal::arretsAuHasard_fichierSainCompletEtSansEcriturePartielle()
{
    const int arrets = qEnvironmentVariableIsSet("PRAXELIO_ARRETS") ? qEnvironmentVariableIntValue("PRAXELIO_ARRETS")
                                                                    : 50;
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("suivi_patients.sqlite"));
    const QString journal = dir.filePath(QStringLiteral("ecritures.log"));
    QRandomGenerator alea(20261216);
    int ecrituresVerifiees = 0;

    for (int run = 1; run <= arrets; ++run) {
        QProcess enfant;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kEcrivain), QStringLiteral("%1|%2|%3").arg(chemin, journal).arg(run));
        enfant.setProcessEnvironment(env);
        enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        enfant.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(enfant.waitForStarted());
        // Most kills land in the writes; some during the open and its recovery of the last kill.
        if (alea.bounded(5) != 0)
            QVERIFY2(enfant.waitForReadyRead(30000), "the writer never got ready");
        QThread::msleep(alea.bounded(600));
        ::kill(static_cast<pid_t>(enfant.processId()), SIGKILL);
        QVERIFY(enfant.waitForFinished(30000));

        // Opening read-write lets SQLite roll back what the killed copy left half-done.
        SQLite::Database db(chemin.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        QCOMPARE(QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString()), QStringLiteral("ok"));
        if (db.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE name = 'table_patients'").getInt() == 0)
            continue; // killed before the file was first created

        // Every group in the file is whole; the restored practice, if any, is where the log starts over.
        QHash<QString, int> presents;
        std::optional<Etape> restauration;
        SQLite::Statement q(db, "SELECT nom, COUNT(*) FROM table_patients GROUP BY nom");
        while (q.executeStep()) {
            const QString nom = QString::fromStdString(q.getColumn(0).getString());
            const int nombre = q.getColumn(1).getInt();
            const std::optional<Groupe> g = lireGroupe(nom);
            QVERIFY2(g, qPrintable(nom));
            QVERIFY2(nombre == g->taille, qPrintable(QStringLiteral("%1: %2 rows").arg(nom).arg(nombre)));
            presents.insert(nom, nombre);
            if (g->sorte == QLatin1String("base")) {
                QVERIFY2(!restauration, "two restored practices side by side");
                restauration = g->etape;
            }
        }

        // Every write the child saw return is there, unless a later restore replaced it.
        QFile log(journal);
        QVERIFY(!log.exists() || log.open(QIODevice::ReadOnly));
        const QList<QByteArray> faites = log.isOpen() ? log.readAll().split('\n') : QList<QByteArray>();
        for (const QByteArray &ligne : faites) {
            if (ligne.isEmpty())
                continue;
            const QString nom = QString::fromUtf8(ligne);
            const std::optional<Groupe> g = lireGroupe(nom);
            QVERIFY(g);
            if (restauration && g->etape < *restauration)
                continue;
            QVERIFY2(presents.contains(nom), qPrintable(QStringLiteral("run %1: %2 reported done, not in the file")
                                                            .arg(run)
                                                            .arg(nom)));
            ++ecrituresVerifiees;
        }
    }
    qInfo("%d kills, %d reported writes checked", arrets, ecrituresVerifiees);
    QVERIFY(ecrituresVerifiees > 0);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kEcrivain)) {
        const QStringList p = qEnvironmentVariable(kEcrivain).split(QLatin1Char('|'));
        return ecrire(p.value(0), p.value(1), p.value(2).toInt());
    }
    TestArretBrutal t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_arret_brutal.moc"
