#pragma once

#include "modeles/tables.h"

#include <optional>

class BaseDeDonnees;
class QWidget;

// How any screen opens the quote and patient forms and a patient's record page.

// The quote form, modal over `contexte`'s window: `devis` to edit (none to create one),
// `patientImpose` a patient to preselect. True once the quote is stored.
bool ouvrirFormulaireDevis(QWidget *contexte, BaseDeDonnees &base, std::optional<Devis> devis = std::nullopt,
                           std::optional<qint64> patientImpose = std::nullopt);
// A new quote, modal, its patient field starting on `patientPropose` (the patient the user was
// looking at), which stays changeable. True once stored.
bool ouvrirNouveauDevis(QWidget *contexte, BaseDeDonnees &base, std::optional<qint64> patientPropose);
// The patient form, modal: `patient` to edit, none to create one. True once stored.
bool ouvrirFormulairePatient(QWidget *contexte, BaseDeDonnees &base, std::optional<Patient> patient = std::nullopt);
// The patient form, modal, for a new patient: its id once stored (a notice confirms it), none when
// cancelled.
std::optional<qint64> creerPatientParFormulaire(QWidget *contexte, BaseDeDonnees &base);
// A patient's record page, over the current section of `contexte`'s window; it follows the database
// and closes itself when the patient is deleted.
void ouvrirFichePatient(QWidget *contexte, BaseDeDonnees &base, qint64 patientId);
// The instalments of an accepted quote, modal over `contexte`'s window; `patient` names the heading.
void ouvrirPaiements(QWidget *contexte, BaseDeDonnees &base, const Devis &devis, std::optional<Patient> patient);
