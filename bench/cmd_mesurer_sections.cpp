// mesurer-sections: the whole window on a copy of a file, as a user goes through it: the start-up
// until the patient list is drawn, then each section in turn: its first showing, the memory the
// process holds once it is shown, and a saved quote until the section has drawn it. The last line
// gives the peak memory of the run.
#include "commandes.h"
#include "outils_bench.h"

#include "config.h"
#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "services/reglages.h"
#include "vues/communs/vue_section.h"
#include "vues/fenetre/racine.h"
#include "vues/fenetre/sections.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

// The process's resident memory now and at its peak, in MB, as the kernel counts them.
std::pair<double, double> memoireProcessus()
{
    QFile statut(QStringLiteral("/proc/self/status"));
    double actuelle = 0;
    double pic = 0;
    if (!statut.open(QIODevice::ReadOnly))
        return {0, 0};
    const QList<QByteArray> lignes = statut.readAll().split('\n');
    for (const QByteArray &ligne : lignes) {
        const auto valeur = [&ligne] { return ligne.simplified().split(' ').value(1).toDouble() / 1024.0; };
        if (ligne.startsWith("VmRSS:"))
            actuelle = valeur();
        else if (ligne.startsWith("VmHWM:"))
            pic = valeur();
    }
    return {actuelle, pic};
}

// Sections whose content does not follow the quotes: no saved quote to wait for.
bool suitLesDevis(Section section)
{
    switch (section) {
    case Section::gestionActes:
    case Section::reglages:
    case Section::aide:
    case Section::frais:
        return false;
    default:
        return true;
    }
}

int mesurerSections(const QStringList &arguments)
{
    const CopieBanc banc = preparerMesureEcran(arguments, "mesurer-sections");
    if (banc.erreur)
        return banc.erreur;
    const int tours = banc.tours;

    QElapsedTimer demarrage;
    demarrage.start();
    auto base = std::make_unique<BaseDeDonnees>(banc.chemin);
    reglages().charger();
    reglages().definirRappelSauvegardeMasque(true);
    AppLocalizations::installer(QStringLiteral("fr"));
    attendreFutur(base->semerActesSiVide(QStringLiteral("fr")));
    Racine fenetre(*base);
    fenetre.resize(1280, 820);
    fenetre.show();
    fenetre.selectionner(Section::patients);
    auto *liste = qobject_cast<VueSection *>(fenetre.vue(Section::patients));
    attendreQue([liste] { return liste->contenuPret(); });
    QCoreApplication::sendPostedEvents();
    liste->grab();
    std::printf("%-22s %10s %12s %26s\n", "section", "first (ms)", "memory (MB)", "saved quote drawn (ms)");
    std::printf("%-22s %10.1f %12.1f\n", "start-up", millisecondes(demarrage), memoireProcessus().first);
    std::fflush(stdout);

    const qint64 patient = attendreFutur(base->creerPatient(QStringLiteral("BANC"), QStringLiteral("Essai")));
    int livraisons = 0;
    Abonnement devisLivres = base->observerTousLesDevis([&livraisons](const QList<LigneDevis> &) { ++livraisons; });
    attendreQue([&] { return livraisons > 0; });
    const auto ecrireDevis = [&] {
        TableDevisCompanion d;
        d.patientId = patient;
        d.montantDevis = Centimes(150000);
        d.montantAccepte = Centimes(100000);
        d.tempsEstimeMin = qint64(45);
        d.dateRdv = std::optional(QDateTime::currentDateTime().addDays(-3));
        base->creerDevis(d);
    };

    for (int i = 0; i < kNombreSections; ++i) {
        const Section section = Section(i);
        Config::instance().definirModeV2(section == Section::suiviPaiements || section == Section::frais);
        QElapsedTimer chrono;
        chrono.start();
        fenetre.selectionner(section);
        auto *vue = qobject_cast<VueSection *>(fenetre.vue(section));
        if (vue)
            attendreQue([vue] { return vue->contenuPret(); });
        QCoreApplication::sendPostedEvents();
        fenetre.vue(section)->grab();
        const double premier = millisecondes(chrono);
        const double memoire = memoireProcessus().first;

        QList<double> dessins;
        if (vue && suitLesDevis(section)) {
            for (int tour = 0; tour < tours; ++tour) {
                const int avant = livraisons;
                int affichages = 0;
                const QMetaObject::Connection c = QObject::connect(vue, &VueSection::contenuAffiche, vue, [&] {
                    if (livraisons > avant)
                        ++affichages;
                });
                QElapsedTimer ecriture;
                ecriture.start();
                ecrireDevis();
                attendreQue([&] { return affichages > 0 || ecriture.elapsed() > 20000; });
                if (affichages == 0) {
                    QObject::disconnect(c);
                    break; // this section does not redraw for a new quote
                }
                QCoreApplication::sendPostedEvents();
                vue->grab();
                dessins.append(millisecondes(ecriture));
                QObject::disconnect(c);
                // Nobody saves twice within half a second.
                QElapsedTimer pause;
                pause.start();
                attendreQue([&pause] { return pause.elapsed() >= 500; });
            }
        }
        if (dessins.isEmpty())
            std::printf("%-22s %10.1f %12.1f %26s\n", qPrintable(nomSection(section)), premier, memoire, "—");
        else
            std::printf("%-22s %10.1f %12.1f   median %7.1f  max %7.1f\n", qPrintable(nomSection(section)), premier,
                        memoire, mediane(dessins), *std::max_element(dessins.cbegin(), dessins.cend()));
        std::fflush(stdout);
    }
    Config::instance().definirModeV2(false);
    std::printf("%-22s %10s %12.1f\n", "peak", "", memoireProcessus().second);
    return 0;
}

const EnregistrementCommande enregistrement("mesurer-sections", {"--base FILE [--tours 5]", mesurerSections});

} // namespace
