/*
 * Defers work while the section is hidden. signalerChangement recomputes right away when the
 * section is visible and otherwise only marks it out of date; showEvent then catches up. Show and
 * hide also set the `enVue` flag on every attached subscription state.
 */
#include "vues/communs/vue_section.h"

#include "donnees/abonnement.h"

#include <QEvent>

VueSection::VueSection(QWidget *parent) : QWidget(parent) {}

void VueSection::signalerChangement()
{
    if (isVisible())
        actualiserMaintenant();
    else
        m_perimee = true;
}

void VueSection::actualiserMaintenant()
{
    m_perimee = false;
    ++m_actualisations;
    actualiser();
}

void VueSection::marquerContenuPret()
{
    m_contenuPret = true;
    emit contenuAffiche();
}

void VueSection::rattacher(const Abonnement &abonnement)
{
    // Subscriptions that are no longer active are pruned first, so the list does not grow with
    // each reattachment.
    std::erase_if(m_abonnements, [](const auto &etat) { return !etat->actif; });
    if (!abonnement.etat())
        return;
    // Starts from the current visibility, because show and hide only update the flag on later
    // changes.
    abonnement.etat()->enVue = isVisible();
    m_abonnements.push_back(abonnement.etat());
}

void VueSection::signalerEnVue(bool enVue)
{
    for (const auto &etat : m_abonnements)
        etat->enVue = enVue;
}

void VueSection::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retraduire();
    QWidget::changeEvent(event);
}

void VueSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The attached queries are flagged as in view before any catch-up work runs.
    signalerEnVue(true);
    if (m_perimee)
        actualiserMaintenant();
}

void VueSection::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    signalerEnVue(false);
}
