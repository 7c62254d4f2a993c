// mesurer-listes: the quote lists at scale: what one keystroke in a filter, one click on a column
// heading and one export cost, on a database file's quotes (medians of several runs).
#include "commandes.h"
#include "moteurs_communs.h"
#include "outils_bench.h"

#include "l10n/app_localizations.h"
#include "services/analyse.h"
#include "services/export_devis.h"
#include "services/format.h"
#include "services/liste_devis.h"
#include "vues/devis/modele_devis.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

#include <time.h>

namespace {

// Processor time of this thread: on a busy machine, wall time also counts the time other
// processes held the core.
double processeurMs()
{
    // CLOCK_THREAD_CPUTIME_ID counts only the calling thread, so any work the measured calls hand
    // to other threads stays out of the processor column and shows only in the wall column.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Wall and processor time of each run of one measure.
struct Serie {
    // Chrono::noter appends to both lists at once, so they always hold the same number of runs.
    QList<double> mur;
    QList<double> processeur;
};

// Times from `debut` to now into the series.
class Chrono
{
public:
    // Both clocks restart together; every measure below calls this right before the work it times.
    void demarrer()
    {
        m_mur.start();
        m_processeur = processeurMs();
    }
    // Nothing is reset here, so a second call after the same demarrer records the time since that
    // start. The CSV and xlsx lines rely on this: their second noter covers building plus writing.
    void noter(Serie &serie) const
    {
        serie.mur.append(millisecondes(m_mur));
        serie.processeur.append(processeurMs() - m_processeur);
    }

private:
    QElapsedTimer m_mur;
    double m_processeur = 0;
};

// The verdict compares the processor median with the objective, not the wall median. With the
// default objective of 0 no verdict is printed.
void afficher(const char *quoi, const Serie &s, double objectif = 0)
{
    const double cpu = mediane(s.processeur);
    std::printf("  %-52s %9.1f ms %9.1f ms", quoi, cpu, mediane(s.mur));
    if (objectif > 0)
        std::printf("   < %4.0f ms: %s", objectif, cpu < objectif ? "met" : "MISSED");
    std::printf("\n");
}

int mesurerListes(const QStringList &arguments)
{
    // Returns 2 for a missing --base, a --tours below 1 or an unreadable --maintenant, and 1 when
    // the file's quotes cannot be loaded. A --tours that is not a number reads as 0 and is
    // refused.
    const QString chemin = optionBench(arguments, QStringLiteral("--base"));
    const int tours = optionBench(arguments, QStringLiteral("--tours"), QStringLiteral("5")).toInt();
    const std::optional<QDateTime> maintenant = maintenantBench(arguments);
    if (chemin.isEmpty() || tours < 1 || !maintenant) {
        std::fprintf(stderr, "mesurer-listes --base FILE [--tours N] [--maintenant yyyy-MM-ddTHH:mm:ss]\n");
        return 2;
    }
    DonneesMoteurs donnees;
    if (const std::optional<QString> erreur = chargerDonneesMoteurs(chemin, donnees)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(*erreur));
        return 1;
    }
    const QList<LigneDevis> &toutes = donnees.lignes;
    std::printf("%lld quotes, %d runs (medians; processor time of the thread, then wall time)\n", static_cast<long long>(toutes.size()), tours);

    Serie index, frappeRecherche, frappeDeuxMots, frappeMontant, frappeRelance, triFroid, triChaud, stats, csv, xlsx;
    Serie construireCsv, construireXlsx, filtreSeul;
    QTemporaryDir dossier;
    const LibellesExport libelles = libellesExport(AppLocalizations::of());
    Chrono t;
    for (int tour = 0; tour < tours; ++tour) {
        t.demarrer();
        // The index is rebuilt and ordered on every run, so the index line is a median over tours
        // rather than a single build.
        IndexDevis idx(toutes);
        idx.ordonnerTout();
        t.noter(index);

        // What a keystroke costs: the list filtered and sorted, then handed to the table's model.
        ModeleDevis modele;
        // A null series runs the work without recording it. The model is shared across calls, so
        // each recorded keystroke replaces rows that are already in it.
        const auto frappe = [&](PresetDevis preset, const FiltresDevis &f, const TriDevis &tri, Serie *serie) {
            t.demarrer();
            modele.remplacer(idx.rangeesRetenues(preset, f, tri, *maintenant));
            if (serie)
                t.noter(*serie);
        };
        // Fills the model once first, so the first recorded keystroke replaces a full list rather
        // than an empty one.
        frappe(PresetDevis::tous, {}, {}, nullptr);
        FiltresDevis f;
        // Eight keystrokes per run: typing "mart" letter by letter, then erasing back to an empty
        // search.
        for (const QString &texte : {QStringLiteral("m"), QStringLiteral("ma"), QStringLiteral("mar"),
                                     QStringLiteral("mart"), QStringLiteral("mar"), QStringLiteral("ma"),
                                     QStringLiteral("m"), QString()}) {
            f.recherche = texte;
            frappe(PresetDevis::tous, f, {}, &frappeRecherche);
        }
        f = {};
        for (const QString &texte : {QStringLiteral("1"), QStringLiteral("15"), QStringLiteral("150"),
                                     QStringLiteral("1500"), QStringLiteral("150"), QStringLiteral("15"),
                                     QStringLiteral("1"), QString()}) {
            // Each amount keystroke is timed twice: once through the model, once as rows alone.
            // The difference shows what handing the rows to the model costs.
            f.montantMin = parserMontantEnCentimes(texte);
            frappe(PresetDevis::tous, f, {}, &frappeMontant);
            t.demarrer();
            const QList<RangeeDevis> seules = idx.rangeesRetenues(PresetDevis::tous, f, {}, *maintenant);
            t.noter(filtreSeul);
        }
        // Parts of the name in any order, typed one character at a time.
        f = {};
        const QString deuxMots = QStringLiteral("agnes andre");
        for (int n = 1; n <= deuxMots.size(); ++n) {
            f.recherche = deuxMots.left(n);
            frappe(PresetDevis::tous, f, {}, &frappeDeuxMots);
        }
        // This model is built for the follow-up preset, and its filtered rows come from the same
        // index with that preset.
        ModeleDevis modeleRelance(PresetDevis::aRelancer);
        f = {};
        for (const QString &texte : {QStringLiteral("m"), QStringLiteral("ma"), QStringLiteral("m"), QString()}) {
            f.recherche = texte;
            t.demarrer();
            modeleRelance.remplacer(idx.rangeesRetenues(PresetDevis::aRelancer, f, {}, *maintenant));
            t.noter(frappeRelance);
        }

        // The order of each column, computed once per delivery off the interface thread.
        IndexDevis froid(toutes);
        // froid is built from the same quotes without ordonnerTout, so each column's ascending
        // order is timed on an index that did not order it beforehand.
        for (int c = 0; c < kNombreColonnesTri; ++c) {
            t.demarrer();
            froid.ordreAscendant(ColonneDevis(c));
            t.noter(triFroid);
        }
        // A click on each heading, then on it again: the list in the new order, handed to the model.
        ModeleDevis modeleTri;
        // The model is filled before the clicks, so each timed click replaces an already shown
        // list.
        modeleTri.remplacer(froid.rangeesRetenues(PresetDevis::tous, {}, {}, *maintenant));
        TriDevis tri;
        for (int c = 0; c < kNombreColonnesTri; ++c) {
            for (int fois = 0; fois < 2; ++fois) {
                // The sort state carries over from click to click: two clicks per column give 2 ×
                // kNombreColonnesTri timings per run.
                tri = triApresClic(tri, ColonneDevis(c));
                t.demarrer();
                modeleTri.remplacer(froid.rangeesRetenues(PresetDevis::tous, {}, tri, *maintenant));
                t.noter(triChaud);
            }
        }

        t.demarrer();
        const StatsTableau s = calculerStats(toutes);
        t.noter(stats);
        // The result is named only to keep the call; Q_UNUSED silences the unused-variable
        // warning.
        Q_UNUSED(s);

        // The rows to export are taken outside the timing, so the CSV and xlsx lines count only
        // building and writing.
        const QList<LigneDevis> affichees = idx.lignesRetenues(PresetDevis::tous, {}, {}, *maintenant);
        t.demarrer();
        const QString texte = construireCsvDevis(affichees, libelles);
        t.noter(construireCsv);
        ecrireFichierTexte(dossier.filePath(QStringLiteral("devis.csv")), texte);
        t.noter(csv);
        t.demarrer();
        const std::optional<QByteArray> classeur = construireXlsxDevis(affichees, libelles);
        t.noter(construireXlsx);
        // A failed build or write is reported, yet the time is still recorded.
        if (!classeur || !ecrireFichierOctets(dossier.filePath(QStringLiteral("devis.xlsx")), *classeur))
            std::fprintf(stderr, "xlsx not written\n");
        t.noter(xlsx);
    }
    afficher("index per delivery (off thread: keys, every order)", index);
    afficher("keystroke in the search, all quotes", frappeRecherche, 50);
    afficher("keystroke in the search, two words, all quotes", frappeDeuxMots, 50);
    afficher("keystroke in the minimum amount, all quotes", frappeMontant, 50);
    afficher("  of which the rows kept, without the model", filtreSeul);
    afficher("keystroke in the search, quotes to follow up", frappeRelance, 50);
    afficher("order of one column (off thread, per delivery)", triFroid);
    afficher("click on a heading (new column or direction)", triChaud, 100);
    afficher("calculerStats over all quotes (band, off thread)", stats);
    afficher("CSV built", construireCsv);
    afficher("CSV built and written", csv, 1000);
    afficher("xlsx built", construireXlsx);
    afficher("xlsx built and written", xlsx, 3000);
    return 0;
}

// The namespace-scope object pairs the command name with its usage line and entry function.
const EnregistrementCommande enregistrement(
    "mesurer-listes", {"--base FILE [--tours N] [--maintenant yyyy-MM-ddTHH:mm:ss]", mesurerListes});

} // namespace
