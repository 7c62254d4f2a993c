// praxelio-bench mesurer-moteurs: time of each engine function over a database file's quotes,
// of what one redraw of the dashboard and of the recap and profitability views computes, and
// of the same sums done by the sqlite3 tool for reference.
#include "commandes.h"
#include "moteurs_communs.h"

#include "modeles/statut.h"
#include "services/analyse.h"
#include "services/pilotage.h"
#include "services/rentabilite.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

// With 15 runs, index 15 / 2 = 7 of the sorted times is exactly the middle value.
constexpr int kExecutions = 15;

// Keeps results observable so that no call is left out.
qint64 g_puits = 0;

// Processor time of this thread: on a busy machine, wall time also counts the time other
// processes held the core.
double tempsProcesseurMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Both fields are medians, taken separately, so they may come from different runs.
struct Mesure {
    double processeurMs = 0; // median
    double murMs = 0;        // median
};

// Each run reads the thread's processor time and a fresh wall timer around travail. The two lists
// are sorted independently and their middle elements returned. executions must be at least 1; for
// an even count such as 4, index 2 picks the upper of the two middle values.
Mesure mesurer(const std::function<void()> &travail, int executions = kExecutions)
{
    std::vector<double> processeur;
    std::vector<double> mur;
    for (int i = 0; i < executions; ++i) {
        QElapsedTimer chrono;
        chrono.start();
        const double debut = tempsProcesseurMs();
        travail();
        processeur.push_back(tempsProcesseurMs() - debut);
        mur.push_back(double(chrono.nsecsElapsed()) / 1e6);
    }
    std::sort(processeur.begin(), processeur.end());
    std::sort(mur.begin(), mur.end());
    return {processeur[processeur.size() / 2], mur[mur.size() / 2]};
}

// The verdict uses the processor median: 30 ms per engine function, 100 ms per redraw.
void afficher(const char *nom, const Mesure &m, double objectifMs = 0)
{
    std::printf("  %-32s %9.2f ms %9.2f ms", nom, m.processeurMs, m.murMs);
    if (objectifMs > 0)
        std::printf("   < %3.0f ms: %s", objectifMs, m.processeurMs < objectifMs ? "met" : "MISSED");
    std::printf("\n");
}

// The dashboard's synthesis series: per year the won amount (this year's projection instead),
// the conversion rate and the margin per hour, over all quotes.
struct PointSynthese {
    int annee = 0;
    // The won amount for past years, or the year's projection for the year of maintenant.
    Centimes ca = 0;
    std::optional<double> taux;
    std::optional<double> rentaHeure;
};

// Quotes without an appointment date are skipped. The std::map keeps points in ascending year
// order, and a year appears only if at least one dated quote falls in it.
QList<PointSynthese> serieSynthese(const QList<LigneDevis> &lignes, const QDateTime &maintenant)
{
    struct Sommes {
        Centimes accepte = 0, marge = 0, proposeRepondu = 0;
        qint64 temps = 0;
    };
    std::map<int, Sommes> parAnnee;
    for (const LigneDevis &l : lignes) {
        const Devis &d = l.devis;
        if (!d.dateRdv)
            continue;
        Sommes &s = parAnnee[d.dateRdv->date().year()];
        const StatutDevis st = statut(d);
        // Won quotes add their accepted amount, their margin (accepted minus element cost) and
        // their estimated minutes; montantAccepte is dereferenced, so a won status must come with
        // an accepted amount.
        if (estGagne(st)) {
            s.accepte += *d.montantAccepte;
            s.marge += *d.montantAccepte - d.coutElements;
            s.temps += d.tempsEstimeMin;
        }
        // Every quote not still waiting counts its proposed amount in the answered total, whether
        // accepted or refused.
        if (st != StatutDevis::enAttente)
            s.proposeRepondu += d.montantDevis;
    }
    const int annee = maintenant.date().year();
    // The projection comes from calculerPilotage with an objective of 0, and it replaces the
    // current year's won sum.
    const Centimes projection = calculerPilotage(lignes, maintenant, 0).projectionAnnee;
    QList<PointSynthese> points;
    for (const auto &[a, s] : parAnnee) {
        PointSynthese p{a, a == annee ? projection : s.accepte, {}, {}};
        // Only computed when the answered total is at least 1, which avoids a division by zero;
        // taux is a fraction, for example 60000 won over 200000 answered gives 0.3.
        if (s.proposeRepondu >= 1)
            p.taux = double(s.accepte) / double(s.proposeRepondu);
        // The margin in centimes becomes currency units and the minutes become hours: a margin of
        // 300000 over 120 minutes gives 3000 / 2 = 1500 per hour.
        if (s.temps >= 1)
            p.rentaHeure = (double(s.marge) / 100.0) / (double(s.temps) / 60.0);
        points.append(p);
    }
    return points;
}

