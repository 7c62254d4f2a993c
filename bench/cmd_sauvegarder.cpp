// sauvegarder: writes the backup file of a database, without dialogs.
#include "commandes.h"

#include "donnees/base_de_donnees.h"
#include "donnees/sauvegarde.h"
#include "l10n/app_localizations.h"

#include <cstdio>

namespace {

// Returns 2 when --base or --vers is missing, 1 when the export or the write fails, and 0 on
// success. The success and failure lines come from the language AppLocalizations has installed.
int sauvegarder(const QStringList &arguments)
{
    const QString chemin = optionBench(arguments, QStringLiteral("--base"));
    const QString vers = optionBench(arguments, QStringLiteral("--vers"));
    if (chemin.isEmpty() || vers.isEmpty()) {
        std::fprintf(stderr, "sauvegarder --base FILE --vers BACKUP.json\n");
        return 2;
    }
    const AppLocalizations &l = AppLocalizations::of();
    BaseDeDonnees base(chemin);
    try {
        // result() waits for the export job on the connection's worker. A failure that reaches the
        // catch below prints the localized failure line first, then the exception's own text. A
        // false return from the write is turned into an ErreurBase, so it takes the same path.
        if (!sauvegarde::ecrireFichier(vers, base.exporterTexteSauvegarde().result()))
            throw ErreurBase("cannot write " + vers.toStdString());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(l.sauvegardeEchec()), e.what());
        return 1;
    }
    std::printf("%s\n", qUtf8Printable(l.sauvegardeReussie()));
    return 0;
}

// Built during static initialisation, so the command is already in commandesBench() when main
// looks up its name.
const EnregistrementCommande enregistrement("sauvegarder", {"--base FILE --vers BACKUP.json", sauvegarder});

} // namespace
