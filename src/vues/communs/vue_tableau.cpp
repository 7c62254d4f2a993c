/*
 * Builds the shared table layout: a title row on top, optional bands inserted below it, then a
 * stack of pages whose first page is a centred loading indicator. enChargement is true while that
 * page is current. suivreTousLesDevis subscribes to every quote, keeps each delivery, runs the
 * caller's hook, signals a change, and attaches the subscription so its priority follows the
 * section's visibility.
 */
#include "vues/communs/vue_tableau.h"

#include "vues/communs/indicateur_progression.h"
#include "vues/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

VueTableau::VueTableau(int margeSousTitre, QWidget *parent) : VueSection(parent)
{
    m_disposition = new QVBoxLayout(this);
    m_disposition->setContentsMargins(0, 0, 0, 0);
    m_disposition->setSpacing(0);
    m_barre = new QHBoxLayout;
    // Margins are 32 on the left, 24 on the top and right, and the caller's value at the bottom.
    m_barre->setContentsMargins(32, 24, 24, margeSousTitre);
    m_titre = new QLabel(this);
    m_titre->setFont(Theme::police(Theme::Texte::titreSection));
    m_barre->addWidget(m_titre, 1);
    m_disposition->addLayout(m_barre);

    m_pages = new QStackedWidget(this);
    m_chargement = new QWidget(m_pages);
    auto *dispositionChargement = new QVBoxLayout(m_chargement);
    dispositionChargement->addWidget(new IndicateurProgression(m_chargement), 0, Qt::AlignCenter);
    // Added first, so the stack shows the loading page until a section calls afficherPage.
    m_pages->addWidget(m_chargement);
    m_disposition->addWidget(m_pages, 1);
}

bool VueTableau::enChargement() const
{
    return m_pages->currentWidget() == m_chargement;
}

QString VueTableau::titre() const
{
    return m_titre->text();
}

void VueTableau::definirTitre(const QString &titre)
{
    m_titre->setText(titre);
}

void VueTableau::insererSousTitre(QWidget *bande)
{
    bande->setParent(this);
    // Inserted just before the pages, so several bands stack in call order between the title bar
    // and the pages.
    m_disposition->insertWidget(m_disposition->indexOf(m_pages), bande);
}

void VueTableau::ajouterPage(QWidget *page)
{
    page->setParent(m_pages);
    m_pages->addWidget(page);
}

QScrollArea *VueTableau::ajouterPageDefilante()
{
    auto *defilement = new QScrollArea(m_pages);
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    m_pages->addWidget(defilement);
    return defilement;
}

void VueTableau::afficherPage(QWidget *page)
{
    m_pages->setCurrentWidget(page);
}

void VueTableau::afficherChargement()
{
    m_pages->setCurrentWidget(m_chargement);
}

QWidget *VueTableau::pageAffichee() const
{
    return m_pages->currentWidget();
}

void VueTableau::suivreTousLesDevis(BaseDeDonnees &base, std::function<void()> aLaLivraison)
{
    // The order in the callback is: store the quotes, run the hook, then signal the change.
    m_abonnementDevis = base.observerTousLesDevis([this, aLaLivraison = std::move(aLaLivraison)](const QList<LigneDevis> &devis) {
        m_devis = devis;
        if (aLaLivraison)
            aLaLivraison();
        signalerChangement();
    });
    // Attached so that this query runs ahead of hidden sections' queries while this section is
    // shown.
    rattacher(m_abonnementDevis);
}
