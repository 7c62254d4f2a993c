#include "vues/suivis/vue_relance_adresses.h"

#include "l10n/app_localizations.h"
#include "l10n/typographie.h"
#include "services/format.h"
#include "vues/communs/ouvertures.h"
#include "vues/suivis/impression_suivis.h"
#include "vues/suivis/liste_suivi.h"

#include <QSet>

namespace {

QString dateOuTiret(const std::optional<QDateTime> &date)
{
    return date ? formaterDate(date) : QStringLiteral("—");
}

} // namespace

QString ModeleRelances::details(const RelanceAdresse &r)
{
    const AppLocalizations &l = AppLocalizations::of();
    const QString deux = typographie::deuxPoints(l);
    return l.relanceColCorrespondant() + deux + r.nomCorrespondant + QStringLiteral(" · ") + l.relanceColRdvCorrespondant()
           + deux + dateOuTiret(r.dateRdvCorrespondant) + QStringLiteral(" · ") + l.relanceColProchainRdv() + deux
           + dateOuTiret(r.prochainRdv);
}

QVariant ModeleRelances::donnee(const RelanceAdresse &r, int, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return r.patient.nomComplet();
    case Qt::AccessibleTextRole:
        return r.patient.nomComplet() + QStringLiteral(", ") + details(r);
    case liste_suivi::RoleSousTitre:
        return details(r);
    case liste_suivi::RoleIcone:
        return QStringLiteral("outbox");
    case liste_suivi::RoleAvatar:
        return true;
    case liste_suivi::RoleIconeFin:
        return QStringLiteral("chevron_right");
    default:
        return {};
    }
}

VueRelanceAdresses::VueRelanceAdresses(BaseDeDonnees &base, QWidget *parent) : VueSuivi(parent), m_base(base)
{
    m_liste = new ListeSuivi(this);
    m_modele = new ModeleRelances(this);
    m_liste->setModel(m_modele);
    definirContenu(m_liste);
    ajouterImpression();
    connect(m_liste, &ListeSuivi::ligneActivee, this, &VueRelanceAdresses::activerLigne);
    retraduire();

    m_abonnementCorrespondants = m_base.observerCorrespondants([this](const QList<Correspondant> &correspondants) {
        QHash<qint64, QString> noms;
        noms.reserve(correspondants.size());
        for (const Correspondant &c : correspondants)
            noms.insert(c.id, c.nom);
        m_noms = std::move(noms);
        signalerChangement();
    });
    m_abonnementPatients = m_base.observerPatientsAvecDevis([this](const QList<GroupePatient> &groupes) {
        m_groupes = groupes;
        signalerChangement();
    });
}

void VueRelanceAdresses::actualiser()
{
    if (!m_noms || !m_groupes)
        return;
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
    definirTitre(l.titreRelanceAdresses());
    retraduireImpression();
    if (etat() == Etat::vide)
        afficherVide(l.relanceAucun());
    m_modele->retraduire();
}

void VueRelanceAdresses::activerLigne(int rangee)
{
    if (rangee < 0 || rangee >= m_modele->rowCount())
        return;
    ouvrirFichePatient(this, m_base, m_modele->ligne(rangee).patient.id);
}

DocumentSuivi VueRelanceAdresses::documentImpression() const
{
    const AppLocalizations &l = AppLocalizations::of();
    DocumentSuivi doc{titre(), maintenant(), {}, {}, {}};
    doc.colonnes = {{l.patient(), 0.34, Qt::AlignLeft},
                    {l.relanceColCorrespondant(), 0.26, Qt::AlignLeft},
                    {l.relanceColRdvCorrespondant(), 0.20, Qt::AlignRight},
                    {l.relanceColProchainRdv(), 0.20, Qt::AlignRight}};
    QSet<qint64> patients;
    for (const RelanceAdresse &r : m_modele->lignes()) {
        doc.lignes.append({r.patient.nomComplet(), r.nomCorrespondant, dateOuTiret(r.dateRdvCorrespondant),
                           dateOuTiret(r.prochainRdv)});
        patients.insert(r.patient.id);
    }
    // A patient with two referrals counts once.
    doc.compte = l.nbPatients(patients.size());
    return doc;
}
