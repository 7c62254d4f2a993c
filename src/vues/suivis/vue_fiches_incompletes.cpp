/*
 * Lists incomplete records: patients missing a birth date or an origin, and quotes with an
 * implausible appointment date, according to three criteria kept in the settings. The check boxes
 * only write to the settings. The settings' change signals call suivreCriteres, which syncs the
 * boxes and subscribes to or drops the patients feed. Each delivery stores the groups and reports
 * a change; actualiser then computes the entries in the background from copies of the groups and
 * the criteria. Activating a line opens the quote or patient form, and a date line's button asks
 * before confirming that quote's date.
 */
#include "vues/suivis/vue_fiches_incompletes.h"

#include "l10n/app_localizations.h"
#include "services/format.h"
#include "services/reglages.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/communs/messages_echec.h"
#include "vues/communs/ouvertures.h"
#include "vues/fenetre/notices.h"
#include "vues/suivis/liste_suivi.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

CleLigne ModeleFiches::cle(const EntreeFiche &e) const
{
    // A line with nothing missing is a date line and is keyed by its quote's id, or 0 without a
    // quote. The genre keeps ids of different kinds apart: patient 5 without a birth date and
    // quote 5 get different keys. It also lets a patient missing both fields have two lines.
    if (!e.manque)
        return {genreDate, e.devis ? (*e.devis)->id : 0};
    return {*e.manque == Manque::dateNaissance ? genreNaissance : genreProvenance, e.patient->id};
}

QVariant ModeleFiches::donnee(const EntreeFiche &e, int, int role) const
{
    const AppLocalizations &l = AppLocalizations::of();
    const auto detail = [&] {
        // The detail text is the aberrant appointment date for a date line, otherwise the name of
        // the missing field.
        if (!e.manque)
            return l.dateRdvAberrante(formaterDate(e.devis ? (*e.devis)->dateRdv : std::nullopt));
        return *e.manque == Manque::dateNaissance ? l.dateNaissanceManquante() : l.provenanceManquante();
    };
    switch (role) {
    case Qt::DisplayRole:
        return e.patient->nomComplet();
    case Qt::AccessibleTextRole:
        return e.patient->nomComplet() + QStringLiteral(", ") + detail();
    case liste_suivi::RoleSousTitre:
        return detail();
    case liste_suivi::RoleIcone:
        return !e.manque ? QStringLiteral("event_busy")
               : *e.manque == Manque::dateNaissance ? QStringLiteral("cake")
                                                    : QStringLiteral("help_outline");
    case liste_suivi::RoleCouleurIcone:
        // Missing data is shown in the error colour, doubtful dates in orange.
        return Couleurs::couleur(e.manque ? Couleurs::error : Couleurs::orange800);
    case liste_suivi::RoleBouton:
        // Only date lines get a button; the empty string leaves patient lines without one.
        return e.manque ? QString() : l.validerDate();
    case liste_suivi::RoleIconeFin:
        return QStringLiteral("edit");
    default:
        return {};
    }
}

VueFichesIncompletes::VueFichesIncompletes(BaseDeDonnees &base, QWidget *parent) : VueSuivi(parent), m_base(base)
{
    // The criteria bar, then a divider over the list.
    auto *bande = new QWidget(this);
    auto *dispositionBande = new QVBoxLayout(bande);
    dispositionBande->setContentsMargins(0, 0, 0, 0);
    dispositionBande->setSpacing(0);
    auto *barre = new QHBoxLayout;
    barre->setContentsMargins(32, 0, 24, 12);
    barre->setSpacing(16);
    m_libelleCriteres = new QLabel(bande);
    barre->addWidget(m_libelleCriteres);
    m_naissance = new QCheckBox(bande);
    m_provenance = new QCheckBox(bande);
    m_date = new QCheckBox(bande);
    for (QCheckBox *c : {m_naissance, m_provenance, m_date})
        barre->addWidget(c);
    barre->addStretch(1);
    dispositionBande->addLayout(barre);
    dispositionBande->addWidget(Theme::separateur(Qt::Horizontal, bande));
    // The strip goes under the title, above the list.
    insererSousTitre(bande);

    // A click saves the opposite value; the settings' signal then brings the list along.
    Reglages &r = reglages();
    // clicked fires only on user action, and the box is not set here; it follows when the settings
    // signal back through suivreCriteres.
    connect(m_naissance, &QCheckBox::clicked, this, [](bool coche) { reglages().definirFichesCritereDateNaissance(coche); });
    connect(m_provenance, &QCheckBox::clicked, this, [](bool coche) { reglages().definirFichesCritereProvenance(coche); });
    connect(m_date, &QCheckBox::clicked, this, [](bool coche) { reglages().definirFichesCritereDateAberrante(coche); });
    connect(&r, &Reglages::fichesCritereDateNaissanceChange, this, &VueFichesIncompletes::suivreCriteres);
    connect(&r, &Reglages::fichesCritereProvenanceChange, this, &VueFichesIncompletes::suivreCriteres);
    connect(&r, &Reglages::fichesCritereDateAberranteChange, this, &VueFichesIncompletes::suivreCriteres);

    m_liste = new ListeSuivi(this);
    m_modele = new ModeleFiches(this);
    m_liste->setModel(m_modele);
    definirContenu(m_liste);
    connect(m_liste, &ListeSuivi::ligneActivee, this, &VueFichesIncompletes::activerLigne);
    connect(m_liste, &ListeSuivi::boutonActive, this, &VueFichesIncompletes::garderDate);
    // Labels are set first. suivreCriteres then checks the boxes and subscribes right away if any
    // criterion is ticked.
    retraduire();
    suivreCriteres();
}

