// captures-import: pictures of the import dialogs over the main window (mapping, then preview)
// for a file, in one language, on a copy of a practice.
#include "commandes.h"
#include "outils_bench.h"

#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "services/import_table.h"
#include "services/reglages.h"
#include "vues/fenetre/racine.h"
#include "vues/import/dialogue_import.h"
#include "vues/theme/theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Returns 2 for bad arguments or when the application has no widgets, 1 when the copy, the reading
// of the data file or any picture fails, and 0 otherwise; once the dialogs are reached, both
// pictures are attempted even if the first one fails.
int capturesImport(const QStringList &arguments)
{
    const QString source = optionBench(arguments, QStringLiteral("--base"));
    const QString depuis = optionBench(arguments, QStringLiteral("--depuis"));
    const QString langue = optionBench(arguments, QStringLiteral("--langue"), QStringLiteral("en"));
    const QString dossier = optionBench(arguments, QStringLiteral("--dossier"));
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    // The window and dialogs are widgets, so a plain core application gets the usage line here
    // instead of failing later.
    if (depuis.isEmpty() || dossier.isEmpty() || !AppLocalizations::isSupported(langue) || !application) {
        std::fprintf(stderr, "captures-import [--base FILE] --depuis DATA.csv|xlsx|xls --dossier DIR [--langue en|fr|es|it|pt]\n");
        return 2;
    }
    Theme::appliquer(*application);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir copie;
    const QString chemin = copie.filePath(QString::fromLatin1(BaseDeDonnees::kNomFichier));
    // Without --base, or when the named file does not exist, nothing is copied and the base opens
    // at a path in the temporary folder that no file was copied to.
    if (!source.isEmpty() && QFile::exists(source) && !QFile::copy(source, chemin)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 1;
    }
    QDir().mkpath(dossier);
    ClasseurBrut classeur;
    // The workbook is read before the base and the window are made, so an unreadable data file
    // stops the command with code 1 before anything is shown.
    try {
        classeur = lireClasseurDepuisFichier(depuis);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s (%s)\n", qUtf8Printable(AppLocalizations::of().importEchec()), e.what());
        return 1;
    }

    BaseDeDonnees base(chemin);
    reglages().charger();
    reglages().definirRappelSauvegardeMasque(true);
    QLocale::setDefault(QLocale(langue));
    AppLocalizations::installer(langue);
    attendreFutur(base.semerActesSiVide(langue));
    Racine fenetre(base);
    fenetre.resize(1280, 860);
    fenetre.show();
    attendreQue([] { return true; });
    QCoreApplication::processEvents();

    int echecs = 0;
    // Pending events are processed first so the dialog just opened is laid out and painted; the
    // whole main window is then grabbed with it on top. A failed save is counted and reported on
    // the error output, and a saved one prints its path.
    const auto capturer = [&](const QString &nom) {
        QCoreApplication::processEvents();
        const QString fichier = QDir(dossier).filePath(nom);
        if (!fenetre.grab().save(fichier)) {
            ++echecs;
            std::fprintf(stderr, "cannot write %s\n", qPrintable(fichier));
        } else {
            std::printf("%s\n", qPrintable(fichier));
        }
    };
    {
        // Both dialogs live only in this block, so they are destroyed before the window they are
        // drawn over.
        DialogueMappage mappage(base, classeur, &fenetre);
        mappage.open();
        capturer(QStringLiteral("import_mappage_%1.png").arg(langue));
        // The preview takes the table and mapping as the mapping dialog holds them without any
        // user input, with the rows rangeesIgnorees reports for that pair.
        DialogueApercu apercu(mappage.table(), mappage.mappage(), rangeesIgnorees(mappage.table(), mappage.mappage()),
                              &fenetre);
        apercu.open();
        capturer(QStringLiteral("import_apercu_%1.png").arg(langue));
    }
    return echecs ? 1 : 0;
}

const EnregistrementCommande enregistrement(
    "captures-import",
    {"[--base FILE] --depuis DATA.csv|xlsx|xls --dossier DIR [--langue en|fr|es|it|pt]", capturesImport});

} // namespace
