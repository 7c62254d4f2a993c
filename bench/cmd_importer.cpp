// importer: the whole import of a spreadsheet without dialogs (read, the proposed mapping, the
// lines, the duplicate rule applied to all, one transaction), with the time of each step, and on
// request the same CSV and a French spreadsheet export against the sqlite3 tool's .import.
#include "commandes.h"
#include "fabrique_import.h"
#include "outils_bench.h"

#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "services/import_lignes.h"
#include "services/import_table.h"
#include "vues/communs/champ_provenance.h"
#include "vues/fenetre/erreur_ouverture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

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

// Reads the whole file once, untimed: both imports then find it in the system's cache, whichever
// runs first (a file just saved by a spreadsheet program is there too).
bool lireUneFois(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) && !f.readAll().isNull();
}

// The sqlite3 tool's .import of the same CSV into a new file, with the separator our reader
// finds, for a figure to compare with. None when the tool is missing or fails.
std::optional<MesureExterne> importSqlite3(const QString &csv, QChar separateur)
{
    const QString outil = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    QTemporaryDir dossier;
    if (outil.isEmpty() || !dossier.isValid())
        return std::nullopt;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    const double avant = secondesCpu(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    p.start(outil, {dossier.filePath(QStringLiteral("s.sqlite")), QStringLiteral(".mode csv"),
                    QStringLiteral(".separator %1").arg(separateur == u'\t' ? QStringLiteral("\\t") : QString(separateur)),
                    QStringLiteral(".import '%1' t").arg(QString(csv).replace(QLatin1Char('\''), QLatin1String("''")))});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return MesureExterne{secondesCpu(RUSAGE_CHILDREN) - avant, millisecondes(t) / 1000};
}

struct ResultatMesure {
    double cpu = 0;    // s
    double murale = 0; // s
    qsizetype lignes = 0;
};

// The whole import of `depuis` into the database at `chemin`, step by step; none after a failure
// (said on the error output).
std::optional<ResultatMesure> mesurerImport(const QString &chemin, const QString &depuis, bool ajouter)
{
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
        return std::nullopt;
    }
    const Mesure lecture = etape.finir();
    if (table.entetes.isEmpty() || table.nombreLignes() == 0) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(l.importFichierVide()));
        return std::nullopt;
    }
    const MappageImport mappage = autoDetecter(table.entetes);
    if (mappage[ChampImport::nom] < 0) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(l.importNomRequis()));
        return std::nullopt;
    }
    QStringList nonAssociees;
    for (qsizetype c = 0; c < table.entetes.size(); ++c) {
        if (std::find(mappage.colonnes.begin(), mappage.colonnes.end(), int(c)) == mappage.colonnes.end())
            nonAssociees.append(table.entetes.at(c));
    }
    qint64 coupees = 0;
    const QList<LigneImport> lignes = construireLignesImport(
        table, mappage, tableProvenancesImport([&l](Provenance p) { return libelleProvenance(l, p); }), &coupees);
    // As the dialog does: rows without a name, repeated headers and totals are left out.
    const QList<RangeeIgnoree> ignorees = rangeesIgnorees(table, mappage);
    const Mesure construction = etape.finir();

    BaseDeDonnees base(chemin);
    etape.finir();
    // The first query opens the file: a damaged, foreign or locked one is refused here, with its reason.
    EnsembleSignatures stockees;
    try {
        stockees = attendreFutur(base.signaturesImport());
    } catch (const ErreurOuverture &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(messageErreurOuverture(e, l.localeName())));
        return std::nullopt;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s (%s)\n", qUtf8Printable(l.importEchec()), e.what());
        return std::nullopt;
    }
    const Mesure lectureBase = etape.finir();

    const QList<ClasseLigneImport> classes = classerLignesImport(lignes, stockees, ignorees);
    const TriImport tri = trierLignesImport(lignes, classes,
                                            [ajouter](qsizetype) { return DecisionDoublon{ajouter, true}; });
    const Mesure tri_ms = etape.finir();

    ResultatImport resultat;
    try {
        resultat = attendreFutur(base.creerLignesImport(tri.acceptees));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s (%s)\n", qUtf8Printable(l.importEchec()), e.what());
        return std::nullopt;
    }
    const Mesure ecriture = etape.finir();
    const double tout = millisecondes(total);
    const double cpu = secondesCpu(RUSAGE_SELF) - cpuAvant;

    std::printf("%s\n", qUtf8Printable(l.importResume(resultat.patients, resultat.devis)));
    if (coupees > 0)
        std::printf("%s\n", qUtf8Printable(l.importCellulesCoupees(coupees)));
    std::printf("  patients created %lld, quotes created %lld, duplicates skipped %lld, rows left out %lld (rows read "
                "%lld)\n",
                static_cast<long long>(resultat.patients), static_cast<long long>(resultat.devis),
                static_cast<long long>(tri.doublonsIgnores), static_cast<long long>(ignorees.size()),
                static_cast<long long>(table.nombreLignes()));
    if (!nonAssociees.isEmpty())
        std::printf("  columns not mapped: %s\n", qUtf8Printable(nonAssociees.join(QStringLiteral(", "))));
    std::printf("  wall/cpu ms: reading the file %.0f/%.0f, mapping and lines %.0f/%.0f, stored patients %.0f/%.0f, "
                "duplicates %.0f/%.0f, writing %.0f/%.0f; total %.0f\n",
                lecture.murale, lecture.cpu, construction.murale, construction.cpu, lectureBase.murale,
                lectureBase.cpu, tri_ms.murale, tri_ms.cpu, ecriture.murale, ecriture.cpu, tout);
    std::printf("  whole import: cpu %.2f s, wall %.2f s\n", cpu, tout / 1000);
    return ResultatMesure{cpu, tout / 1000, table.nombreLignes()};
}

