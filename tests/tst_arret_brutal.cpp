// A copy of the program killed outright at any point of its writes leaves a sound file: every
// write it reported done is there, and no write is there in part.
//
// The test runs itself as a child process that writes without end (single patients, imports of 50
// rows, imports of a 3 000-row spreadsheet read and mapped as the import dialog does, restores of a
// backup) and notes each write in a log as it starts and once it has returned. The parent kills it
// with SIGKILL after a random delay, then checks the file. Each write is a group of patients named
// "kind-run-step-size" whose number of patients and of quotes follows from its kind and size, so a
// group present with fewer rows is a partial write. PRAXELIO_ARRETS sets the number of kills (50 by
// default; 1 000 on demand).
#include "donnees/acces_interne.h"
#include "donnees/base_de_donnees.h"
#include "donnees/ligne_import.h"
#include "l10n/app_localizations.h"
#include "services/import_lignes.h"
#include "services/import_table.h"
#include "vues/communs/champ_provenance.h"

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

#include <algorithm>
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

constexpr int kTailleTableur = 3000;

int nombreArrets()
{
    return qEnvironmentVariableIsSet("PRAXELIO_ARRETS") ? qEnvironmentVariableIntValue("PRAXELIO_ARRETS") : 50;
}

// The quotes a whole group holds: none for a single patient, one for every other row of a batch
// (and of a restored practice, made of a batch), three rows in four of a spreadsheet.
int devisAttendus(const QString &sorte, int taille)
{
    if (sorte == QLatin1String("seul"))
        return 0;
    if (sorte == QLatin1String("tableur"))
        return taille - taille / 4;
    return (taille + 1) / 2;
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

// A spreadsheet as a practice exports it: every fourth row a patient without a quote, the others
// with one, quoted cells holding the separator.
QByteArray tableurCsv(const QString &groupe, int taille)
{
    QByteArray csv = "Nom;Prénom;Date de naissance;Provenance;Date du RDV;Montant du devis;Coût des éléments;"
                     "Temps estimé;Actes;Date d'accord;Montant accepté;Commentaires\r\n";
    csv.reserve(taille * 120);
    const char *const provenances[] = {"Recommandation", "internet", "", "Autre"};
    for (int k = 0; k < taille; ++k) {
        csv += groupe.toUtf8() + ";P" + QByteArray::number(k) + ";" + QByteArray::number(1 + k % 28) + "/"
               + QByteArray::number(1 + k % 12) + "/19" + QByteArray::number(40 + k % 60) + ";"
               + provenances[k % 4];
        if (k % 4 == 3)
            csv += ";;;;;;;;\r\n";
        else
            csv += ";2026-0" + QByteArray::number(1 + k % 9) + "-15;" + QByteArray::number(800 + k) + ",50;"
                   + QByteArray::number(k % 300) + ";" + QByteArray::number(30 + k % 90) + " min;Couronne;"
                   + (k % 2 ? QByteArray(";;") : "12/03/2026;" + QByteArray::number(700 + k) + ";") + "\"note "
                   + QByteArray::number(k) + "; à revoir\"\r\n";
    }
    return csv;
}

// The lines of a spreadsheet file as the import dialog makes them: read, mapped by its headers,
// provenances by their labels, duplicates settled.
QList<LigneImport> lignesTableur(const QString &fichier)
{
    const TableBrute table = lireTableDepuisFichier(fichier);
    const MappageImport mappage = autoDetecter(table.entetes);
    const AppLocalizations &l = AppLocalizations::of();
    const QList<LigneImport> lues =
        construireLignesImport(table, mappage, tableProvenancesImport([&l](Provenance p) {
                                   return libelleProvenance(l, p);
                               }));
    return trierLignesImport(lues, EnsembleSignatures{}, [](qsizetype) { return DecisionDoublon{}; }).acceptees;
}

// The child: writes until killed, logging each write as it starts ("+name") and once it has
// returned ("name"), and a spreadsheet import also once read, as its write begins ("*name").
int ecrire(const QString &chemin, const QString &journal, int run, bool tableurDabord)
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
        int tirage = static_cast<int>(alea.bounded(20));
        if (pas == 1 && tableurDabord)
            tirage = 1;
        const char *const sorte = tirage == 0 ? "base" : tirage == 1 ? "tableur" : tirage <= 10 ? "lot" : "seul";
        const int taille = tirage == 0 ? 100 : tirage == 1 ? kTailleTableur : tirage <= 10 ? 50 : 1;
        const QString groupe = nomGroupe(sorte, run, pas, taille);
        log.write(('+' + groupe + QLatin1Char('\n')).toUtf8());
        if (tirage == 0) {
            // A backup of another small practice restored over everything, from its file as the
            // program reads it.
            const QString fichier = QFileInfo(chemin).dir().filePath(QStringLiteral("sauvegarde.json"));
            {
                BaseDeDonnees autre(QStringLiteral(":memory:"));
                autre.creerLignesImport(lignes(groupe, taille)).waitForFinished();
                QFile f(fichier);
                if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                    f.write(autre.exporterTexteSauvegarde().result()) < 0)
                    return 3;
            }
            base.restaurerFichierSauvegarde(fichier).waitForFinished();
        } else if (tirage == 1) {
            const QString fichier = QFileInfo(chemin).dir().filePath(QStringLiteral("import.csv"));
            QFile csv(fichier);
            if (!csv.open(QIODevice::WriteOnly | QIODevice::Truncate) || csv.write(tableurCsv(groupe, taille)) < 0)
                return 3;
            csv.close();
            const QList<LigneImport> lues = lignesTableur(fichier);
            log.write(('*' + groupe + QLatin1Char('\n')).toUtf8());
            const ResultatImport r = base.creerLignesImport(lues).result();
            if (r.patients != taille || r.devis != devisAttendus(QString::fromLatin1(sorte), taille))
                return 4;
        } else if (tirage <= 10) {
            base.creerLignesImport(lignes(groupe, taille)).waitForFinished();
        } else {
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
    const int arrets = nombreArrets();
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("suivi_patients.sqlite"));
    const QString journal = dir.filePath(QStringLiteral("ecritures.log"));
    QRandomGenerator alea(20261216);
    int ecrituresVerifiees = 0;
    // Kills that landed in the write of a spreadsheet import, and how many of them found it whole
    // (committed, the log not yet told) rather than absent.
    int arretsDansTableur = 0;
    int tableursEntiers = 0;

    for (int run = 1; run <= arrets; ++run) {
        QProcess enfant;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // One run in five starts with a spreadsheet import and is killed while it writes: the
        // reading takes as long as the write, so a kill at any time would seldom land there.
        const bool viserTableur = alea.bounded(5) == 0;
        env.insert(QString::fromLatin1(kEcrivain),
                   QStringLiteral("%1|%2|%3|%4")
                       .arg(chemin, journal)
                       .arg(run)
                       .arg(viserTableur ? QStringLiteral("tableur") : QString()));
        enfant.setProcessEnvironment(env);
        enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        enfant.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(enfant.waitForStarted());
        if (viserTableur) {
            const QByteArray debut = '*' + nomGroupe("tableur", run, 1, kTailleTableur).toUtf8() + '\n';
            QFile log(journal);
            QDeadlineTimer limite(30000);
            while (!(log.open(QIODevice::ReadOnly) && log.readAll().contains(debut))) {
                log.close();
                QVERIFY2(!limite.hasExpired() && enfant.state() == QProcess::Running,
                         "the spreadsheet import never began its write");
                QThread::msleep(2);
            }
            QThread::msleep(alea.bounded(300));
        } else {
            // Most kills land in the writes; some during the open and its recovery of the last kill.
            if (alea.bounded(5) != 0)
                QVERIFY2(enfant.waitForReadyRead(30000), "the writer never got ready");
            QThread::msleep(alea.bounded(600));
        }
        ::kill(static_cast<pid_t>(enfant.processId()), SIGKILL);
        QVERIFY(enfant.waitForFinished(30000));
        // A writer that stopped by itself found a write that did not do what it should.
        QVERIFY2(enfant.exitStatus() == QProcess::CrashExit,
                 qPrintable(QStringLiteral("the writer stopped with code %1").arg(enfant.exitCode())));

        // Opening read-write lets SQLite roll back what the killed copy left half-done.
        SQLite::Database db(chemin.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        QCOMPARE(QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString()), QStringLiteral("ok"));
        if (db.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE name = 'table_patients'").getInt() == 0)
            continue; // killed before the file was first created

        // Every group in the file is whole, its patients and its quotes; the restored practice, if
        // any, is where the log starts over.
        QHash<QString, int> presents;
        std::optional<Etape> restauration;
        SQLite::Statement q(db, "SELECT p.nom, COUNT(DISTINCT p.id), COUNT(d.id) FROM table_patients p "
                                "LEFT JOIN table_devis d ON d.patient_id = p.id GROUP BY p.nom");
        while (q.executeStep()) {
            const QString nom = QString::fromStdString(q.getColumn(0).getString());
            const int nombre = q.getColumn(1).getInt();
            const int devis = q.getColumn(2).getInt();
            const std::optional<Groupe> g = lireGroupe(nom);
            QVERIFY2(g, qPrintable(nom));
            QVERIFY2(nombre == g->taille && devis == devisAttendus(g->sorte, g->taille),
                     qPrintable(QStringLiteral("run %1: %2 has %3 patients and %4 quotes")
                                    .arg(run)
                                    .arg(nom)
                                    .arg(nombre)
                                    .arg(devis)));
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
            if (ligne.isEmpty() || ligne.startsWith('+') || ligne.startsWith('*'))
                continue; // not done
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
        // The write this kill interrupted, when the spreadsheet was read and its write had begun.
        const qsizetype derniere = faites.size() >= 2 ? faites.size() - 2 : -1;
        if (derniere >= 0 && faites.at(derniere).startsWith('*')) {
            const QString nom = QString::fromUtf8(faites.at(derniere).mid(1));
            if (const std::optional<Groupe> g = lireGroupe(nom); g && g->etape.run == run) {
                ++arretsDansTableur;
                tableursEntiers += presents.contains(nom) ? 1 : 0;
            }
        }
    }
    qInfo("%d kills, %d reported writes checked; %d kills during the write of a spreadsheet import of %d rows, "
          "which was found whole %d times and absent %d times",
          arrets, ecrituresVerifiees, arretsDansTableur, kTailleTableur, tableursEntiers,
          arretsDansTableur - tableursEntiers);
    QVERIFY(ecrituresVerifiees > 0);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kEcrivain)) {
        const QStringList p = qEnvironmentVariable(kEcrivain).split(QLatin1Char('|'));
        return ecrire(p.value(0), p.value(1), p.value(2).toInt(), p.value(3) == QLatin1String("tableur"));
    }
    // A thousand kills take longer than the test library's five minutes per test function.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) {
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(std::max(300'000LL, nombreArrets() * 5'000LL)));
    }
    TestArretBrutal t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_arret_brutal.moc"
