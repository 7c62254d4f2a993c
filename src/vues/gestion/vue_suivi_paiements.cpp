/*
 * Shows payment follow-up in two parts: a model and a view. The model turns each follow-up line
 * into a patient name, a subtitle of amounts and due date, and a status chip. The view stacks four
 * pages: hidden, loading, empty, and a list headed by a total. suivreInterrupteur runs at
 * construction and on each modeV2Change, and it either drops the subscription and resets the
 * state, or subscribes and keeps each delivery in m_livraison before signalerChangement.
 * actualiser computes the follow-up off the interface thread, and its result fills the model, the
 * sums and the page. showEvent runs the computation again when the calendar day has changed since
 * the last one.
 */
#include "vues/gestion/vue_suivi_paiements.h"

#include "config.h"
#include "l10n/app_localizations.h"
#include "l10n/typographie.h"
#include "services/format.h"
#include "services/suivi_paiements.h"
#include "vues/communs/indicateur_progression.h"
#include "vues/communs/ouvertures.h"
#include "vues/communs/pastille_statut.h"
#include "vues/gestion/liste_lignes.h"
#include "vues/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Matches the insertion order in the constructor, and etat, suivreInterrupteur and actualiser all
// rely on these indices.
enum Page { pageMasquee = 0, pageChargement, pageVide, pageListe };
}

QVariant ModeleSuiviPaiements::donnee(const LigneSuiviPaiement &l, int, int role) const
{
    const AppLocalizations &t = AppLocalizations::of();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return l.devis.patient->nomComplet().trimmed();
    case liste_lignes::RoleSousTitre: {
        // The subtitle has two or three parts. The first is the accepted amount, shown as 0 when
        // none is set. The second is either "no payment recorded" or the amount still owed. The
        // third, the next due date, appears only if there is one.
        QStringList parties = {
            t.paiementAccepte() + typographie::deuxPoints(t) + formaterCentimes(l.devis.devis->montantAccepte.value_or(0)),
            aucunPaiementEnregistre(l) ? t.paiementAucunEnregistre()
                                       : t.paiementResteDu() + typographie::deuxPoints(t) + formaterCentimes(l.bilan.restant)};
        if (l.bilan.prochaineEcheance)
            parties.append(t.paiementProchaineEcheance() + typographie::deuxPoints(t) + formaterDate(l.bilan.prochaineEcheance));
        return parties.join(QStringLiteral("  •  "));
    }
    // The chip's text and colour both come from infoStatutPaiement for the line's status.
    case liste_lignes::RolePastilleTexte:
        return infoStatutPaiement(t, l.bilan.statut).libelle;
    case liste_lignes::RolePastilleCouleur:
        return infoStatutPaiement(t, l.bilan.statut).couleur;
    default:
        return {};
    }
}

VueSuiviPaiements::VueSuiviPaiements(BaseDeDonnees &base, QWidget *parent) : VueSection(parent), m_base(base)
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    auto *barre = new QHBoxLayout;
    barre->setContentsMargins(32, 24, 24, 12);
    m_titre = new QLabel(this);
    m_titre->setFont(Theme::police(Theme::Texte::titreSection));
    barre->addWidget(m_titre, 1);
    disposition->addLayout(barre);

    m_pages = new QStackedWidget(this);
    // Page 0 is an empty widget, shown while follow-up is switched off.
    m_pages->addWidget(new QWidget(m_pages));
    auto *chargement = new QWidget(m_pages);
    auto *dispositionChargement = new QVBoxLayout(chargement);
    dispositionChargement->addWidget(new IndicateurProgression(chargement), 0, Qt::AlignCenter);
    m_pages->addWidget(chargement);
    m_vide = new QLabel(m_pages);
    m_vide->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(m_vide);

    auto *pageListe = new QWidget(m_pages);
    auto *dispositionListe = new QVBoxLayout(pageListe);
    dispositionListe->setContentsMargins(0, 0, 0, 0);
    dispositionListe->setSpacing(0);
    m_total = new QLabel(pageListe);
    QFont gras = Theme::police(Theme::Texte::titreMoyen);
    gras.setBold(true);
    m_total->setFont(gras);
    m_total->setContentsMargins(32, 4, 24, 12);
    dispositionListe->addWidget(m_total);
    dispositionListe->addWidget(Theme::separateur(Qt::Horizontal, pageListe));
    // No row buttons are given, so activating a line is the only action.
    m_liste = new ListeLignes({}, pageListe);
    m_modele = new ModeleSuiviPaiements(this);
    m_liste->setModel(m_modele);
    dispositionListe->addWidget(m_liste, 1);
    m_pages->addWidget(pageListe);
    disposition->addWidget(m_pages, 1);

    connect(m_liste, &ListeLignes::ligneActivee, this, &VueSuiviPaiements::ouvrirLigne);
    // The view follows the switch live, and the call below sets the starting page and
    // subscription.
    connect(&Config::instance(), &Config::modeV2Change, this, &VueSuiviPaiements::suivreInterrupteur);
    retraduire();
    suivreInterrupteur();
}