// The separator our reader finds for a CSV file, for the sqlite3 tool.
QChar separateurDe(const QString &csv)
{
    QFile f(csv);
    if (!f.open(QIODevice::ReadOnly))
        return QLatin1Char(';');
    return separateurCsv(decoderTexteCsv(f.read(kTailleMaxFichierImport)));
}

// Prints both figures and their ratios; the ratio of processor times, or none.
std::optional<double> comparer(const QString &csv, const ResultatMesure &nous)
{
    const std::optional<MesureExterne> m = importSqlite3(csv, separateurDe(csv));
    if (!m) {
        std::printf("  sqlite3 .import: not measured (no sqlite3 tool, or not a CSV it reads)\n");
        return std::nullopt;
    }
    const double ratio = m->cpu > 0 ? nous.cpu / m->cpu : 0.0;
    std::printf("  sqlite3 .import of the same file: cpu %.2f s, wall %.2f s; ratio cpu %.2f, wall %.2f\n", m->cpu,
                m->murale, ratio, m->murale > 0 ? nous.murale / m->murale : 0.0);
    return ratio;
}

int importer(const QStringList &arguments)
{
    const QString depuis = optionBench(arguments, QStringLiteral("--depuis"));
    const QString doublons = optionBench(arguments, QStringLiteral("--doublons"), QStringLiteral("ignorer"));
    const QString chemin = baseEtLangueBench(arguments, "fr", !depuis.isEmpty() && (doublons == u"ajouter" || doublons == u"ignorer"),
                                             "importer --base FILE --depuis DATA.csv|DATA.xlsx|DATA.xls "
                                             "[--doublons ajouter|ignorer] [--langue en|fr|es|it|pt] "
                                             "[--comparer-sqlite3 [SECOND.csv]]");
    if (chemin.isEmpty())
        return 2;
    const bool ajouter = doublons == u"ajouter";
    const qsizetype comparaison = arguments.indexOf(QStringLiteral("--comparer-sqlite3"));
    if (comparaison >= 0)
        lireUneFois(depuis);
    const std::optional<ResultatMesure> premiere = mesurerImport(chemin, depuis, ajouter);
    if (!premiere)
        return 1;
    if (comparaison < 0)
        return 0;
    const std::optional<double> ratio = comparer(depuis, *premiere);

    // The second file: the one named after the option, else a French spreadsheet export of as many
    // rows as the first, made here. Imported into a new database of its own.
    QTemporaryDir dossier;
    if (!dossier.isValid())
        return 1;
    QString second = comparaison + 1 < arguments.size() && !arguments.at(comparaison + 1).startsWith(QLatin1String("--"))
                         ? arguments.at(comparaison + 1)
                         : QString();
    if (second.isEmpty()) {
        second = dossier.filePath(QStringLiteral("export-francais.csv"));
        QFile f(second);
        const QByteArray octets = csvFabrique(int(std::min<qsizetype>(premiere->lignes, 1'000'000)),
                                              ModeleImport::exportFrancais);
        if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
            return 1;
        std::printf("\nA French spreadsheet export of the same number of rows (Windows-1252, \"1 234,50 €\"):\n");
    } else {
        std::printf("\n%s:\n", qUtf8Printable(second));
    }
    lireUneFois(second);
    const std::optional<ResultatMesure> deuxieme =
        mesurerImport(dossier.filePath(QStringLiteral("second.sqlite")), second, ajouter);
    if (!deuxieme)
        return 1;
    const std::optional<double> ratio2 = comparer(second, *deuxieme);
    if (ratio && ratio2)
        std::printf("\nratio of processor times to sqlite3 .import: %.2f (%s), %.2f (%s)\n", *ratio,
                    qUtf8Printable(QFileInfo(depuis).fileName()), *ratio2, qUtf8Printable(QFileInfo(second).fileName()));
    return 0;
}

const EnregistrementCommande enregistrement(
    "importer", {"--base FILE --depuis DATA.csv|DATA.xlsx|DATA.xls [--doublons ajouter|ignorer] [--langue en|fr|es|it|pt] "
                 "[--comparer-sqlite3 [SECOND.csv]]",
                 importer});

} // namespace