// Month, status, band, recap, origin and yearly sums in SQL, as the engines compute them.
const char *const kRequetesSql = R"(
SELECT count(*), sum(d.montant_devis),
       sum(CASE WHEN d.montant_accepte IS NOT NULL AND d.montant_accepte <> 0 THEN d.montant_accepte ELSE 0 END),
       sum(d.montant_accepte IS NULL), sum(d.montant_accepte = 0),
       sum(d.montant_accepte <> 0 AND d.montant_accepte < d.montant_devis),
       sum(d.montant_accepte <> 0 AND d.montant_accepte >= d.montant_devis)
  FROM table_devis d JOIN table_patients p ON p.id = d.patient_id;
SELECT CASE WHEN montant_devis < 100000 THEN 0 WHEN montant_devis < 250000 THEN 1
            WHEN montant_devis < 500000 THEN 2 ELSE 3 END AS tranche,
       count(*), sum(montant_accepte <> 0), sum(montant_accepte = 0)
  FROM table_devis GROUP BY tranche;
SELECT strftime('%Y-%m', date_rdv, 'unixepoch', 'localtime') AS m, count(*), sum(montant_devis),
       sum(coalesce(montant_accepte, 0)),
       sum(CASE WHEN montant_accepte IS NULL THEN montant_devis ELSE 0 END),
       sum(CASE WHEN montant_accepte <> 0 THEN cout_elements ELSE 0 END),
       sum(CASE WHEN montant_accepte <> 0 THEN temps_estime_min ELSE 0 END)
  FROM table_devis WHERE date_rdv IS NOT NULL GROUP BY m ORDER BY m DESC;
SELECT p.provenance, count(DISTINCT p.id),
       sum(CASE WHEN d.montant_accepte <> 0 THEN d.montant_accepte ELSE 0 END)
  FROM table_patients p LEFT JOIN table_devis d ON d.patient_id = p.id GROUP BY p.provenance;
SELECT strftime('%Y', date_rdv, 'unixepoch', 'localtime') AS a,
       sum(CASE WHEN montant_accepte <> 0 THEN montant_accepte ELSE 0 END),
       sum(CASE WHEN montant_accepte <> 0 THEN montant_accepte - cout_elements ELSE 0 END),
       sum(CASE WHEN montant_accepte IS NOT NULL THEN montant_devis ELSE 0 END)
  FROM table_devis WHERE date_rdv IS NOT NULL GROUP BY a;
)";

// getrusage with RUSAGE_CHILDREN accumulates user plus system time over the process's ended
// children, so the difference of two readings around one run gives that run's share.
double tempsProcesseurEnfantsMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec)) * 1e3
           + (double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec)) / 1e3;
}

// Processor and wall time of one sqlite3 run (process start included), median of 5; none when
// the tool is missing or fails.
std::optional<Mesure> mesurerSqlite(const QString &chemin)
{
    // The tool is looked up on PATH; without it the measure is skipped and the caller prints that
    // it is not available.
    const QString outil = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (outil.isEmpty())
        return std::nullopt;
    std::vector<double> processeur;
    std::vector<double> mur;
    // Five runs, sorted, so index 2 is the median. Any run that exceeds 120 s, crashes or exits
    // non-zero drops the whole measurement. All statements go in one argument, and the database is
    // opened read-only.
    for (int i = 0; i < 5; ++i) {
        const double avant = tempsProcesseurEnfantsMs();
        QElapsedTimer chrono;
        chrono.start();
        QProcess p;
        p.start(outil, {QStringLiteral("-readonly"), chemin, QString::fromUtf8(kRequetesSql)});
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        mur.push_back(double(chrono.nsecsElapsed()) / 1e6);
        processeur.push_back(tempsProcesseurEnfantsMs() - avant);
        // Reads the output so the pipe is drained, and keeps its size as a result.
        g_puits += p.readAllStandardOutput().size();
    }
    std::sort(processeur.begin(), processeur.end());
    std::sort(mur.begin(), mur.end());
    return Mesure{processeur[2], mur[2]};
}

