/*
 * Builds a two-button question, cancel and delete, and reports true only when the delete button's
 * key comes back as the answer.
 */
#include "vues/communs/widgets_communs.h"

#include "l10n/app_localizations.h"
#include "vues/communs/interface_dialogues.h"

namespace {
const QString kChoixSupprimer = QStringLiteral("supprimer");
}

bool confirmerSuppression(QWidget *parent, const QString &message)
{
    const AppLocalizations &l = AppLocalizations::of();
    Question q;
    q.titre = l.confirmerSuppression();
    q.texte = message;
    q.boutons = {{l.annuler(), QStringLiteral("annuler"), BoutonQuestion::Style::texte},
                 {l.supprimer(), kChoixSupprimer, BoutonQuestion::Style::rempli}};
    q.fermableDehors = true;
    // Any other answer, including a dismissal by clicking outside the dialog (allowed by
    // fermableDehors), gives false.
    return dialogues().demander(parent, q).choix == kChoixSupprimer;
}
