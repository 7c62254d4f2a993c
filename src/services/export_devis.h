#pragma once

#include "modeles/tables.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class AppLocalizations;

// The quote lists written to a file: CSV (UTF-8 with a byte-order mark, ";" between fields) or an
// xlsx workbook, one row per quote in the order given.

enum class FormatExport { csv, excel };

inline constexpr int kNombreColonnesExport = 11;

// The texts of an export in one language: the column headers, then the labels of the pending,
// accepted, partly accepted and declined statuses.
struct LibellesExport {
    std::array<QString, kNombreColonnesExport> colonnes;
    std::array<QString, 4> statuts;
};
LibellesExport libellesExport(const AppLocalizations &l);

// Cents as euros with two decimals and a comma, no grouping and no sign of currency: 150000 gives
// "1500,00", -5 gives "-0,05".
QString eurosExport(Centimes centimes);

// The CSV text: the header row, then one row per quote; rows end with "\r\n" except the last.
QString construireCsvDevis(const QList<LigneDevis> &lignes, const LibellesExport &libelles);
// The bytes of an xlsx workbook with one sheet: texts as texts, amounts and minutes as numbers,
// dates as date cells. None when the workbook cannot be encoded.
std::optional<QByteArray> construireXlsxDevis(const QList<LigneDevis> &lignes, const LibellesExport &libelles);

// Whole-file writes: the old file stays as it was unless the new one is complete.
// UTF-8 preceded by a byte-order mark.
bool ecrireFichierTexte(const QString &chemin, const QString &texte);
bool ecrireFichierOctets(const QString &chemin, const QByteArray &octets);

// Builds the content of the format and writes it to `chemin`; false when either step failed.
bool exporterDevisVers(const QString &chemin, const QList<LigneDevis> &lignes, FormatExport format,
                       const LibellesExport &libelles);
