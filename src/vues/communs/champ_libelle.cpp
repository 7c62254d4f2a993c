#include "vues/communs/champ_libelle.h"

#include "vues/theme/couleurs.h"
#include "vues/theme/theme.h"

#include <QLabel>

QLabel *creerLibelleChamp(QWidget *parent)
{
    auto *libelle = new QLabel(parent);
    libelle->setFont(Theme::police(Theme::Texte::corpsPetit));
    QPalette p = libelle->palette();
    p.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::onSurfaceVariant));
    libelle->setPalette(p);
    return libelle;
}
