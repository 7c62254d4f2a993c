#pragma once

#include "l10n/app_localizations.h"

#include <QString>

// How each language sets a percent sign and the colon after a label. French puts a no-break space
// before both, Spanish before the percent sign only; English, Italian and Portuguese attach them.
namespace typographie {

inline QString pourcent(const AppLocalizations &l, const QString &nombre)
{
    const QString &code = l.localeName();
    const bool espace = code == QLatin1String("fr") || code == QLatin1String("es");
    return nombre + (espace ? QStringLiteral("\u00A0%") : QStringLiteral("%"));
}

inline QString pourcent(const AppLocalizations &l, qint64 nombre)
{
    return pourcent(l, QString::number(nombre));
}

// Between a label and its value: "Label: value", « Libellé : valeur ».
inline QString deuxPoints(const AppLocalizations &l)
{
    return l.localeName() == QLatin1String("fr") ? QStringLiteral("\u00A0: ") : QStringLiteral(": ");
}

// After a label that stands alone before its field.
inline QString apresLibelle(const AppLocalizations &l, const QString &libelle)
{
    return libelle + (l.localeName() == QLatin1String("fr") ? QStringLiteral("\u00A0:") : QStringLiteral(":"));
}

} // namespace typographie
