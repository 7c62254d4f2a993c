// importer: the whole import of a spreadsheet without dialogs (read, the proposed mapping, the
// lines, the duplicate rule applied to all, one transaction), with the time of each step.
// fabriquer-import: writes a spreadsheet of N realistic rows to import (CSV or xlsx).
#include "commandes.h"
#include "outils_bench.h"

#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "services/import_lignes.h"
#include "services/import_table.h"
#include "vues/communs/champ_provenance.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <xlsxwriter.h>

#include <cstdio>
#include <random>

namespace {

// CPU seconds (user + system) of this process, all threads, or of its children waited for.
double secondesCpu(int qui)
{
    rusage u{};
    getrusage(qui, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct MesureExterne {
    double cpu = 0;
    double murale = 0;
};

struct Mesure {
    double murale = 0; // ms
    double cpu = 0;    // ms
};

// Times one step after another.
class Etape
{
public:
    Etape() : m_cpu(secondesCpu(RUSAGE_SELF)) { m_t.start(); }
    Mesure finir()
    {
        const double cpu = secondesCpu(RUSAGE_SELF);
        const Mesure m{millisecondes(m_t), (cpu - m_cpu) * 1000};
        m_cpu = cpu;
        m_t.start();
        return m;
    }

private:
    QElapsedTimer m_t;
    double m_cpu;
};

// The sqlite3 tool's .import of the same CSV into a new file, with the separator our reader
// finds, for a figure to compare with. None when the tool is missing or fails.
std::optional<MesureExterne> importSqlite3(const QString &csv)
{
    const QString outil = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    QTemporaryDir dossier;
    QFile f(csv);
    if (outil.isEmpty() || !dossier.isValid() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const bool pointVirgule = f.readAll().contains(';');
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    const double avant = secondesCpu(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    p.start(outil, {dossier.filePath(QStringLiteral("s.sqlite")), QStringLiteral(".mode csv"),
                    QStringLiteral(".separator %1").arg(pointVirgule ? QLatin1Char(';') : QLatin1Char(',')),
                    QStringLiteral(".import '%1' t").arg(QString(csv).replace(QLatin1Char('\''), QLatin1String("''")))});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return MesureExterne{secondesCpu(RUSAGE_CHILDREN) - avant, millisecondes(t) / 1000};
}

int importer(const QStringList &arguments)
{
    const QString depuis = optionBench(arguments, QStringLiteral("--depuis"));
    const QString doublons = optionBench(arguments, QStringLiteral("--doublons"), QStringLiteral("ignorer"));
    const QString chemin = baseEtLangueBench(arguments, "fr", !depuis.isEmpty() && (doublons == u"ajouter" || doublons == u"ignorer"),
                                             "importer --base FILE --depuis DATA.csv|DATA.xlsx|DATA.xls "
                                             "[--doublons ajouter|ignorer] [--langue en|fr|es|it|pt] [--comparer-sqlite3]");
    if (chemin.isEmpty())
        return 2;
    const AppLocalizations &l = AppLocalizations::of();

    QElapsedTimer total;
    total.start();
    const double cpuAvant = secondesCpu(RUSAGE_SELF);
    // Wall and processor time of each step: under load the two part, and only the second says
    // what the step costs.
    Etape etape;
    TableBrute table;
    try {
        table = lireTableDepuisFichier(depuis);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s (%s)\n", qUtf8Printable(l.importEchec()), e.what());
        return 1;
    }
    const Mesure lecture = etape.finir();
    if (table.entetes.isEmpty() || table.lignes.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(l.importFichierVide()));
        return 1;
    }
    const MappageImport mappage = autoDetecter(table.entetes);
    if (mappage[ChampImport::nom] < 0) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(l.importNomRequis()));
        return 1;
    }
    const QList<LigneImport> lignes = construireLignesImport(
        table.lignes, mappage, tableProvenancesImport([&l](Provenance p) { return libelleProvenance(l, p); }));
    const Mesure construction = etape.finir();

    BaseDeDonnees base(chemin);
    etape.finir();
    const QSet<QString> stockees = attendreFutur(base.signaturesImport());
    const Mesure lectureBase = etape.finir();

    const bool ajouter = doublons == u"ajouter";
    const QList<ClasseLigneImport> classes = classerLignesImport(lignes, stockees);
    const TriImport tri = trierLignesImport(lignes, classes,
                                            [ajouter](qsizetype) { return DecisionDoublon{ajouter, true}; });
    const Mesure tri_ms = etape.finir();

    ResultatImport resultat;
    try {
        resultat = attendreFutur(base.creerLignesImport(tri.acceptees));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s (%s)\n", qUtf8Printable(l.importEchec()), e.what());
        return 1;
    }
    const Mesure ecriture = etape.finir();
    const double tout = millisecondes(total);
    const double cpu = secondesCpu(RUSAGE_SELF) - cpuAvant;

    std::printf("%s\n", qUtf8Printable(l.importResume(resultat.patients, resultat.devis)));
    std::printf("  patients created %lld, quotes created %lld, duplicates skipped %lld (rows read %lld)\n",
                static_cast<long long>(resultat.patients), static_cast<long long>(resultat.devis),
                static_cast<long long>(tri.doublonsIgnores), static_cast<long long>(table.lignes.size()));
    std::printf("  wall/cpu ms: reading the file %.0f/%.0f, mapping and lines %.0f/%.0f, stored patients %.0f/%.0f, "
                "duplicates %.0f/%.0f, writing %.0f/%.0f; total %.0f\n",
                lecture.murale, lecture.cpu, construction.murale, construction.cpu, lectureBase.murale,
                lectureBase.cpu, tri_ms.murale, tri_ms.cpu, ecriture.murale, ecriture.cpu, tout);
    std::printf("  whole import: cpu %.2f s, wall %.2f s\n", cpu, tout / 1000);
    if (arguments.contains(QStringLiteral("--comparer-sqlite3"))) {
        if (const std::optional<MesureExterne> m = importSqlite3(depuis))
            std::printf("  sqlite3 .import of the same file: cpu %.2f s, wall %.2f s; ratio cpu %.2f, wall %.2f\n",
                        m->cpu, m->murale, m->cpu > 0 ? cpu / m->cpu : 0.0, m->murale > 0 ? tout / 1000 / m->murale : 0.0);
        else
            std::printf("  sqlite3 .import: not measured (no sqlite3 tool, or not a CSV it reads)\n");
    }
    return 0;
}

const QStringList kEntetes = {QStringLiteral("Nom"),           QStringLiteral("Prénom"),
                              QStringLiteral("Date de naissance"), QStringLiteral("Provenance"),
                              QStringLiteral("Date RDV"),      QStringLiteral("Montant devis"),
                              QStringLiteral("Coût labo"),     QStringLiteral("Temps"),
                              QStringLiteral("Actes"),         QStringLiteral("Date accord"),
                              QStringLiteral("Montant accepté"), QStringLiteral("Commentaires")};

// One row of text cells; a few rows in a hundred repeat an earlier one.
QStringList rangeeFabriquee(std::mt19937_64 &alea, int i)
{
    static const QStringList noms = {"Martin", "Bernard", "Dubois", "Thomas", "Robert", "Richard", "Petit",
                                     "Durand", "Leroy",   "Moreau", "Simon",  "Laurent", "Lefèvre", "Michel"};
    static const QStringList prenoms = {"Léa", "Hugo", "Chloé", "Louis", "Emma", "Jules", "Inès", "Gabriel", "Zoé"};
    static const QStringList provenances = {"Doctolib", "Recommandation", "Internet", "Autre", ""};
    static const QStringList actes = {"Couronne", "Implant;Couronne", "Bridge", "Détartrage", "Inlay-core;Couronne"};
    const auto tirage = [&alea](int n) { return int(alea() % std::uint64_t(n)); };
    const int montant = 100 + tirage(5000);
    const bool accepte = tirage(3) == 0;
    const QDate rdv = QDate(2023, 1, 1).addDays(tirage(1000));
    return {noms.at(tirage(int(noms.size()))) + (tirage(4) ? QString() : QString::number(i % 97)),
            prenoms.at(tirage(int(prenoms.size()))),
            QDate(1940, 1, 1).addDays(tirage(25000)).toString(QStringLiteral("dd/MM/yyyy")),
            provenances.at(tirage(int(provenances.size()))),
            rdv.toString(QStringLiteral("dd/MM/yyyy")),
            QStringLiteral("%1,%2 €").arg(montant).arg(tirage(100), 2, 10, QLatin1Char('0')),
            QString::number(tirage(400)),
            tirage(2) ? QStringLiteral("%1 min").arg(15 + tirage(120)) : QStringLiteral("1h%1").arg(tirage(60)),
            actes.at(tirage(int(actes.size()))),
            accepte ? rdv.addDays(tirage(30)).toString(QStringLiteral("dd/MM/yyyy")) : QString(),
            accepte ? QString::number(montant) : QString(),
            tirage(5) ? QString() : QStringLiteral("Rappeler; après 18h")};
}

QString champCsv(const QString &c)
{
    if (!c.contains(QLatin1Char(';')) && !c.contains(QLatin1Char('"')) && !c.contains(QLatin1Char('\n')))
        return c;
    QString q = c;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

int fabriquer(const QStringList &arguments)
{
    const int n = optionBench(arguments, QStringLiteral("--lignes"), QStringLiteral("10000")).toInt();
    const QString vers = optionBench(arguments, QStringLiteral("--vers"));
    const bool xlsx = vers.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
    if (n <= 0 || (!xlsx && !vers.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))) {
        std::fprintf(stderr, "fabriquer-import --lignes N --vers OUT.csv|OUT.xlsx\n");
        return 2;
    }
    std::mt19937_64 alea(20251217);
    QList<QStringList> rangees;
    rangees.reserve(n);
    for (int i = 0; i < n; ++i)
        rangees.append(i > 10 && alea() % 50 == 0 ? rangees.at(int(alea() % std::uint64_t(i))) : rangeeFabriquee(alea, i));
    if (!xlsx) {
        QString texte = kEntetes.join(QLatin1Char(';')) + QLatin1String("\r\n");
        for (const QStringList &r : rangees) {
            QStringList cellules;
            for (const QString &c : r)
                cellules.append(champCsv(c));
            texte += cellules.join(QLatin1Char(';')) + QLatin1String("\r\n");
        }
        QFile f(vers);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texte.toUtf8()) < 0)
            return 1;
        return 0;
    }
    lxw_workbook *classeur = workbook_new(QFile::encodeName(vers).constData());
    if (!classeur)
        return 1;
    lxw_worksheet *feuille = workbook_add_worksheet(classeur, nullptr);
    for (int c = 0; c < kEntetes.size(); ++c)
        worksheet_write_string(feuille, 0, lxw_col_t(c), kEntetes.at(c).toUtf8().constData(), nullptr);
    for (int r = 0; r < rangees.size(); ++r) {
        for (int c = 0; c < rangees.at(r).size(); ++c) {
            const QString &v = rangees.at(r).at(c);
            if (!v.isEmpty())
                worksheet_write_string(feuille, lxw_row_t(r + 1), lxw_col_t(c), v.toUtf8().constData(), nullptr);
        }
    }
    return workbook_close(classeur) == LXW_NO_ERROR ? 0 : 1;
}

const EnregistrementCommande enregistrement(
    "importer", {"--base FILE --depuis DATA.csv|DATA.xlsx|DATA.xls [--doublons ajouter|ignorer] [--langue en|fr|es|it|pt] "
                 "[--comparer-sqlite3]",
                 importer});
const EnregistrementCommande enregistrementFabriquer("fabriquer-import",
                                                     {"--lignes N --vers OUT.csv|OUT.xlsx", fabriquer});

} // namespace
