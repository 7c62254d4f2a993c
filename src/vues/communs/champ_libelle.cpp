/*
 * Builds the two small labels that frame a form field, the muted caption above and the error
 * message below, and keeps a field's error state in step with its message. Both use the small body
 * font and differ only in their palette's text colour.
 */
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

QLabel *creerMessageErreur(QWidget *parent)
{
    auto *message = new QLabel(parent);
    message->setFont(Theme::police(Theme::Texte::corpsPetit));
    message->setWordWrap(true);
    QPalette p = message->palette();
    p.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::error));
    message->setPalette(p);
    message->hide();
    return message;
}

void definirMessageErreur(QLabel *message, const QString &texte)
{
    message->setText(texte);
    // An empty text hides the message, so clearing an error also gives its space back to the
    // layout.
    message->setVisible(!texte.isEmpty());
}

void marquerChampEnErreur(QWidget *champ, QLabel *message, const QString &texte)
{
    definirMessageErreur(message, texte);
    champ->setAccessibleDescription(texte);
    champ->setProperty("erreur", !texte.isEmpty());
    Theme::repolir(champ);
}
