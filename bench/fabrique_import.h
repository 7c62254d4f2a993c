#pragma once

#include <QByteArray>
#include <QString>

// Spreadsheets to import, made up but shaped like real ones; the same bytes for the same arguments.

enum class ModeleImport {
    // UTF-8 without a mark, ";" between fields, a few rows in a hundred repeated.
    fabrique,
    // What a French spreadsheet program saves as "CSV (semicolon)": Windows-1252, CRLF, accents in
    // names and procedures, amounts "1 234,50 €" with a no-break space, quoted comments with ";"
    // and line breaks, some empty cells.
    exportFrancais,
};

// The CSV bytes of `lignes` rows.
QByteArray csvFabrique(int lignes, ModeleImport modele);

// The same rows as an xlsx workbook at `chemin`; false when it cannot be written.
bool xlsxFabrique(int lignes, const QString &chemin);
