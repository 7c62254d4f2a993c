/*
 * Gives patient follow-up lists their shared behaviour. definirModele shows the model in a
 * ListeSuivi with a print button. Activating a line opens the patient's record through
 * patientDeLigne. retraduireListe resets the title, the print texts, the empty text and the
 * model's texts.
 */
#include "vues/suivis/vue_patients_suivis.h"

#include "vues/communs/ouvertures.h"

VuePatientsSuivis::VuePatientsSuivis(BaseDeDonnees &base, QWidget *parent) : VueSuivi(parent), m_base(base) {}

void VuePatientsSuivis::definirModele(ModeleListeBase *modele)
{
    m_modele = modele;
    m_liste = new ListeSuivi(this);
    m_liste->setModel(modele);
    definirContenu(m_liste);
    ajouterImpression();
    connect(m_liste, &ListeSuivi::ligneActivee, this, &VuePatientsSuivis::activerLigne);
}

void VuePatientsSuivis::activerLigne(int rangee)
{
    if (rangee < 0 || rangee >= m_modele->rowCount())
        return;
    ouvrirFichePatient(this, m_base, patientDeLigne(rangee));
}

void VuePatientsSuivis::retraduireListe(const QString &titre, const QString &texteVide)
{
    definirTitre(titre);
    retraduireImpression();
    if (etat() == Etat::vide)
        afficherVide(texteVide);
    m_modele->retraduire();
}
