// restaurer: replaces the content of a database with a backup file, without dialogs.
#include "commandes.h"

#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "vues/communs/messages_echec.h"
#include "vues/fenetre/erreur_ouverture.h"

#include <cstdio>

namespace {

// Both options are required or it exits with 2; a restoration error prints its localized message
// then the raw exception text and exits with 1.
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
    ResultatRestauration resultat;
    try {
        // Blocks until the restoration's result is ready; the opening-error handler comes first so
        // that error gets its own message, and any other std::exception gets the
        // restoration-failure text.
        resultat = base.restaurerFichierSauvegarde(depuis).result();
    } catch (const ErreurOuverture &e) {
        std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(messageErreurOuverture(e, l.localeName())), e.what());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(texteEchecRestauration(e)), e.what());
        return 1;
    }
    std::printf("%s\n", qUtf8Printable(l.restaurationReussie()));
    // The truncated-texts notice appears only when at least one text was cut.
    if (resultat.textesCoupes > 0)
        std::printf("%s\n", qUtf8Printable(l.restaurationTextesCoupes(resultat.textesCoupes)));
    return 0;
}

const EnregistrementCommande enregistrement("restaurer", {"--base FILE --depuis BACKUP.json", restaurer});

} // namespace
