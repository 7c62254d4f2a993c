#include "vues/communs/vue_section.h"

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

void VueSection::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retraduire();
    QWidget::changeEvent(event);
}

void VueSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_perimee)
        actualiserMaintenant();
}
