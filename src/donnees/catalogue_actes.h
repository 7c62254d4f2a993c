#pragma once

#include <QString>

class Session;

// The procedure catalogue's own routines, run on the worker.
namespace catalogue_actes {

void semerActesSiVide(Session &s, const QString &langue);
bool resynchroniserActesParDefaut(Session &s, const QString &langue);
// Rewrites legacy labels in quotes and in the catalogue; returns the number of changes.
int nettoyerLibellesActes(Session &s);

} // namespace catalogue_actes

// Cleaning run at every open.
namespace maintenance {

void nettoyerDevisOrphelins(Session &s);
// Merges referrers sharing a trimmed name into the first one; returns how many were removed.
int nettoyerCorrespondantsDoublons(Session &s);

} // namespace maintenance
