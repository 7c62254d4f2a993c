// The century of a two-digit year, shared by the forms and the import (and so kept apart from the
// texts of the forms, which the import's fuzz targets do not link).
#include "services/saisie_date.h"

int anSurQuatreChiffres(int an2, int jour, int mois, GenreDate genre, const QDate &aujourdhui)
{
    if (genre == GenreDate::naissance) {
        // The century that puts the date in the past, today included.
        const int an = (aujourdhui.year() / 100) * 100 + an2;
        const QDate essai(an, mois, jour);
        const bool apres = essai.isValid() ? essai > aujourdhui : an > aujourdhui.year();
        return apres ? an - 100 : an;
    }
    const int maintenant = aujourdhui.year();
    int an = (maintenant / 100) * 100 + an2;
    if (an >= maintenant + 20)
        an -= 100;
    else if (an < maintenant - 80)
        an += 100;
    return an;
}
