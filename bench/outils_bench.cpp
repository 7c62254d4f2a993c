/*
 * Set-up helpers shared by the bench commands. attendreQue turns the event loop until a condition
 * holds. preparerMesureEcran checks --base and --tours, themes the widgets application, and copies
 * the database into a fresh temporary folder under the program's file name. baseEtLangueBench
 * checks --base and --langue and installs that language. Each helper prints its own usage or error
 * line; callers test the erreur field or the empty string.
 */
#include "outils_bench.h"

#include "commandes.h"

#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "vues/theme/theme.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

#include <QEventLoop>
#include <QTimer>

void attendreQue(const std::function<bool()> &fini)
{
    // Deliveries arrive as events; the timer only keeps the loop from sleeping forever.
    QTimer reveil;
    // The repeating 20 ms timeout wakes processEvents, so fini is checked at least that often even
    // when nothing else arrives.
    reveil.start(20);
    while (!fini())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

CopieBanc preparerMesureEcran(const QStringList &arguments, const char *commande)
{
    CopieBanc banc;
    const QString source = optionBench(arguments, QStringLiteral("--base"));
    // A non-numeric --tours reads as 0, which the check below refuses.
    banc.tours = optionBench(arguments, QStringLiteral("--tours"), QStringLiteral("5")).toInt();
    if (source.isEmpty() || !QFile::exists(source) || banc.tours < 1) {
        std::fprintf(stderr, "%s --base FILE [--tours N]\n", commande);
        banc.erreur = 2;
        return banc;
    }
    // main creates a QApplication only for its graphical commands; under a plain QCoreApplication
    // this cast gives null.
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!application) {
        std::fprintf(stderr, "%s needs the widgets application\n", commande);
        banc.erreur = 2;
        return banc;
    }
    Theme::appliquer(*application);
    QStandardPaths::setTestModeEnabled(true);
    banc.dossier = std::make_unique<QTemporaryDir>();
    banc.chemin = banc.dossier->filePath(QString::fromLatin1(BaseDeDonnees::kNomFichier));
    // The banc is returned even on failure, with erreur set to 1, and its temporary folder is
    // removed when it is destroyed.
    if (!QFile::copy(source, banc.chemin)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        banc.erreur = 1;
    }
    return banc;
}

QString baseEtLangueBench(const QStringList &arguments, const char *langueParDefaut, bool autresValides, const char *usage)
{
    const QString chemin = optionBench(arguments, QStringLiteral("--base"));
    const QString langue = optionBench(arguments, QStringLiteral("--langue"), QString::fromLatin1(langueParDefaut));
    // An unsupported language also prints the usage and gives an empty path, before anything is
    // installed.
    if (chemin.isEmpty() || !autresValides || !AppLocalizations::isSupported(langue)) {
        std::fprintf(stderr, "%s\n", usage);
        return {};
    }
    AppLocalizations::installer(langue);
    return chemin;
}
