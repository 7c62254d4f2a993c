// exporter: writes a quote list of a database to CSV or xlsx, unfiltered, in the list's default
// order, without dialogs, and says how long each step took.
#include "commandes.h"
#include "moteurs_communs.h"
#include "outils_bench.h"

#include "l10n/app_localizations.h"
#include "services/export_devis.h"
#include "services/liste_devis.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

// Returns 2 for bad options, 1 when loading or writing fails, and 0 once the file is written.
int exporter(const QStringList &arguments)
{
    const QString vers = optionBench(arguments, QStringLiteral("--vers"));
    const QString liste = optionBench(arguments, QStringLiteral("--liste"), QStringLiteral("tous"));
    const std::optional<QDateTime> maintenant = maintenantBench(arguments);
    // The format comes from the extension, ignoring case, so OUT.XLSX writes xlsx; any other
    // extension fails the check below.
    const bool csv = vers.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    const bool xlsx = vers.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
    // The format, list name and reference time are checked together and passed with the usage
    // line; an empty path back stops the command with code 2.
    const QString chemin = baseEtLangueBench(arguments, "en", (csv || xlsx) && (liste == u"tous" || liste == u"relance") && maintenant,
                                             "exporter --base FILE --vers OUT.csv|OUT.xlsx [--liste tous|relance] "
                                             "[--maintenant yyyy-MM-ddTHH:mm:ss] [--langue en|fr|es|it|pt]");
    if (chemin.isEmpty())
        return 2;
    const AppLocalizations &l = AppLocalizations::of();

    QElapsedTimer t;
    t.start();
    DonneesMoteurs donnees;
    if (const std::optional<QString> erreur = chargerDonneesMoteurs(chemin, donnees)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(*erreur));
        return 1;
    }
    const double lecture = millisecondes(t);
    t.start();
    // Any name other than relance gives every quote, but only tous and relance get past the check
    // above.
    const PresetDevis preset = liste == u"relance" ? PresetDevis::aRelancer : PresetDevis::tous;
    // No criteria are given beyond the preset, and the reference time dates the list as the view
    // would date it.
    const QList<LigneDevis> lignes = filtrerDevis(donnees.lignes, preset, {}, {}, *maintenant);
    const double filtre = millisecondes(t);
    t.start();
    // Exactly one of csv and xlsx is true here, so the false branch is always the xlsx file.
    const bool ecrit = exporterDevisVers(vers, lignes, csv ? FormatExport::csv : FormatExport::excel, libellesExport(l));
    const double ecriture = millisecondes(t);
    if (!ecrit) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(l.exportEchec()));
        return 1;
    }
    std::printf("%s\n", qUtf8Printable(l.exportReussi()));
    // Shows how many of the loaded quotes the list kept, such as 120 quotes of 5000 under relance,
    // then the three timings.
    std::printf("  %lld quotes of %lld; reading %.1f ms, list %.1f ms, building and writing %.1f ms\n",
                static_cast<long long>(lignes.size()), static_cast<long long>(donnees.lignes.size()), lecture, filtre,
                ecriture);
    return 0;
}

const EnregistrementCommande enregistrement(
    "exporter", {"--base FILE --vers OUT.csv|OUT.xlsx [--liste tous|relance] [--maintenant yyyy-MM-ddTHH:mm:ss] "
                 "[--langue en|fr|es|it|pt]",
                 exporter});

} // namespace