void VueSuiviPaiements::suivreInterrupteur()
{
    // Switched off, the section shows nothing and its query stops: it costs nothing at each write.
    if (!kSuiviPaiementsActif()) {
        // Assigning an empty Abonnement replaces the current one. Resetting m_calculFait stops
        // showEvent from recomputing while the section is off.
        m_abonnement = Abonnement();
        m_livraison.reset();
        m_calculFait = false;
        m_modele->remplacer({});
        m_pages->setCurrentIndex(pageMasquee);
        return;
    }
    // The loading page stays until the first computed result arrives.
    m_pages->setCurrentIndex(pageChargement);
    m_abonnement = m_base.observerSuiviPaiements([this](const QList<DevisAvecPaiements> &devis) {
        m_livraison = devis;
        signalerChangement();
    });
    rattacher(m_abonnement);
}

VueSuiviPaiements::Etat VueSuiviPaiements::etat() const
{
    switch (m_pages->currentIndex()) {
    case pageMasquee: return Etat::masquee;
    case pageChargement: return Etat::chargement;
    case pageVide: return Etat::vide;
    default: return Etat::liste;
    }
}

void VueSuiviPaiements::actualiser()
{
    if (!m_livraison)
        return;
    // One instant serves both the computation and m_jourCalcule, so showEvent compares against the
    // day the balances were computed for.
    const QDateTime maintenant = QDateTime::currentDateTime();
    m_jourCalcule = maintenant.date();
    // Balances and the order of tens of thousands of quotes: off the interface thread.
    calculerEnArrierePlan([devis = *m_livraison, maintenant] { return calculerSuiviPaiements(devis, maintenant); },
                          [this](SuiviPaiements suivi) {
                              // A result that arrives after the switch was turned off is dropped,
                              // and the hidden page stays.
                              if (!kSuiviPaiementsActif())
                                  return;
                              m_calculFait = true;
                              m_resteDuTotal = suivi.resteDuTotal;
                              m_nbSansPaiement = suivi.nbSansPaiement;
                              m_montantSansPaiement = suivi.montantSansPaiement;
                              const bool vide = suivi.lignes.isEmpty();
                              m_modele->remplacer(std::move(suivi.lignes));
                              // Called again so the total label is rebuilt from the sums just
                              // stored.
                              retraduire();
                              m_pages->setCurrentIndex(vide ? pageVide : pageListe);
                              marquerContenuPret();
                          });
}

void VueSuiviPaiements::showEvent(QShowEvent *event)
{
    VueSection::showEvent(event);
    // A new day may have made instalments overdue since the last computation.
    if (m_calculFait && m_jourCalcule != QDate::currentDate())
        actualiser();
}

void VueSuiviPaiements::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    m_titre->setText(l.titrePaiements());
    m_vide->setText(l.paiementSansDevis());
    QString total = l.paiementResteDuTotal() + typographie::deuxPoints(l) + formaterCentimes(m_resteDuTotal);
    // What was never tracked here is said apart, not counted as owed.
    if (m_nbSansPaiement > 0)
        total += QStringLiteral("  •  ") + l.paiementSansSuivi(m_nbSansPaiement, formaterCentimes(m_montantSansPaiement));
    m_total->setText(total);
    m_modele->retraduire();
}

QString VueSuiviPaiements::texteTotal() const
{
    return m_total->text();
}

QString VueSuiviPaiements::texteVide() const
{
    return m_vide->text();
}

void VueSuiviPaiements::ouvrirLigne(int rangee)
{
    // Rejects -1 and rows beyond the model.
    if (rangee < 0 || rangee >= m_modele->rowCount())
        return;
    // The quote and its patient are copied out of the line before the instalment screen opens.
    const DevisAvecPaiements d = m_modele->ligne(rangee).devis;
    ouvrirPaiements(this, m_base, d.devis, d.patient);
}
