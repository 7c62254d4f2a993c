/*
 * Builds the procedure catalogue screen: a title bar, an entry field with an add button, and three
 * stacked pages (loading indicator, empty message, list). The constructor subscribes to the
 * database's procedure stream, and each delivery is kept in m_livraison before signalerChangement
 * is called. actualiser later pushes the kept list into the model and picks the page. Add, rename
 * and delete call BaseDeDonnees directly and never edit the model; it is refilled only in
 * actualiser, from the latest delivery. Any write that fails shows the save-failure notice.
 */
#include "vues/gestion/vue_gestion_actes.h"

#include "l10n/app_localizations.h"
#include "modeles/limites.h"
#include "vues/communs/indicateur_progression.h"
#include "vues/communs/messages_echec.h"
#include "vues/communs/widgets_communs.h"
#include "vues/fenetre/notices.h"
#include "vues/gestion/dialogue_saisie.h"
#include "vues/gestion/liste_lignes.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Indices of the two row buttons, in the same order as the icon names given to ListeLignes
// ("edit", then "delete_outline") and the tooltips set in retraduire.
enum Bouton { boutonModifier = 0, boutonSupprimer = 1 };

// Attaches a handler to `f` that shows the save-failure notice, with `contexte` as the
// continuation's context object.
void signalerEchec(QWidget *contexte, QFuture<void> f)
{
    f.onFailed(contexte, [](const std::exception &e) { notices().afficher(texteEchecEnregistrement(e)); });
}

} // namespace

// One column: the label is both the shown text and the text read by accessibility tools, and every
// other role gets an empty QVariant.
QVariant ModeleActes::donnee(const Acte &a, int, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return a.libelle;
    return {};
}

VueGestionActes::VueGestionActes(BaseDeDonnees &base, QWidget *parent) : VueSection(parent), m_base(base)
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

    auto *ajout = new QHBoxLayout;
    ajout->setContentsMargins(32, 4, 32, 16);
    ajout->setSpacing(12);
    m_champ = new QLineEdit(this);
    m_champ->setMaxLength(limites::kLibelleActe);
    m_champ->setClearButtonEnabled(true);
    ajout->addWidget(m_champ, 1);
    m_ajouter = new QPushButton(iconeMaterial("add", Couleurs::couleur(Couleurs::onPrimary)), QString(), this);
    Theme::definirVariante(m_ajouter, Theme::VarianteBouton::rempli);
    ajout->addWidget(m_ajouter);
    disposition->addLayout(ajout);
    disposition->addWidget(Theme::separateur(Qt::Horizontal, this));

    // Pages are numbered in insertion order: 0 loading, 1 empty message, 2 list. etat and
    // actualiser rely on these numbers, and page 0 is current from the start because it is added
    // first.
    m_pages = new QStackedWidget(this);
    auto *chargement = new QWidget(m_pages);
    auto *dispositionChargement = new QVBoxLayout(chargement);
    dispositionChargement->addWidget(new IndicateurProgression(chargement), 0, Qt::AlignCenter);
    m_pages->addWidget(chargement);
    m_vide = new QLabel(m_pages);
    m_vide->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(m_vide);
    m_liste = new ListeLignes({QStringLiteral("edit"), QStringLiteral("delete_outline")}, m_pages);
    m_modele = new ModeleActes(this);
    m_liste->setModel(m_modele);
    m_pages->addWidget(m_liste);
    disposition->addWidget(m_pages, 1);

    connect(m_ajouter, &QPushButton::clicked, this, &VueGestionActes::ajouter);
    connect(m_champ, &QLineEdit::returnPressed, this, &VueGestionActes::ajouter);
    connect(m_liste, &ListeLignes::ligneActivee, this, &VueGestionActes::renommer);
    // The button index comes from the Bouton enum, and any other index does nothing.
    connect(m_liste, &ListeLignes::boutonActive, this, [this](int rangee, int bouton) {
        if (bouton == boutonModifier)
            renommer(rangee);
        else if (bouton == boutonSupprimer)
            supprimer(rangee);
    });

    // Texts are set before subscribing, so the loading page already has its labels before the
    // first delivery.
    retraduire();
    m_abonnement = m_base.observerActes([this](const QList<Acte> &actes) {
        m_livraison = actes;
        signalerChangement();
    });
    rattacher(m_abonnement);
}

