/*
 * A single process-wide switch; modeV2Change is emitted only on a real change.
 */
#include "config.h"

Config &Config::instance()
{
    static Config c;
    return c;
}

void Config::definirModeV2(bool actif)
{
    if (m_modeV2 == actif)
        return;
    m_modeV2 = actif;
    emit modeV2Change(actif);
}
