/*
 * Builds the view for one section, as Racine::creerPile asks for each of them in turn. Each view
 * is parented to the widget given, and all but the help view are bound to the database. A value
 * that matches no case gets a PageSection showing only its title.
 */
#include "vues/fenetre/vues_sections.h"

#include "l10n/app_localizations.h"
#include "vues/conseils/vue_conseils.h"
#include "vues/devis/liste_devis.h"
#include "vues/fenetre/page_section.h"
#include "vues/gestion/vue_frais.h"
#include "vues/gestion/vue_gestion_actes.h"
#include "vues/gestion/vue_suivi_paiements.h"
#include "vues/reglages/vue_aide.h"
#include "vues/reglages/vue_reglages.h"
#include "vues/patients/liste_patients.h"
#include "vues/pilotage/vue_pilotage.h"
#include "vues/suivis/vue_anniversaires.h"
#include "vues/suivis/vue_fiches_incompletes.h"
#include "vues/suivis/vue_nouveaux_patients.h"
#include "vues/suivis/vue_relance_adresses.h"
#include "vues/tableaux/tableau_bord.h"
#include "vues/tableaux/vue_recap.h"
#include "vues/tableaux/vue_rentabilite.h"

QWidget *creerVueSection(Section section, BaseDeDonnees &base, QWidget *parent)
{
    // Each section gets its own view here as it arrives; until then its title on an empty page.
    switch (section) {
    // All seventeen enumerators have a case, so the PageSection after the switch is reached only
    // for a value outside the enum.
    case Section::patients:
        return new ListePatients(base, parent);
    case Section::reglages:
        return new VueReglages(base, parent);
    case Section::aide:
        // The help view is the only one built without the database.
        return new VueAide(parent);
    case Section::gestionActes:
        return new VueGestionActes(base, parent);
    case Section::suiviPaiements:
        return new VueSuiviPaiements(base, parent);
    case Section::frais:
        return new VueFrais(base, parent);
    case Section::tousDevis:
        // Both quote sections use ListeDevis, differing by preset. This one passes an empty title
        // function, while the follow-up list passes one that reads its title from the catalogue it
        // is given.
        return new ListeDevis(base, PresetDevis::tous, {}, parent);
    case Section::devisRelancer:
        return new ListeDevis(base, PresetDevis::aRelancer, [](const AppLocalizations &l) { return l.devisARelancer(); },
                              parent);
    case Section::nouveauxPatients:
        return new VueNouveauxPatients(base, parent);
    case Section::anniversaires:
        return new VueAnniversaires(base, parent);
    case Section::fichesIncompletes:
        return new VueFichesIncompletes(base, parent);
    case Section::relanceAdresses:
        return new VueRelanceAdresses(base, parent);
    case Section::tableauBord:
        return new TableauBord(base, parent);
    case Section::recap:
        return new VueRecap(base, parent);
    case Section::rentabilite:
        return new VueRentabilite(base, parent);
    case Section::pilotage:
        return new VuePilotage(base, parent);
    case Section::analyse:
        // Section::analyse is served by VueConseils.
        return new VueConseils(base, parent);
    }
    return new PageSection(section, parent);
}
