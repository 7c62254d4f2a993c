/*
 * Sums quotes into a TotalRecap: ajouter adds one quote according to its status, and absorber adds
 * another total field by field, so that totals built separately can be merged.
 */
#include "modeles/statistiques.h"

void TotalRecap::ajouter(const Devis &devis)
{
    const StatutDevis s = statut(devis);
    nombre += 1;
    emis += devis.montantDevis;
    facture += devis.montantAccepte.value_or(0);
    if (s == StatutDevis::enAttente)
        attente += devis.montantDevis;
    // Element cost and time count only for won quotes, whether accepted or partial.
    if (estGagne(s)) {
        coutElements += devis.coutElements;
        tempsMin += devis.tempsEstimeMin;
    }
}

void TotalRecap::absorber(const TotalRecap &autre)
{
    nombre += autre.nombre;
    emis += autre.emis;
    facture += autre.facture;
    attente += autre.attente;
    coutElements += autre.coutElements;
    tempsMin += autre.tempsMin;
}
