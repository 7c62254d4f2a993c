/*
 * Lists referrals to call back by combining two feeds: correspondents, turned into a table from id
 * to name, and patients with their quotes. actualiser waits until both have arrived, then computes
 * the lines in the background from copies of both and the current instant. The printed document
 * has one row per referral but counts distinct patients.
 */
#include "vues/suivis/vue_relance_adresses.h"

#include "l10n/app_localizations.h"
#include "l10n/typographie.h"
#include "services/format.h"
#include "vues/suivis/impression_suivis.h"

#include <QSet>

namespace {

QString dateOuTiret(const std::optional<QDateTime> &date)
{
    // A missing date is shown as a dash, both in the list and in print.
    return date ? formaterDate(date) : QStringLiteral("—");
}

} // namespace

QString ModeleRelances::sousTitre(const RelanceAdresse &r) const
{
    const AppLocalizations &l = AppLocalizations::of();
    // The separator before each value comes from the typography helper for the current
    // localization.
    const QString deux = typographie::deuxPoints(l);
    return l.relanceColCorrespondant() + deux + r.nomCorrespondant + QStringLiteral(" · ") + l.relanceColRdvCorrespondant()
           + deux + dateOuTiret(r.dateRdvCorrespondant) + QStringLiteral(" · ") + l.relanceColProchainRdv() + deux
           + dateOuTiret(r.prochainRdv);
}

VueRelanceAdresses::VueRelanceAdresses(BaseDeDonnees &base, QWidget *parent) : VuePatientsSuivisAvec(base, parent)
{
    retraduire();

    m_abonnementCorrespondants = m_base.observerCorrespondants([this](const QList<Correspondant> &correspondants) {
        // The table is rebuilt whole at each delivery; if two correspondents share an id, the
        // later one's name is kept.
        QHash<qint64, QString> noms;
        noms.reserve(correspondants.size());
        for (const Correspondant &c : correspondants)
            noms.insert(c.id, c.nom);
        m_noms = std::move(noms);
        signalerChangement();
    });
    rattacher(m_abonnementCorrespondants);
    m_abonnementPatients = m_base.observerPatientsAvecDevis([this](const QList<GroupePatient> &groupes) {
        m_groupes = groupes;
        signalerChangement();
    });
    rattacher(m_abonnementPatients);
}

void VueRelanceAdresses::actualiser()
{
    // Both the names and the groups are needed; whichever arrives first waits for the other.
    if (!m_noms || !m_groupes)
        return;
    // instantDeCalcul records the day, so a later showing on another day recomputes the list.
    const QDateTime instant = instantDeCalcul();
    calculerEnArrierePlan(
        [groupes = *m_groupes, noms = *m_noms, instant] { return calculerRelancesAdresses(groupes, noms, instant); },
        [this](QList<RelanceAdresse> lignes) {
            presenter(m_modele, std::move(lignes), AppLocalizations::of().relanceAucun());
        });
}

void VueRelanceAdresses::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    retraduireListe(l.titreRelanceAdresses(), l.relanceAucun());
}

DocumentSuivi VueRelanceAdresses::documentImpression() const
{
    const AppLocalizations &l = AppLocalizations::of();
    DocumentSuivi doc{titre(), maintenant(), {}, {}, {}};
    doc.colonnes = {{l.patient(), 0.34, Qt::AlignLeft},
                    {l.relanceColCorrespondant(), 0.26, Qt::AlignLeft},
                    {l.relanceColRdvCorrespondant(), 0.20, Qt::AlignRight},
                    {l.relanceColProchainRdv(), 0.20, Qt::AlignRight}};
    // Patient ids go into a set, so the count is of distinct patients.
    QSet<qint64> patients;
    for (const RelanceAdresse &r : m_modele->lignes()) {
        doc.lignes.append({r.patient->nomComplet(), r.nomCorrespondant, dateOuTiret(r.dateRdvCorrespondant),
                           dateOuTiret(r.prochainRdv)});
        patients.insert(r.patient->id);
    }
    // A patient with two referrals counts once.
    doc.compte = l.nbPatients(patients.size());
    return doc;
}
