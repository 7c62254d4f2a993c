/*
 * Turns a failed save or restore into a localized message. causeEchec classifies the exception,
 * and the text for that cause is returned, or the general text for autre.
 */
#include "vues/communs/messages_echec.h"

#include "donnees/erreurs.h"
#include "l10n/app_localizations.h"

QString texteEchecEnregistrement(const std::exception &e)
{
    return texteEchecEnregistrement(causeEchec(e));
}

QString texteEchecEnregistrement(CauseEchec cause)
{
    const AppLocalizations &l = AppLocalizations::of();
    switch (cause) {
    case CauseEchec::disquePlein: return l.enregistrementDisquePlein();
    case CauseEchec::occupee: return l.enregistrementOccupe();
    // Breaking out lets autre share the general message returned after the switch.
    case CauseEchec::autre: break;
    }
    return l.enregistrementEchec();
}

QString texteEchecRestauration(const std::exception &e)
{
    const AppLocalizations &l = AppLocalizations::of();
    switch (causeEchec(e)) {
    case CauseEchec::disquePlein: return l.restaurationDisquePlein();
    case CauseEchec::occupee: return l.restaurationOccupee();
    case CauseEchec::autre: break;
    }
    return l.restaurationEchec();
}
