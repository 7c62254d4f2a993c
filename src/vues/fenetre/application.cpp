#include "vues/fenetre/application.h"

#include "l10n/app_localizations.h"
#include "services/langue.h"
#include "services/reglages.h"
#include "vues/fenetre/notices.h"
#include "vues/fenetre/racine.h"

#include <QLocale>

namespace {

// The locale that month and day names follow, then the catalogue and Qt's own texts, whose
// language change event makes every widget set its texts again, in place.
void installerLangue(const QString &langue)
{
    QLocale::setDefault(QLocale(AppLocalizations::langueInterface(langue)));
    AppLocalizations::installer(langue);
}

} // namespace

ApplicationSuiviPatients::ApplicationSuiviPatients(BaseDeDonnees &base, QObject *parent)
    : QObject(parent), m_base(base)
{
    installerLangue(langueInterface());
    connect(&reglages(), &Reglages::langueChange, this, &ApplicationSuiviPatients::changerLangue);
    connect(&reglages(), &Reglages::ecritureEchouee, this,
            [] { notices().afficher(AppLocalizations::of().reglagesEcritureEchec()); });
}

ApplicationSuiviPatients::~ApplicationSuiviPatients()
{
    delete m_fenetre;
}

QString ApplicationSuiviPatients::langueInterface()
{
    return AppLocalizations::langueInterface(langueResolue(reglages().langue()));
}

void ApplicationSuiviPatients::changerLangue()
{
    installerLangue(langueInterface());
}

void ApplicationSuiviPatients::afficher()
{
    if (!m_fenetre)
        m_fenetre = new Racine(m_base);
    m_fenetre->show();
}

Racine *ApplicationSuiviPatients::fenetre() const
{
    return m_fenetre;
}