int mesurerMoteurs(const QStringList &arguments)
{
    // Returns 2 for a missing --base or an unreadable --maintenant, and 1 when loading fails. A
    // --objectif that is not a number reads as 0 through toLongLong.
    const QString chemin = optionBench(arguments, QStringLiteral("--base"));
    if (chemin.isEmpty()) {
        std::fprintf(stderr, "mesurer-moteurs: --base FILE is required\n");
        return 2;
    }
    const std::optional<QDateTime> maintenant = maintenantBench(arguments);
    if (!maintenant) {
        std::fprintf(stderr, "mesurer-moteurs: --maintenant expects yyyy-MM-ddTHH:mm:ss\n");
        return 2;
    }
    const Centimes objectif = optionBench(arguments, QStringLiteral("--objectif"), QStringLiteral("0")).toLongLong();

    // Loading is timed once, on the wall clock only, not as a median.
    QElapsedTimer chrono;
    chrono.start();
    DonneesMoteurs donnees;
    if (const std::optional<QString> erreur = chargerDonneesMoteurs(chemin, donnees)) {
        std::fprintf(stderr, "mesurer-moteurs: %s\n", qPrintable(*erreur));
        return 1;
    }
    const double chargementMs = double(chrono.nsecsElapsed()) / 1e6;
    const QList<LigneDevis> &lignes = donnees.lignes;
    const QList<GroupePatient> &groupes = donnees.groupes;
    // The profitable quotes, the delays and the pilotage result are computed once, outside any
    // timing, so each function line measures only its own call.
    const QList<LigneDevis> rentables = devisRentables(lignes);
    const QDate aujourdhui = maintenant->date();
    const std::array<QString, kNombreTranchesAge> tranchesAge = {QStringLiteral("< 30"), QStringLiteral("30–50"),
                                                                 QStringLiteral("50–70"), QStringLiteral("> 70")};
    const QLocale locale(QLocale::French);
    QList<qint64> delais;
    for (const LigneDevis &l : lignes) {
        if (const auto j = delaiJours(l.devis))
            delais.append(*j);
    }
    const StatsPilotage pilotage = calculerPilotage(lignes, *maintenant, objectif);

    std::printf("%s: %lld quotes, %lld patients, %lld profitable quotes; read in %.0f ms\n", qPrintable(chemin),
                qint64(lignes.size()), qint64(groupes.size()), qint64(rentables.size()), chargementMs);
    std::printf("median of %d runs on one thread: processor time, wall time\n\nengine functions\n", kExecutions);

    auto calculerStatsTous = [&] { g_puits += calculerStats(lignes).nombreDevis; };
    auto statsProvenance = [&] { g_puits += calculerStatsProvenance(groupes).lignes.size(); };
    auto pilotageTous = [&] { g_puits += calculerPilotage(lignes, *maintenant, objectif).projectionAnnee; };
    auto recap = [&] { g_puits += agregerRecap(lignes).annees.size(); };
    // Unlike the single rentaPar lines, this recomputes devisRentables inside the timing, because
    // a redraw of these views does that filtering too.
    auto tablesRenta = [&] {
        const QList<LigneDevis> l = devisRentables(lignes);
        g_puits += rentaParTranche(l).size() + rentaParActe(l).size() + rentaParAge(l, aujourdhui, tranchesAge, "?").size()
                   + actesChronophages(l).size() + rentaParMoisGroupe(l, locale).size()
                   + moisLesPlusRentables(l).size() + (fenetreAnneesCompletes(l) ? 1 : 0);
    };
    // Order of this table is the order of the printed lines.
    const std::vector<std::pair<const char *, std::function<void()>>> fonctions = {
        {"calculerStats", calculerStatsTous},
        {"mediane (all delays)", [&] { g_puits += qint64(mediane(delais).value_or(0)); }},
        {"calculerStatsProvenance", statsProvenance},
        {"agregerRecap", recap},
        {"devisDatesAberrantes", [&] { g_puits += devisDatesAberrantes(lignes).size(); }},
        {"devisRentables", [&] { g_puits += devisRentables(lignes).size(); }},
        {"rentaParActe", [&] { g_puits += rentaParActe(rentables).size(); }},
        {"actesChronophages", [&] { g_puits += actesChronophages(rentables).size(); }},
        {"rentaParTranche", [&] { g_puits += rentaParTranche(rentables).size(); }},
        {"rentaParAge", [&] { g_puits += rentaParAge(rentables, aujourdhui, tranchesAge, "?").size(); }},
        {"rentaParMoisGroupe", [&] { g_puits += rentaParMoisGroupe(rentables, locale).size(); }},
        {"periodeDevis", [&] { g_puits += periodeDevis(rentables) ? 1 : 0; }},
        {"fenetreAnneesCompletes", [&] { g_puits += fenetreAnneesCompletes(rentables) ? 1 : 0; }},
        {"moisLesPlusRentables", [&] { g_puits += moisLesPlusRentables(rentables).size(); }},
        {"calculerPilotage", pilotageTous},
        {"simulerObjectif", [&] { g_puits += simulerObjectif(pilotage, *maintenant) ? 1 : 0; }},
        {"simulerObjectifSurProjection", [&] { g_puits += simulerObjectifSurProjection(pilotage, *maintenant) ? 1 : 0; }},
    };
    for (const auto &[nom, travail] : fonctions)
        afficher(nom, mesurer(travail), 30);

    std::printf("\none redraw\n");
    // One dashboard redraw is timed as the stats, the origin stats and the synthesis series
    // together; the series itself calls calculerPilotage again for the projection.
    afficher("dashboard", mesurer([&] {
                 calculerStatsTous();
                 statsProvenance();
                 g_puits += serieSynthese(lignes, *maintenant).size();
             }),
             100);
    afficher("recap + profitability tables", mesurer([&] {
                 recap();
                 tablesRenta();
             }),
             100);

    std::printf("\nreference\n");
    // The sqlite3 times include starting the process, so they are a reference, not a like-for-like
    // comparison.
    if (const std::optional<Mesure> sql = mesurerSqlite(chemin))
        afficher("sqlite3 tool, same sums in SQL", *sql);
    else
        std::printf("  sqlite3 tool: not available\n");
    return 0;
}

const EnregistrementCommande enregistrement(
    "mesurer-moteurs", {"--base FILE [--maintenant yyyy-MM-ddTHH:mm:ss] [--objectif CENTS]", mesurerMoteurs});

} // namespace
