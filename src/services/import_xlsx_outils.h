#pragma once

#include "services/import_table.h"

#include <QString>

#include <optional>

// Small rules of the workbook readers, kept apart so that tests reach them.

enum class GenreFormatXlsx { nombre = 0, date = 1, dateHeure = 2, heure = 3 };

// What a number format shows: built-in ids 14-17 and 27-36, 50-58 are dates, 22 a date and time,
// 18-21 and 45-47 times; a custom format is a date when, outside quoted text and brackets, it has
// a day or year letter, a time when it has hours or seconds.
GenreFormatXlsx genreFormatXlsx(int idFormat, const QString &codeFormat);

// A number cell as a spreadsheet shows it: dates as dd/MM/yyyy (with " HH:mm" when it has a time
// of day), times as HH:mm, numbers with up to 15 significant digits. A value that is not a number
// is left as written.
QString texteNombreXlsx(const QString &valeur, GenreFormatXlsx genre, bool date1904);

// "AB12" gives 27; -1 when the reference has no column letters or is out of range.
int colonneDeReferenceXlsx(const QString &reference);

// A merged area, "B1:C2" (or one cell, "B1"); none when a reference is not a cell's.
std::optional<ZoneFusionnee> zoneDeReferenceXlsx(const QString &plage);

// A relationship target: absolute ("/xl/x.xml") from the package root, else from `dossier`.
QString resoudreCibleXlsx(const QString &dossier, const QString &cible);

// A cell text with its "_xHHHH_" escapes undone: each stands for the UTF-16 unit of that hex value
// ("_x000D_" a carriage return, "_x005F_" an underscore), as workbooks write the characters XML
// cannot carry. Anything else stays as written.
QString decoderEchappementsXlsx(QString texte);
