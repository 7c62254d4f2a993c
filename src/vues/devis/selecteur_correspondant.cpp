/*
 * A form widget for naming the specialist a patient is referred to, with two modes. In the first,
 * a combo box lists the loaded referrers after a placeholder entry carrying id 0. In the second, a
 * name field replaces the list. m_choisi holds the list choice, and remplir rebuilds the combo
 * from m_correspondants, dropping m_choisi when its id is not among them. The combo is empty until
 * definirCorrespondants runs. correspondantChoisi and nomNouveau each answer only in their own
 * mode.
 */
#include "vues/devis/selecteur_correspondant.h"

#include "l10n/app_localizations.h"
#include "modeles/limites.h"
#include "vues/communs/champ_libelle.h"
#include "vues/devis/elements_formulaire.h"
#include "vues/theme/theme.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

SelecteurCorrespondant::SelecteurCorrespondant(std::optional<qint64> correspondant, QWidget *parent)
    : QWidget(parent), m_choisi(correspondant)
{
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(12);

    m_zoneListe = new QWidget(this);
    auto *liste = new QVBoxLayout(m_zoneListe);
    liste->setContentsMargins(0, 0, 0, 0);
    liste->setSpacing(4);
    m_libelleListe = creerLibelleChamp(m_zoneListe);
    liste->addWidget(m_libelleListe);
    auto *rangee = new QHBoxLayout;
    rangee->setSpacing(8);
    m_liste = new QComboBox(m_zoneListe);
    m_liste->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_liste->setMinimumContentsLength(8);
    m_liste->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_libelleListe->setBuddy(m_liste);
    rangee->addWidget(m_liste, 1);
    m_boutonNouveau = new QPushButton(m_zoneListe);
    Theme::definirVariante(m_boutonNouveau, Theme::VarianteBouton::contour);
    m_boutonNouveau->setAutoDefault(false);
    rangee->addWidget(m_boutonNouveau);
    liste->addLayout(rangee);
    colonne->addWidget(m_zoneListe);

    m_zoneNouveau = new QWidget(this);
    auto *nouveau = new QVBoxLayout(m_zoneNouveau);
    nouveau->setContentsMargins(0, 0, 0, 0);
    nouveau->setSpacing(12);
    m_entete = new EnteteSaisieNouvelle("arrow_back", m_zoneNouveau);
    nouveau->addWidget(m_entete);
    m_nom = new ChampSaisie(m_zoneNouveau);
    m_nom->edition()->setMaxLength(limites::kNom);
    nouveau->addWidget(m_nom);
    m_zoneNouveau->hide();
    colonne->addWidget(m_zoneNouveau);

    // activated fires only on user choice, not on setCurrentIndex; the placeholder's id 0 becomes
    // nullopt.
    connect(m_liste, &QComboBox::activated, this, [this](int index) {
        const qint64 id = m_liste->itemData(index).toLongLong();
        m_choisi = id > 0 ? std::optional<qint64>(id) : std::nullopt;
    });
    connect(m_boutonNouveau, &QPushButton::clicked, this, &SelecteurCorrespondant::passerEnNouveau);
    connect(m_entete->bouton(), &QPushButton::clicked, this, &SelecteurCorrespondant::revenirALaListe);

    retraduire();
}

void SelecteurCorrespondant::definirCorrespondants(const QList<Correspondant> &correspondants)
{
    m_correspondants = correspondants;
    remplir();
}

std::optional<qint64> SelecteurCorrespondant::correspondantChoisi() const
{
    return m_modeNouveau ? std::nullopt : m_choisi;
}

QString SelecteurCorrespondant::nomNouveau() const
{
    return m_modeNouveau ? m_nom->texte().trimmed() : QString();
}

// Clears the list choice and rebuilds the combo, so returning to the list starts from the
// placeholder.
void SelecteurCorrespondant::passerEnNouveau()
{
    m_choisi.reset();
    remplir();
    m_modeNouveau = true;
    m_zoneListe->hide();
    m_zoneNouveau->show();
    m_nom->edition()->setFocus(Qt::OtherFocusReason);
}

// Leaving the new-referrer mode also drops any choice, so the user picks afresh; the typed name
// stays in its field.
void SelecteurCorrespondant::revenirALaListe()
{
    m_modeNouveau = false;
    m_choisi.reset();
    remplir();
    m_zoneNouveau->hide();
    m_zoneListe->show();
    m_liste->setFocus(Qt::OtherFocusReason);
}

QPushButton *SelecteurCorrespondant::boutonRetour() const
{
    return m_entete->bouton();
}

void SelecteurCorrespondant::remplir()
{
    // Signals are blocked while the combo is cleared and refilled, so listeners do not see the
    // rebuild's intermediate index changes.
    const QSignalBlocker bloque(m_liste);
    m_liste->clear();
    // The placeholder sits at index 0 with id 0, which the activated handler maps to no choice.
    m_liste->addItem(AppLocalizations::of().choisirCorrespondant(), qint64(0));
    int courant = 0;
    for (const Correspondant &c : std::as_const(m_correspondants)) {
        m_liste->addItem(c.nom, c.id);
        // An optional compared with an id is false when empty, so with no choice courant stays 0.
        if (m_choisi == c.id)
            courant = m_liste->count() - 1;
    }
    // A referrer that is no longer there is not kept.
    if (courant == 0)
        m_choisi.reset();
    m_liste->setCurrentIndex(courant);
}

void SelecteurCorrespondant::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    m_libelleListe->setText(l.correspondant());
    m_liste->setAccessibleName(l.correspondant());
    m_boutonNouveau->setText(l.nouveauCorrespondant());
    m_entete->definirTextes(l.nouveauCorrespondant(), l.retourCorrespondants());
    m_nom->definirLibelle(l.nomDuCorrespondant());
    // The placeholder is renamed only once the combo has been filled; before definirCorrespondants
    // it is empty.
    if (m_liste->count() > 0)
        m_liste->setItemText(0, l.choisirCorrespondant());
}

void SelecteurCorrespondant::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retraduire();
    QWidget::changeEvent(event);
}
