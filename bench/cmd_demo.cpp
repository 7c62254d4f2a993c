// demo: the demonstration practice added to a file without any dialog, with the main window's 17
// sections alive on it (offscreen), as the data menu would run it.
#include "commandes.h"
#include "outils_bench.h"

#include "config.h"
#include "donnees/acces_interne.h"
#include "donnees/donnees_test.h"
#include "l10n/app_localizations.h"
#include "services/reglages.h"
#include "vues/communs/vue_section.h"
#include "vues/fenetre/racine.h"
#include "vues/theme/theme.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

namespace {

// Returns 2 for bad options, a bad date or a bad seed, 1 when the file cannot be opened or
// generation throws, and 0 otherwise.
int demo(const QStringList &arguments)
{
    const QString chemin = optionBench(arguments, QStringLiteral("--base"));
    const QString jour = optionBench(arguments, QStringLiteral("--aujourdhui"));
    const QString graine = optionBench(arguments, QStringLiteral("--graine"));
    const QString langue = optionBench(arguments, QStringLiteral("--langue"), QStringLiteral("fr"));
    // With --sans-fenetre only the generation and the writing are timed, with no window.
    const bool fenetre = !arguments.contains(QStringLiteral("--sans-fenetre"));
    if (chemin.isEmpty() || !AppLocalizations::isSupported(langue)) {
        std::fprintf(stderr, "demo --base FILE [--aujourdhui yyyy-MM-dd] [--graine S] [--langue fr] [--sans-fenetre]\n");
        return 2;
    }
    donnees_test::OptionsDonneesTest options;
    if (!jour.isEmpty()) {
        const QDate d = QDate::fromString(jour, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid()) {
            std::fprintf(stderr, "invalid date: %s\n", qPrintable(jour));
            return 2;
        }
        // The given day is used at noon as the reference time of the generated data.
        options.maintenant = QDateTime(d, QTime(12, 0));
    }
    if (!graine.isEmpty()) {
        bool ok = false;
        // A negative or non-numeric seed leaves ok false and ends with code 2.
        options.graine = graine.toULongLong(&ok);
        if (!ok) {
            std::fprintf(stderr, "invalid seed: %s\n", qPrintable(graine));
            return 2;
        }
    }

    // Null under a core application, in which case the window part is skipped even without
    // --sans-fenetre.
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    QStandardPaths::setTestModeEnabled(true);
    BaseDeDonnees base(chemin);
    QLocale::setDefault(QLocale(langue));
    AppLocalizations::installer(langue);
    try {
        // As at start-up: a new file gets the default catalogue of the language.
        attendreFutur(base.semerActesSiVide(langue));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(chemin), e.what());
        return 1;
    }

    std::unique_ptr<Racine> racine;
    VueSection *liste = nullptr;
    if (fenetre && application) {
        Theme::appliquer(*application);
        reglages().charger();
        reglages().definirRappelSauvegardeMasque(true);
        // Switched on for the window's run and back off before the final return.
        Config::instance().definirModeV2(true);
        racine = std::make_unique<Racine>(base);
        racine->resize(1280, 820);
        racine->show();
        racine->selectionner(Section::patients);
        liste = qobject_cast<VueSection *>(racine->vue(Section::patients));
        // Waits for the patient list's first content so that its initial load is not counted
        // below; if the view is not a VueSection the wait ends at once.
        attendreQue([&] { return !liste || liste->contenuPret(); });
    }

    // The sections' first queries run before: the timing starts on an idle worker.
    attendreFutur(connexionInterne(base).executer([](Session &) {}));
    // Delivers what that empty task and the sections posted before the counters are read.
    QCoreApplication::processEvents();

    // Taken before generation, so the printed count holds only the refreshes the new data causes.
    const int avant = liste ? liste->nombreActualisations() : 0;
    int affichages = 0;
    // Counts each display from here on; the list is the connection's context, so the connection
    // goes away with the list.
    if (liste)
        QObject::connect(liste, &VueSection::contenuAffiche, liste, [&affichages] { ++affichages; });
    QElapsedTimer chrono;
    chrono.start();
    QFuture<donnees_test::ResultatDonneesTest> futur =
        connexionInterne(base).executer([options](Session &s) { return donnees_test::genererPatientsTest(s, options); });
    donnees_test::ResultatDonneesTest resultat;
    try {
        // Events keep being processed while waiting, so the open sections can react to the data as
        // it is written; an exception thrown while waiting or by result() ends the command with
        // code 1.
        attendreQue([&] { return futur.isFinished(); });
        resultat = futur.result();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "generation failed: %s\n", e.what());
        return 1;
    }
    // From the start of generation to the future finishing: drawing the data and writing it.
    const double msEcriture = millisecondes(chrono);
    double msAffiche = msEcriture;
    if (liste) {
        // The list shows the new patients once its sorting off the interface thread is done.
        attendreQue([&] { return affichages > 0; });
        // Until the list has shown content at least once since generation began; without a list
        // the figure stays equal to the writing time.
        msAffiche = millisecondes(chrono);
    }
    std::printf("patients added      %d\n", resultat.patients);
    std::printf("quotes added        %d\n", resultat.devis);
    std::printf("referrers added     %d\n", resultat.correspondants);
    std::printf("generated, written  %.1f ms\n", msEcriture);
    if (liste)
        std::printf("with 17 sections    %.1f ms (patient list refreshed %d time(s))\n", msAffiche,
                    liste->nombreActualisations() - avant);
    Config::instance().definirModeV2(false);
    return 0;
}

const EnregistrementCommande enregistrement(
    "demo", {"--base FILE [--aujourdhui yyyy-MM-dd] [--graine S] [--langue fr] [--sans-fenetre]", demo});

} // namespace
