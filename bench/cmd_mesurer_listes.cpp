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

namespace {

void afficher(const char *quoi, const QList<double> &v, double objectif = 0)
{
    std::printf("  %-52s %9.1f ms", quoi, mediane(v));
    if (objectif > 0)
        std::printf("   < %4.0f ms: %s", objectif, mediane(v) < objectif ? "met" : "MISSED");
    std::printf("\n");
}

int mesurerListes(const QStringList &arguments)
{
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
    std::printf("%lld quotes, %d runs (medians)\n", static_cast<long long>(toutes.size()), tours);

    QList<double> index, frappeRecherche, frappeMontant, frappeRelance, triFroid, triChaud, stats, csv, xlsx;
    QList<double> construireCsv, construireXlsx;
    QTemporaryDir dossier;
    const LibellesExport libelles = libellesExport(AppLocalizations::of());
    QElapsedTimer t;
    for (int tour = 0; tour < tours; ++tour) {
        t.start();
        IndexDevis idx(toutes);
        idx.ordreAscendant(ColonneDevis::dateRdv);
        index.append(millisecondes(t));

        // What a keystroke costs: the list filtered and sorted, then handed to the table's model.
        ModeleDevis modele;
        const auto frappe = [&](PresetDevis preset, const FiltresDevis &f, const TriDevis &tri) {
            t.start();
            modele.remplacer(idx.lignesRetenues(preset, f, tri, *maintenant));
            return millisecondes(t);
        };
        frappe(PresetDevis::tous, {}, {});
        FiltresDevis f;
        for (const QString &texte : {QStringLiteral("m"), QStringLiteral("ma"), QStringLiteral("mar"),
                                     QStringLiteral("mart"), QStringLiteral("mar"), QStringLiteral("ma"),
                                     QStringLiteral("m"), QString()}) {
            f.recherche = texte;
            frappeRecherche.append(frappe(PresetDevis::tous, f, {}));
        }
        f = {};
        for (const QString &texte : {QStringLiteral("1"), QStringLiteral("15"), QStringLiteral("150"),
                                     QStringLiteral("1500"), QStringLiteral("150"), QStringLiteral("15"),
                                     QStringLiteral("1"), QString()}) {
            f.montantMin = parserMontantEnCentimes(texte);
            frappeMontant.append(frappe(PresetDevis::tous, f, {}));
        }
        ModeleDevis modeleRelance;
        f = {};
        for (const QString &texte : {QStringLiteral("m"), QStringLiteral("ma"), QStringLiteral("m"), QString()}) {
            f.recherche = texte;
            t.start();
            modeleRelance.remplacer(idx.lignesRetenues(PresetDevis::aRelancer, f, {}, *maintenant));
            frappeRelance.append(millisecondes(t));
        }

        // A click on each heading: the first time the column's order is computed, then reused.
        TriDevis tri;
        IndexDevis froid(toutes);
        ModeleDevis modeleTri;
        modeleTri.remplacer(froid.lignesRetenues(PresetDevis::tous, {}, {}, *maintenant));
        for (int c = 0; c < kNombreColonnesTri; ++c) {
            tri = triApresClic(tri, ColonneDevis(c));
            t.start();
            modeleTri.remplacer(froid.lignesRetenues(PresetDevis::tous, {}, tri, *maintenant));
            triFroid.append(millisecondes(t));
            tri = triApresClic(tri, ColonneDevis(c));
            t.start();
            modeleTri.remplacer(froid.lignesRetenues(PresetDevis::tous, {}, tri, *maintenant));
            triChaud.append(millisecondes(t));
        }

        t.start();
        const StatsTableau s = calculerStats(toutes);
        stats.append(millisecondes(t));
        Q_UNUSED(s);

        const QList<LigneDevis> affichees = idx.lignesRetenues(PresetDevis::tous, {}, {}, *maintenant);
        t.start();
        const QString texte = construireCsvDevis(affichees, libelles);
        construireCsv.append(millisecondes(t));
        ecrireFichierTexte(dossier.filePath(QStringLiteral("devis.csv")), texte);
        csv.append(millisecondes(t));
        t.start();
        const std::optional<QByteArray> classeur = construireXlsxDevis(affichees, libelles);
        construireXlsx.append(millisecondes(t));
        if (!classeur || !ecrireFichierOctets(dossier.filePath(QStringLiteral("devis.xlsx")), *classeur))
            std::fprintf(stderr, "xlsx not written\n");
        xlsx.append(millisecondes(t));
    }
    afficher("index per delivery (names, instants, date order)", index);
    afficher("keystroke in the search, all quotes", frappeRecherche, 50);
    afficher("keystroke in the minimum amount, all quotes", frappeMontant, 50);
    afficher("keystroke in the search, quotes to follow up", frappeRelance, 50);
    afficher("click on a heading, first time (order computed)", triFroid, 100);
    afficher("click on a heading again (direction reversed)", triChaud, 100);
    afficher("calculerStats over all quotes (band, off thread)", stats);
    afficher("CSV built", construireCsv);
    afficher("CSV built and written", csv, 1000);
    afficher("xlsx built", construireXlsx);
    afficher("xlsx built and written", xlsx, 3000);
    return 0;
}

const EnregistrementCommande enregistrement(
    "mesurer-listes", {"--base FILE [--tours N] [--maintenant yyyy-MM-ddTHH:mm:ss]", mesurerListes});

} // namespace
