#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// A spreadsheet read as text cells: the header row, then the data rows. Rows may be shorter or
// longer than the header row.
struct TableBrute {
    QStringList entetes;
    QList<QStringList> lignes;

    bool operator==(const TableBrute &) const = default;
};

// A file that cannot be read as a table: missing, too large, not text, not a workbook.
class ErreurLectureImport : public std::runtime_error
{
public:
    explicit ErreurLectureImport(const char *raison) : std::runtime_error(raison) {}
};

// The reading was stopped by the caller.
class ImportInterrompu : public std::runtime_error
{
public:
    ImportInterrompu() : std::runtime_error("import interrompu") {}
};

// Called now and then with a share of the work done (0 to 1000); returning false stops the reading
// with ImportInterrompu. May be called from a worker thread.
using SuiviLecture = std::function<bool(int milliemes)>;

// Limits that keep a hostile or mistaken file from exhausting memory.
inline constexpr qint64 kTailleMaxFichierImport = 64LL * 1024 * 1024;
// Bytes decompressed from a workbook, all parts together.
inline constexpr qint64 kTailleMaxDecompressee = 512LL * 1024 * 1024;
// Cells of a table, counting the empty ones that fill gaps in sparse rows.
inline constexpr qint64 kCellulesMax = 6'000'000;
// The widest sheet a spreadsheet program makes.
inline constexpr int kColonnesMax = 16384;

// Reads a ".xlsx" workbook, a ".xls" legacy workbook, or any other file as CSV text (by the name's
// ending, in any case). Throws ErreurLectureImport or ImportInterrompu.
TableBrute lireTableDepuisFichier(const QString &chemin, const SuiviLecture &suivi = {});

// The readers on bytes already in memory (also what the fuzz targets drive).
TableBrute lireTableCsv(const QByteArray &octets, const SuiviLecture &suivi = {});
TableBrute lireTableXlsx(const QByteArray &octets, const SuiviLecture &suivi = {});
TableBrute lireTableXls(const QString &chemin, const SuiviLecture &suivi = {});

// CSV text as UTF-8, or as Windows-1252 when it is not valid UTF-8; a leading byte-order mark is
// dropped.
QString decoderTexteCsv(const QByteArray &octets);

// Drops the rows whose cells are all blank, then splits off the first row as trimmed headers.
TableBrute finirTable(QList<QStringList> lignes);
