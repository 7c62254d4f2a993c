/*
 * Builds the birthday follow-up list. The constructor subscribes to the patients-with-quotes feed,
 * and each delivery stores the groups and reports a change. actualiser then computes the lines in
 * the background from a copy of those groups and today's date, and hands them to the model. The
 * model shows each patient's birth date and age under the name, and documentImpression turns its
 * current lines into a three-column printable table.
 */
#include "vues/suivis/vue_anniversaires.h"

#include "l10n/app_localizations.h"
#include "services/format.h"
#include "services/listes_suivi.h"
#include "vues/suivis/impression_suivis.h"

QString ModeleAnniversaires::sousTitre(const LigneAnniversaire &l) const
{
    const AppLocalizations &t = AppLocalizations::of();
    return t.neLe(formaterDate(l.patient->dateNaissance)) + QStringLiteral(" · ") + t.ageAns(l.age);
}

VueAnniversaires::VueAnniversaires(BaseDeDonnees &base, QWidget *parent) : VuePatientsSuivisAvec(base, parent)
{
    // Titles and the empty text are set before the subscription, so they are in place before any
    // data arrives.
    retraduire();
    // Each delivery replaces the stored groups whole and only reports the change; the computation
    // happens in actualiser.
    m_abonnement = m_base.observerPatientsAvecDevis([this](const QList<GroupePatient> &groupes) {
        m_groupes = groupes;
        signalerChangement();
    });
    rattacher(m_abonnement);
}

void VueAnniversaires::actualiser()
{
    // Until the first delivery there is nothing to compute.
    if (!m_groupes)
        return;
    // instantDeCalcul also records the day used, so the list is recomputed if the view is shown
    // again on a later day.
    const QDate aujourdhui = instantDeCalcul().date();
    calculerEnArrierePlan(
        [groupes = *m_groupes, aujourdhui] {
            QList<LigneAnniversaire> lignes;
            for (Partage<Patient> &p : calculerAnniversaires(groupes, aujourdhui)) {
                // Only the years are subtracted, so this is the age reached this year: born in
                // 1980 and computed in 2025 gives 45, whether or not the birthday has passed yet.
                const int age = aujourdhui.year() - p->dateNaissance->date().year();
                lignes.append({std::move(p), age});
            }
            return lignes;
        },
        [this](QList<LigneAnniversaire> lignes) {
            presenter(m_modele, std::move(lignes), AppLocalizations::of().graphVide());
        });
}

void VueAnniversaires::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    retraduireListe(l.titreAnniversaires(), l.graphVide());
}

DocumentSuivi VueAnniversaires::documentImpression() const
{
    const AppLocalizations &l = AppLocalizations::of();
    DocumentSuivi doc{titre(), maintenant(), {}, {}, {}};
    // The column fractions add up to 1.0 of the page width.
    doc.colonnes = {{l.patient(), 0.50, Qt::AlignLeft},
                    {l.dateNaissance(), 0.25, Qt::AlignRight},
                    {l.colAge(), 0.25, Qt::AlignRight}};
    for (const LigneAnniversaire &a : m_modele->lignes())
        doc.lignes.append({a.patient->nomComplet(), formaterDate(a.patient->dateNaissance), l.ageAns(a.age)});
    // The count is the number of lines; each line is one patient.
    doc.compte = l.nbPatients(doc.lignes.size());
    return doc;
}