VueGestionActes::Etat VueGestionActes::etat() const
{
    // Maps the page back to a state, and any index other than 0 or 1 reads as liste.
    return m_pages->currentIndex() == 0 ? Etat::chargement : m_pages->currentIndex() == 1 ? Etat::vide : Etat::liste;
}

void VueGestionActes::actualiser()
{
    // Until the first delivery nothing changes and the loading page stays. An empty delivered
    // catalogue shows page 1, and a non-empty one shows page 2.
    if (!m_livraison)
        return;
    m_modele->remplacer(*m_livraison);
    m_pages->setCurrentIndex(m_livraison->isEmpty() ? 1 : 2);
    marquerContenuPret();
}

void VueGestionActes::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    m_titre->setText(l.titreGestionActes());
    m_champ->setPlaceholderText(l.ajouterUnActe());
    m_champ->setAccessibleName(l.ajouterUnActe());
    m_ajouter->setText(l.ajouterUnActe());
    m_vide->setText(l.graphVide());
    m_liste->definirInfobulles({l.modifier(), l.supprimer()});
}

void VueGestionActes::ajouter()
{
    // A whitespace-only entry trims to empty and is ignored, leaving the field as typed.
    const QString libelle = m_champ->text().trimmed();
    if (libelle.isEmpty())
        return;
    // A label already in the catalogue is left as it is, without a word.
    m_base.ajouterActe(libelle).onFailed(this, [](const std::exception &e) {
        notices().afficher(texteEchecEnregistrement(e));
        // The handler returns a bool because the failure handler must give the same result type as
        // the future it is attached to.
        return false;
    });
    // The field is cleared at once, without waiting for the write's result.
    m_champ->clear();
}

void VueGestionActes::renommer(int rangee)
{
    // Rejects -1 and rows beyond the model, for example an activation that arrives after the model
    // shrank.
    if (rangee < 0 || rangee >= m_modele->rowCount())
        return;
    // The act is copied, so its id and label stay fixed while the modal dialog runs.
    const Acte acte = m_modele->ligne(rangee);
    const AppLocalizations &l = AppLocalizations::of();
    DialogueSaisie dialogue(l.modifier(), this);
    auto *champ = new QLineEdit(acte.libelle, dialogue.carte());
    champ->setMaxLength(limites::kLibelleActe);
    champ->setObjectName(QStringLiteral("libelleActe"));
    champ->setAccessibleName(l.modifier());
    dialogue.champs()->addWidget(champ);
    dialogue.definirFocus(champ);
    // Any result other than Accepted leaves the catalogue untouched.
    if (dialogue.exec() != QDialog::Accepted)
        return;
    // The text is sent as typed, with no trimming. A false result means the label was not stored,
    // and it is reported as an existing procedure.
    m_base.renommerActe(acte.id, champ->text())
        .then(this,
              [this](bool stocke) {
                  // The notice appears only if the view is still visible when the answer arrives.
                  if (!stocke && isVisible())
                      notices().afficher(AppLocalizations::of().acteExiste());
              })
        .onFailed(this, [](const std::exception &e) { notices().afficher(texteEchecEnregistrement(e)); });
}

void VueGestionActes::supprimer(int rangee)
{
    if (rangee < 0 || rangee >= m_modele->rowCount())
        return;
    const Acte acte = m_modele->ligne(rangee);
    // The quotes using this label are counted first, so the confirmation can state how many there
    // are. The act is captured by value for the later deletion.
    m_base.compterDevisAvecActe(acte.libelle)
        .then(this,
              [this, acte](qint64 nombre) {
                  // If the view was hidden before the count arrived, no confirmation is asked and
                  // nothing is deleted.
                  if (!isVisible())
                      return;
                  if (confirmerSuppression(this, AppLocalizations::of().acteUtilise(nombre)))
                      signalerEchec(this, m_base.supprimerActe(acte.id));
              })
        .onFailed(this, [](const std::exception &e) { notices().afficher(texteEchecEnregistrement(e)); });
}
