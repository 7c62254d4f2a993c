#pragma once

#include "donnees/valeurs.h"

#include <SQLiteCpp/Statement.h>

#include <string>

// Shared by the two ways of writing a backup: the document and its text.
namespace sauvegarde::interne {

std::string texteUtf8(SQLite::Statement &r, int col);

// Writes the ISO 8601 text of a local date-time (23 characters, no terminating zero) and returns
// its length; years outside 0 to 9999 are written by Qt.
std::size_t ecrireDate(const QDateTime &date, char *tampon);

// The ISO text of a date column: false for NULL. The conversions to local time are kept per run.
class TextesDates
{
public:
    // Appends the text, unquoted, to `sortie`.
    bool ajouter(SQLite::Statement &r, int col, std::string &sortie);

private:
    valeurs::CacheDates m_dates;
};

} // namespace sauvegarde::interne
