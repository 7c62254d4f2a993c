/*
 * Asks for a file path and returns a future that is already false when the dialog is cancelled.
 * Otherwise it writes the file on the thread pool and then shows success or failure in contexte's
 * thread.
 */
#include "vues/devis/exporter_devis.h"

#include "l10n/app_localizations.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/fenetre/notices.h"

#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

QFuture<bool> exporterDevis(QWidget *contexte, const QList<LigneDevis> &lignes, FormatExport format)
{
    const AppLocalizations &l = AppLocalizations::of();
    const bool csv = format == FormatExport::csv;
    const QString extension = csv ? QStringLiteral("csv") : QStringLiteral("xlsx");
    const std::optional<QString> chemin = dialogues().choisirFichierAEnregistrer(
        contexte, l.exporter(), QStringLiteral("devis.") + extension, extension);
    if (!chemin)
        return QtFuture::makeReadyFuture(false);
    // The texts are taken here: the catalogue belongs to the interface thread.
    const LibellesExport libelles = libellesExport(l);
    // The path, rows and labels are captured by value, so the worker holds its own data.
    return QtConcurrent::run([chemin = *chemin, lignes, format, libelles] {
               return exporterDevisVers(chemin, lignes, format, libelles);
           })
        .then(contexte, [](bool ecrit) {
            const AppLocalizations &t = AppLocalizations::of();
            notices().afficher(ecrit ? t.exportReussi() : t.exportEchec());
            return ecrit;
        });
}
