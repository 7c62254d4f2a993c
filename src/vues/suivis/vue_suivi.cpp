#include "vues/suivis/vue_suivi.h"

#include "l10n/app_localizations.h"
#include "vues/communs/indicateur_progression.h"
#include "vues/suivis/impression_suivis.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
enum Page { pageChargement = 0, pageVide, pageContenu };
}

VueSuivi::VueSuivi(QWidget *parent) : VueSection(parent), m_horloge([] { return QDateTime::currentDateTime(); })
{
    auto *disposition = new QVBoxLayout(this);
    m_disposition = disposition;
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    m_barre = new QHBoxLayout;
    m_barre->setContentsMargins(32, 24, 24, 12);
    m_barre->setSpacing(8);
    m_titre = new QLabel(this);
    m_titre->setFont(Theme::police(Theme::Texte::titreSection));
    m_barre->addWidget(m_titre, 1);
    disposition->addLayout(m_barre);

    m_pages = new QStackedWidget(this);
    auto *chargement = new QWidget(m_pages);
    auto *dispositionChargement = new QVBoxLayout(chargement);
    dispositionChargement->addWidget(new IndicateurProgression(chargement), 0, Qt::AlignCenter);
    m_pages->addWidget(chargement);
    m_vide = new QLabel(m_pages);
    m_vide->setAlignment(Qt::AlignCenter);
    m_vide->setWordWrap(true);
    QPalette discret = m_vide->palette();
    discret.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::onSurfaceVariant));
    m_vide->setPalette(discret);
    m_pages->addWidget(m_vide);
    disposition->addWidget(m_pages, 1);
}

void VueSuivi::definirContenu(QWidget *contenu)
{
    contenu->setParent(m_pages);
    m_pages->insertWidget(pageContenu, contenu);
}

void VueSuivi::insererSousTitre(QWidget *bande)
{
    bande->setParent(this);
    m_disposition->insertWidget(m_disposition->indexOf(m_pages), bande);
}

void VueSuivi::ajouterImpression()
{
    m_impression = new QToolButton(this);
    m_impression->setIcon(iconeMaterial("print"));
    m_impression->setIconSize(QSize(24, 24));
    m_impression->setAutoRaise(true);
    m_impression->setPopupMode(QToolButton::InstantPopup);
    m_menuImpression = new QMenu(m_impression);
    m_impression->setMenu(m_menuImpression);
    m_actionImprimer = m_menuImpression->addAction(iconeMaterial("print"), QString(), this, &VueSuivi::imprimer);
    m_actionPdf = m_menuImpression->addAction(iconeMaterial("picture_as_pdf"), QString(), this, &VueSuivi::enregistrerPdf);
    m_actionImprimer->setShortcut(QKeySequence::Print);
    m_actionImprimer->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_actionImprimer);
    m_barre->addWidget(m_impression);
    // Nothing to print until the list is there.
    m_impression->setEnabled(false);
    retraduireImpression();
}

void VueSuivi::retraduireImpression()
{
    if (!m_impression)
        return;
    const AppLocalizations &l = AppLocalizations::of();
    const QString imprimer = QString(l.imprimer()).remove(QChar(0x2026));
    m_impression->setToolTip(imprimer);
    m_impression->setAccessibleName(imprimer);
    m_actionImprimer->setText(l.imprimer());
    m_actionPdf->setText(l.imprimerPdf());
}

DocumentSuivi VueSuivi::documentImpression() const
{
    return {titre(), maintenant(), {}, {}, {}};
}

void VueSuivi::imprimer()
{
    if (etat() == Etat::contenu)
        imprimerSuivi(this, documentImpression());
}

void VueSuivi::enregistrerPdf()
{
    if (etat() == Etat::contenu)
        enregistrerPdfSuivi(this, documentImpression());
}

QDateTime VueSuivi::instantDeCalcul()
{
    const QDateTime instant = maintenant();
    m_jourCalcule = instant.date();
    return instant;
}

void VueSuivi::showEvent(QShowEvent *event)
{
    VueSection::showEvent(event);
    if (m_jourCalcule.isValid() && contenuPret() && m_jourCalcule != maintenant().date())
        actualiser();
}

void VueSuivi::afficherChargement()
{
    m_pages->setCurrentIndex(pageChargement);
    if (m_impression)
        m_impression->setEnabled(false);
}

void VueSuivi::afficherVide(const QString &texte)
{
    m_vide->setText(texte);
    m_pages->setCurrentIndex(pageVide);
    if (m_impression)
        m_impression->setEnabled(false);
}

void VueSuivi::afficherContenu()
{
    m_pages->setCurrentIndex(pageContenu);
    if (m_impression)
        m_impression->setEnabled(true);
}

void VueSuivi::definirTitre(const QString &titre)
{
    m_titre->setText(titre);
}

VueSuivi::Etat VueSuivi::etat() const
{
    switch (m_pages->currentIndex()) {
    case pageChargement: return Etat::chargement;
    case pageVide: return Etat::vide;
    default: return Etat::contenu;
    }
}

QString VueSuivi::texteVide() const
{
    return etat() == Etat::vide ? m_vide->text() : QString();
}

QString VueSuivi::titre() const
{
    return m_titre->text();
}
