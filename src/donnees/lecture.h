#pragma once

#include "donnees/valeurs.h"
#include "modeles/tables.h"

#include <SQLiteCpp/Statement.h>

// The columns of each table in record order, and the readers that turn a row into a record.
// A reader takes the index of the record's first column, so that joined rows read side by side.
namespace lecture {

inline constexpr int kNbColonnesPatient = 7;
inline constexpr int kNbColonnesDevis = 15;
inline constexpr int kNbColonnesPaiement = 7;

// `alias` prefixes every column ("p" gives "p.id, p.nom, …").
std::string colonnesPatient(const char *alias);
std::string colonnesDevis(const char *alias);
std::string colonnesPaiement(const char *alias);
std::string colonnesFrais(const char *alias);
std::string colonnesCorrespondant(const char *alias);

Patient patient(SQLite::Statement &r, int debut, valeurs::CacheDates &dates);
Devis devis(SQLite::Statement &r, int debut, valeurs::CacheDates &dates);
Paiement paiement(SQLite::Statement &r, int debut, valeurs::CacheDates &dates);
Frais frais(SQLite::Statement &r, int debut, valeurs::CacheDates &dates);
Correspondant correspondant(SQLite::Statement &r, int debut, valeurs::CacheDates &dates);
Acte acte(SQLite::Statement &r, int debut);

} // namespace lecture
