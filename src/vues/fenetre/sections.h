#pragma once

#include <QString>

class AppLocalizations;

// The sections of the main window; the value is the index of the section's view in the stack.
enum class Section {
    patients = 0,
    tousDevis,
    devisRelancer,
    recap,
    tableauBord,
    rentabilite,
    pilotage,
    nouveauxPatients,
    anniversaires,
    fichesIncompletes,
    gestionActes,
    reglages,
    aide,
    analyse,
    relanceAdresses,
    suiviPaiements,
    frais,
};

inline constexpr int kNombreSections = 17;

// The section's name, as the sidebar writes it.
QString titreSection(const AppLocalizations &l, Section section);
// The section's name in the code ("tableauBord"), the same in every language: file names, logs.
QString nomSection(Section section);
