#include "vues/suivis/vue_anniversaires.h"

#include "l10n/app_localizations.h"
#include "services/format.h"
#include "services/listes_suivi.h"
#include "vues/communs/ouvertures.h"
#include "vues/suivis/impression_suivis.h"
#include "vues/suivis/liste_suivi.h"

QString ModeleAnniversaires::details(const LigneAnniversaire &l)
{
    const AppLocalizations &t = AppLocalizations::of();
    return t.neLe(formaterDate(l.patient.dateNaissance)) + QStringLiteral(" · ") + t.ageAns(l.age);
}

QVariant ModeleAnniversaires::donnee(const LigneAnniversaire &l, int, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return l.patient.nomComplet();
    case Qt::AccessibleTextRole:
        return l.patient.nomComplet() + QStringLiteral(", ") + details(l);
    case liste_suivi::RoleSousTitre:
        return details(l);
    case liste_suivi::RoleIcone:
        return QStringLiteral("cake");
    case liste_suivi::RoleAvatar:
        return true;
    case liste_suivi::RoleIconeFin:
        return QStringLiteral("chevron_right");
    default:
        return {};
    }
}

VueAnniversaires::VueAnniversaires(BaseDeDonnees &base, QWidget *parent) : VueSuivi(parent), m_base(base)
{
    m_liste = new ListeSuivi(this);
    m_modele = new ModeleAnniversaires(this);
    m_liste->setModel(m_modele);
    definirContenu(m_liste);
    ajouterImpression();
    connect(m_liste, &ListeSuivi::ligneActivee, this, &VueAnniversaires::activerLigne);
    retraduire();
    m_abonnement = m_base.observerPatientsAvecDevis([this](const QList<GroupePatient> &groupes) {
        m_groupes = groupes;
        signalerChangement();
    });
}

void VueAnniversaires::actualiser()
{
    if (!m_groupes)
        return;
    const QDate aujourdhui = instantDeCalcul().date();
    calculerEnArrierePlan(
        [groupes = *m_groupes, aujourdhui] {
            QList<LigneAnniversaire> lignes;
            for (Patient &p : calculerAnniversaires(groupes, aujourdhui)) {
                const int age = aujourdhui.year() - p.dateNaissance->date().year();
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
    definirTitre(l.titreAnniversaires());
    retraduireImpression();
    if (etat() == Etat::vide)
        afficherVide(l.graphVide());
    m_modele->retraduire();
}

void VueAnniversaires::activerLigne(int rangee)
{
    if (rangee < 0 || rangee >= m_modele->rowCount())
        return;
    ouvrirFichePatient(this, m_base, m_modele->ligne(rangee).patient.id);
}

DocumentSuivi VueAnniversaires::documentImpression() const
{
    const AppLocalizations &l = AppLocalizations::of();
    DocumentSuivi doc{titre(), maintenant(), {}, {}, {}};
    doc.colonnes = {{l.patient(), 0.50, Qt::AlignLeft},
                    {l.dateNaissance(), 0.25, Qt::AlignRight},
                    {l.colAge(), 0.25, Qt::AlignRight}};
    for (const LigneAnniversaire &a : m_modele->lignes())
        doc.lignes.append({a.patient.nomComplet(), formaterDate(a.patient.dateNaissance), l.ageAns(a.age)});
    doc.compte = l.nbPatients(doc.lignes.size());
    return doc;
}
