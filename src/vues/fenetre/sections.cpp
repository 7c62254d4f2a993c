/*
 * Maps each Section to its translated sidebar title and to a fixed name used in code. The name
 * table is indexed by the enum value, so its entries must follow the enum's order and count.
 */
#include "vues/fenetre/sections.h"

#include "l10n/app_localizations.h"

QString titreSection(const AppLocalizations &l, Section section)
{
    // Every enumerator returns from inside the switch; the empty string after it is only reached
    // for a value outside the enum, such as Section(17).
    switch (section) {
    case Section::patients: return l.tousLesPatients();
    case Section::tousDevis: return l.tousLesDevis();
    case Section::devisRelancer: return l.devisARelancer();
    case Section::recap: return l.recapTitre();
    case Section::tableauBord: return l.tableauBord();
    case Section::rentabilite: return l.rentabilite();
    case Section::pilotage: return l.titrePilotage();
    case Section::nouveauxPatients: return l.titreNouveaux();
    case Section::anniversaires: return l.titreAnniversaires();
    case Section::fichesIncompletes: return l.titreFichesIncompletes();
    case Section::gestionActes: return l.titreGestionActes();
    case Section::reglages: return l.titreReglages();
    case Section::aide: return l.titreAide();
    case Section::analyse: return l.titreAnalyse();
    case Section::relanceAdresses: return l.titreRelanceAdresses();
    case Section::suiviPaiements: return l.titrePaiements();
    case Section::frais: return l.titreFrais();
    }
    return {};
}

QString nomSection(Section section)
{
    // Entry i is the name of Section(i); for example, index 4 is "tableauBord".
    static const char *const noms[kNombreSections] = {
        "patients",         "tousDevis",      "devisRelancer",     "recap",        "tableauBord",
        "rentabilite",      "pilotage",       "nouveauxPatients",  "anniversaires", "fichesIncompletes",
        "gestionActes",     "reglages",       "aide",              "analyse",      "relanceAdresses",
        "suiviPaiements",   "frais",
    };
    const int i = int(section);
    // Out-of-range values give an empty string instead of reading past the table.
    return i >= 0 && i < kNombreSections ? QString::fromLatin1(noms[i]) : QString();
}
