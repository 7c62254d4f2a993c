/*
 * A placeholder page for a section: a word-wrapped title label above a stretch, and nothing else.
 */
#include "vues/fenetre/page_section.h"

#include "l10n/app_localizations.h"
#include "vues/theme/theme.h"

#include <QLabel>
#include <QVBoxLayout>

PageSection::PageSection(Section section, QWidget *parent) : VueSection(parent), m_section(section)
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(32, 28, 32, 28);
    m_titre = new QLabel(this);
    m_titre->setFont(Theme::police(Theme::Texte::titreSection));
    m_titre->setWordWrap(true);
    disposition->addWidget(m_titre);
    disposition->addStretch(1);
    // The title is filled in right away, and the page is marked ready since it has nothing more to
    // load.
    retraduire();
    marquerContenuPret();
}

void PageSection::retraduire()
{
    m_titre->setText(titreSection(AppLocalizations::of(), m_section));
    // The accessible name follows the title, so it changes language along with it.
    setAccessibleName(m_titre->text());
}
