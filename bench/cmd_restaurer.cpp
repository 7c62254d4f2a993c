// restaurer: replaces the content of a database with a backup file, without dialogs.
#include "commandes.h"

#include "donnees/base_de_donnees.h"
#include "donnees/sauvegarde.h"
#include "l10n/app_localizations.h"

#include <cstdio>

namespace {

int restaurer(const QStringList &arguments)
{
    const QString chemin = optionBench(arguments, QStringLiteral("--base"));
    const QString depuis = optionBench(arguments, QStringLiteral("--depuis"));
    if (chemin.isEmpty() || depuis.isEmpty()) {
        std::fprintf(stderr, "restaurer --base FILE --depuis BACKUP.json\n");
        return 2;
    }
    const AppLocalizations &l = AppLocalizations::of();
    BaseDeDonnees base(chemin);
    try {
        base.restaurerSauvegarde(sauvegarde::lireFichier(depuis)).waitForFinished();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(l.restaurationEchec()), e.what());
        return 1;
    }
    std::printf("%s\n", qUtf8Printable(l.restaurationReussie()));
    return 0;
}

const EnregistrementCommande enregistrement("restaurer", {"--base FILE --depuis BACKUP.json", restaurer});

} // namespace
