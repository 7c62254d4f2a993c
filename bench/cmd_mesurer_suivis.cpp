// mesurer-suivis: the four follow-up lists on a copy of a file, in the real window: each list's first
// showing (from the click on its section to its lines drawn), its refresh after a saved quote, and
// what each list's rule costs on its own over every patient.
#include "commandes.h"
#include "outils_bench.h"

#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "services/listes_suivi.h"
#include "services/relance_adresses.h"
#include "services/reglages.h"
#include "vues/fenetre/racine.h"
#include "vues/fenetre/sections.h"
#include "vues/patients/liste_patients.h"
#include "vues/suivis/vue_suivi.h"


#include <QCoreApplication>
#include <cstdio>

namespace {

void afficherLigne(const char *quoi, const QList<double> &ms)
{
    if (ms.isEmpty())
        return;
    std::printf("  %-44s median %8.1f ms  max %8.1f ms  (%lld runs)\n", quoi, mediane(ms),
                *std::max_element(ms.cbegin(), ms.cend()), static_cast<long long>(ms.size()));
}

// The section's content painted once, as the screen shows it.
void dessiner(QWidget *vue)
{
    QCoreApplication::sendPostedEvents();
    vue->grab();
}

int mesurerSuivis(const QStringList &arguments)
{
    const CopieBanc banc = preparerMesureEcran(arguments, "mesurer-suivis");
    if (banc.erreur)
        return banc.erreur;
    const int tours = banc.tours;
    BaseDeDonnees base(banc.chemin);
    reglages().charger();
    reglages().definirRappelSauvegardeMasque(true);
    // Every criterion, the largest incomplete-record list.
    reglages().definirFichesCritereDateNaissance(true);
    reglages().definirFichesCritereProvenance(true);
    reglages().definirFichesCritereDateAberrante(true);
    AppLocalizations::installer(QStringLiteral("fr"));
    Racine fenetre(base);
    fenetre.resize(1280, 820);
    fenetre.show();

    // The file read once, as at start-up: the lists then wait only for their own work.
    fenetre.selectionner(Section::patients);
    auto *patients = qobject_cast<ListePatients *>(fenetre.vue(Section::patients));
    attendreQue([patients] { return patients->contenuPret(); });
    qint64 patient = 0;
    QList<GroupePatient> groupes;
    {
        bool recu = false;
        const Abonnement a = base.observerPatientsAvecDevis([&](const QList<GroupePatient> &g) {
            groupes = g;
            recu = true;
        });
        attendreQue([&recu] { return recu; });
    }
    if (!groupes.isEmpty())
        patient = groupes.first().patient->id;
    long long nombreDevis = 0;
    for (const GroupePatient &g : groupes)
        nombreDevis += g.devis.size();
    std::printf("%lld patients, %lld quotes\n", static_cast<long long>(groupes.size()), nombreDevis);

    const std::pair<Section, const char *> listes[] = {{Section::fichesIncompletes, "incomplete records"},
                                                       {Section::nouveauxPatients, "new patients per month"},
                                                       {Section::anniversaires, "birthdays"},
                                                       {Section::relanceAdresses, "referrals to follow up"}};
    for (const auto &[section, nom] : listes) {
        auto *vue = qobject_cast<VueSuivi *>(fenetre.vue(section));
        if (!vue)
            continue;
        int affichages = 0;
        QObject::connect(vue, &VueSection::contenuAffiche, vue, [&affichages] { ++affichages; });
        QElapsedTimer chrono;
        chrono.start();
        fenetre.selectionner(section);
        attendreQue([vue] { return vue->contenuPret(); });
        dessiner(vue);
        const QList<double> premier{millisecondes(chrono)};
        std::printf("%s\n", nom);
        afficherLigne("first showing (compute, lines, drawing)", premier);

        // A quote saved for the first patient, until the list has taken it in and is drawn.
        QList<double> rafraichissements;
        for (int tour = 0; tour < tours; ++tour) {
            const int avant = affichages;
            TableDevisCompanion devis;
            devis.patientId = patient;
            devis.montantDevis = Centimes(120000);
            devis.dateRdv = std::optional(QDateTime::currentDateTime().addDays(tour));
            chrono.restart();
            attendreFutur(base.creerDevis(devis));
            attendreQue([&] { return affichages > avant; });
            dessiner(vue);
            rafraichissements.append(millisecondes(chrono));
        }
        afficherLigne("refresh after a saved quote (write to drawn)", rafraichissements);
    }

    // Each rule alone on the delivered patients, as the lists run it off the interface thread.
    std::printf("rules alone, off the interface thread\n");
    const QDateTime maintenant = QDateTime::currentDateTime();
    QHash<qint64, QString> noms;
    for (const Correspondant &c : attendreFutur(base.listerCorrespondants()))
        noms.insert(c.id, c.nom);
    QList<double> fiches, nouveaux, anniversaires, relances;
    qsizetype lignesFiches = 0, lignesRelances = 0;
    for (int tour = 0; tour < tours; ++tour) {
        QElapsedTimer t;
        t.start();
        lignesFiches = calculerFichesIncompletes(groupes, {}).size();
        fiches.append(millisecondes(t));
        t.restart();
        calculerNouveauxPatients(groupes);
        nouveaux.append(millisecondes(t));
        t.restart();
        calculerAnniversaires(groupes, maintenant.date());
        anniversaires.append(millisecondes(t));
        t.restart();
        lignesRelances = calculerRelancesAdresses(groupes, noms, maintenant).size();
        relances.append(millisecondes(t));
    }
    afficherLigne(qPrintable(QStringLiteral("calculerFichesIncompletes (%1 lines)").arg(lignesFiches)), fiches);
    afficherLigne("calculerNouveauxPatients", nouveaux);
    afficherLigne("calculerAnniversaires", anniversaires);
    afficherLigne(qPrintable(QStringLiteral("calculerRelancesAdresses (%1 lines)").arg(lignesRelances)), relances);
    return 0;
}

const EnregistrementCommande enregistrement("mesurer-suivis", {"--base FILE [--tours 5]", mesurerSuivis});

} // namespace
