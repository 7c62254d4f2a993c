/*
 * Creates the main window on the first call to afficher and shows it; the QPointer is cleared if
 * the window is deleted elsewhere, so the next afficher builds a new one.
 */
#include "vues/application.h"

#include "donnees/base_de_donnees.h"

#include <QMainWindow>

ApplicationSuiviPatients::ApplicationSuiviPatients(BaseDeDonnees &base, QObject *parent)
    : QObject(parent), m_base(base)
{
}

ApplicationSuiviPatients::~ApplicationSuiviPatients()
{
    delete m_fenetre;
}

void ApplicationSuiviPatients::construire()
{
    auto *fenetre = new QMainWindow;
    fenetre->setWindowTitle(QStringLiteral("Praxelio"));
    fenetre->resize(1280, 800);
    m_fenetre = fenetre;
}

void ApplicationSuiviPatients::afficher()
{
    if (!m_fenetre)
        construire();
    m_fenetre->show();
}
