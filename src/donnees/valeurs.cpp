/*
 * Turns stored whole seconds back into a Qt date-time.
 */
#include "donnees/valeurs.h"

namespace valeurs {

QDateTime dateDepuisSecondes(qint64 s)
{
    return QDateTime::fromSecsSinceEpoch(s);
}

} // namespace valeurs