CriteresFiches VueFichesIncompletes::criteres() const
{
    const Reglages &r = reglages();
    return {r.fichesCritereDateNaissance(), r.fichesCritereProvenance(), r.fichesCritereDateAberrante()};
}

void VueFichesIncompletes::suivreCriteres()
{
    const CriteresFiches c = criteres();
    for (const auto &[boite, valeur] : {std::pair{m_naissance, c.dateNaissance}, std::pair{m_provenance, c.provenance},
                                        std::pair{m_date, c.dateAberrante}}) {
        // The blocker keeps the box's own signals quiet while it is set from the settings.
        const QSignalBlocker bloque(boite);
        boite->setChecked(valeur);
    }
    if (c.aucun()) {
        // Nothing to show: the patients are not read at all.
        m_abonnement = Abonnement();
        m_groupes.reset();
        m_modele->remplacer({});
        signalerChangement();
        return;
    }
    // A subscription is opened only when none is active. Moving between two non-empty sets of
    // criteria reuses the held groups and just recomputes.
    if (!m_abonnement.actif()) {
        // The loading page stays until the first delivery.
        afficherChargement();
        m_abonnement = m_base.observerPatientsAvecDevis([this](const QList<GroupePatient> &groupes) {
            m_groupes = groupes;
            signalerChangement();
        });
        rattacher(m_abonnement);
        return;
    }
    signalerChangement();
}

void VueFichesIncompletes::actualiser()
{
    const CriteresFiches c = criteres();
    if (c.aucun()) {
        // Any computation still running is dropped by starting an empty one.
        calculerEnArrierePlan([] { return 0; }, [](int) {});
        afficherVide(AppLocalizations::of().fichesIncompletesAucunCritere());
        marquerContenuPret();
        return;
    }
    // Criteria are ticked but no groups have arrived yet.
    if (!m_groupes)
        return;
    // The criteria are captured by value, so a change made while this runs does not affect it.
    calculerEnArrierePlan([groupes = *m_groupes, c] { return calculerFichesIncompletes(groupes, c); },
                          [this](QList<EntreeFiche> lignes) {
                              presenter(m_modele, std::move(lignes), AppLocalizations::of().graphVide());
                          });
}

void VueFichesIncompletes::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    definirTitre(l.titreFichesIncompletes());
    m_libelleCriteres->setText(l.fichesIncompletesCriteres());
    m_naissance->setText(l.fichesCritereSansDdn());
    m_provenance->setText(l.fichesCritereSansProv());
    m_date->setText(l.dateRdvAberranteCritere());
    // The empty text depends on why the list is empty: no criterion ticked, or no matching record.
    if (etat() == Etat::vide)
        afficherVide(criteres().aucun() ? l.fichesIncompletesAucunCritere() : l.graphVide());
    m_modele->retraduire();
}

void VueFichesIncompletes::activerLigne(int rangee)
{
    if (rangee < 0 || rangee >= m_modele->rowCount())
        return;
    // A copy of the entry is kept, so the form opens with the data of the row as it was when
    // activated.
    const EntreeFiche e = m_modele->ligne(rangee);
    // Date lines carry a quote and open the quote form; the other lines open the patient form.
    if (e.devis)
        ouvrirFormulaireDevis(this, m_base, *e.devis);
    else
        ouvrirFormulairePatient(this, m_base, e.patient);
}

void VueFichesIncompletes::garderDate(int rangee)
{
    // Only date lines, which carry a quote, can have their date kept.
    if (rangee < 0 || rangee >= m_modele->rowCount() || !m_modele->ligne(rangee).devis)
        return;
    // The quote is copied before the question, so the id and date used afterwards do not depend on
    // the row still holding it.
    const Devis devis = *m_modele->ligne(rangee).devis;
    const AppLocalizations &l = AppLocalizations::of();
    Question q;
    q.icone = QStringLiteral("event_busy");
    q.titre = l.dateAberranteGarderTitre();
    q.texte = l.dateAberranteGarderMsg(formaterDate(devis.dateRdv));
    q.boutons = {{l.annuler(), QStringLiteral("annuler"), BoutonQuestion::Style::texte},
                 {l.garder(), QStringLiteral("garder"), BoutonQuestion::Style::rempli}};
    // Any answer other than keeping, including cancel, leaves the date unconfirmed.
    if (dialogues().demander(this, q).choix != u"garder")
        return;
    // The save runs asynchronously. The success notice appears only if the view is still visible,
    // while a failure always shows its message.
    m_base.validerDateRdv(devis.id)
        .then(this,
              [this] {
                  if (isVisible())
                      notices().afficher(AppLocalizations::of().dateAberranteGardee());
              })
        .onFailed(this, [](const std::exception &e) { notices().afficher(texteEchecEnregistrement(e)); });
}
