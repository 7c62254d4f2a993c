#pragma once

// Included by the language files only: the short forms of a table entry.
//   T(cle, "text")                        a fixed text or a template ({1}, {2}… in any order)
//   P(cle, "one", "other")                a plural; {n} is the count
//   PZ(cle, "zero", "one", "other")       a plural with its own text for 0
// Adjacent string literals join, so a long text may be split over several lines.

#include "l10n/app_localizations.h"
#include "l10n/cles.h"

#define T(cle, texte) EntreeTexte{Cle::cle, u"" texte}
#define P(cle, un, autre) EntreeTexte{Cle::cle, u"" autre, u"" un}
#define PZ(cle, zero, un, autre) EntreeTexte{Cle::cle, u"" autre, u"" un, u"" zero}
