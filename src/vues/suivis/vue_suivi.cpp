/*
 * Base of the follow-up views: a paged VueTableau with an empty-text page, a content page set by
 * the subclass, and an optional print button. The state is derived rather than stored: loading
 * first, else empty when the empty page is shown, else content. The print button is enabled only
 * in afficherContenu, and printing acts only in the content state. instantDeCalcul records the day
 * a computation used, and showEvent recomputes when the view reappears on a later day.
 */
#include "vues/suivis/vue_suivi.h"

#include "l10n/app_localizations.h"
#include "vues/suivis/impression_suivis.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

VueSuivi::VueSuivi(QWidget *parent) : VueTableau(12, parent), m_horloge([] { return QDateTime::currentDateTime(); })
{
    barreTitre()->setSpacing(8);
    m_vide = new QLabel;
    m_vide->setAlignment(Qt::AlignCenter);
    m_vide->setWordWrap(true);
    QPalette discret = m_vide->palette();
    // The empty text is drawn in the muted on-surface-variant colour.
    discret.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::onSurfaceVariant));
    m_vide->setPalette(discret);
    ajouterPage(m_vide);
}

void VueSuivi::definirContenu(QWidget *contenu)
{
    m_contenu = contenu;
    ajouterPage(contenu);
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
    m_actionImprimer->setShortcutContext(Qt::WindowShortcut); // only while the list is on screen
    addAction(m_actionImprimer);
    barreTitre()->addWidget(m_impression);
    // Nothing to print until the list is there.
    m_impression->setEnabled(false);
    retraduireImpression();
}

void VueSuivi::retraduireImpression()
{
    if (!m_impression)
        return;
    const AppLocalizations &l = AppLocalizations::of();
    // The tooltip and accessible name drop the ellipsis character, so "Print…" becomes "Print";
    // the menu entry keeps it.
    const QString imprimer = QString(l.imprimer()).remove(QChar(0x2026));
    m_impression->setToolTip(imprimer);
    m_impression->setAccessibleName(imprimer);
    m_actionImprimer->setText(l.imprimer());
    m_actionPdf->setText(l.imprimerPdf());
}

DocumentSuivi VueSuivi::documentImpression() const
{
    // The default document has a title and time but no columns, lines or count.
    return {titre(), maintenant(), {}, {}, {}};
}

void VueSuivi::imprimer()
{
    // Printing does nothing while loading or when the empty page is shown.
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
    VueTableau::showEvent(event);
    // Recomputes only if a computation has run, the content is ready, and the day has changed:
    // computed on Monday and shown again on Tuesday, the list is refreshed.
    if (m_jourCalcule.isValid() && contenuPret() && m_jourCalcule != maintenant().date())
        actualiser();
}

void VueSuivi::afficherChargement()
{
    VueTableau::afficherChargement();
    // m_impression stays null in views that never called ajouterImpression.
    if (m_impression)
        m_impression->setEnabled(false);
}

void VueSuivi::afficherVide(const QString &texte)
{
    m_vide->setText(texte);
    afficherPage(m_vide);
    if (m_impression)
        m_impression->setEnabled(false);
}

void VueSuivi::afficherContenu()
{
    afficherPage(m_contenu);
    if (m_impression)
        m_impression->setEnabled(true);
}

VueSuivi::Etat VueSuivi::etat() const
{
    if (enChargement())
        return Etat::chargement;
    return pageAffichee() == m_vide ? Etat::vide : Etat::contenu;
}

QString VueSuivi::texteVide() const
{
    // The empty text is reported only while the empty page is the one shown.
    return etat() == Etat::vide ? m_vide->text() : QString();
}
