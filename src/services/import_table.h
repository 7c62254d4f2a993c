#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// A spreadsheet read as text cells. Every cell of a sheet is a stretch of one text that the sheet
// keeps: the file's own decoded text for CSV, cell after cell for workbooks. Nothing is copied per
// cell, and a table is cheap to copy (its lists and text are shared).

// Where a cell's characters start in its sheet's text, and how many there are.
struct EtendueCellule {
    quint32 debut = 0;
    quint32 longueur = 0;
};

// Cells merged into one, by row number in the sheet (from 1) and column (from 0), ends included.
struct ZoneFusionnee {
    int premiereRangee = 0;
    int premiereColonne = 0;
    int derniereRangee = 0;
    int derniereColonne = 0;

    bool operator==(const ZoneFusionnee &) const = default;
};

// A cell by its row number in the sheet (from 1) and its column (from 0).
struct RepereCellule {
    int rangee = 0;
    int colonne = 0;

    bool operator==(const RepereCellule &) const = default;
};

// The cell as a spreadsheet names it: "C4".
QString referenceCellule(const RepereCellule &cellule);

// The header row is looked for, and may be chosen, among a sheet's first non-blank rows.
inline constexpr int kRangeesEnteteMax = 20;
// The merged areas a sheet keeps: a header row has a few, a hostile file millions.
inline constexpr int kFusionsMax = 4096;
// The formula cells without a result that a sheet names (it counts them all).
inline constexpr int kFormulesNommees = 5;

// One sheet as read, before its header row is chosen: its non-blank rows, each with its number in
// the file. Rows may be shorter or longer than one another.
class FeuilleBrute
{
public:
    FeuilleBrute();

    QString nom;
    // Merged areas that start in the rows where the header row may be (kRangeesEnteteMax): only
    // headers take their text.
    QList<ZoneFusionnee> fusions;
    // Formula cells whose result the file does not hold: they read as empty, and are reported.
    qint64 formulesSansResultat = 0;
    QList<RepereCellule> premieresFormulesSansResultat;
    void noterFormuleSansResultat(RepereCellule cellule, qint64 fois = 1);

    qsizetype nombreRangees() const { return m_numeros.size(); }
    qsizetype largeur(qsizetype rangee) const { return m_debuts.at(rangee + 1) - m_debuts.at(rangee); }
    // An empty view past the end of the row.
    QStringView cellule(qsizetype rangee, qsizetype colonne) const;
    QStringList rangee(qsizetype rangee) const;
    int numero(qsizetype rangee) const { return m_numeros.at(rangee); }
    // The index of the row of that number; -1 when it is blank or beyond the sheet.
    qsizetype indexRangee(int numero) const;
    // The cells of a row read as headers: trimmed, and a cell that a merged area covers takes the
    // text of the area's first cell (a title over two columns, or over the row below it).
    QStringList entetes(qsizetype rangee) const;
    qint64 nombreCellules() const { return m_cellules.size(); }

    // Building, one row at a time. A row whose cells are all blank is dropped when it ends.
    // The text that `ajouterEtendue` points into; set before the first cell.
    void definirTexte(QString texte);
    // Appends to the text; the stretches already given keep their places.
    void ajouterAuTexte(QStringView texte);
    const QString &texte() const { return m_texte; }
    void ajouterEtendue(qsizetype debut, qsizetype longueur, bool blanche);
    void ajouterCellule(QStringView texte);
    // The cell at `colonne` of the row being built: empty cells fill the columns skipped, and a
    // column given twice keeps its last text.
    void placerCellule(qsizetype colonne, QStringView texte);
    qsizetype largeurEnCours() const { return m_cellules.size() - m_debuts.constLast(); }
    void finirRangee(int numero);

    bool operator==(const FeuilleBrute &autre) const;

private:
    QString m_texte;
    QList<EtendueCellule> m_cellules;
    // Index of each row's first cell in m_cellules, and one past the last row.
    QList<qsizetype> m_debuts;
    QList<int> m_numeros;
    bool m_rangeeNonBlanche = false;
    bool m_rangeeReecrite = false;
};

// The sheets of a file in their stored order (one for a text file).
struct ClasseurBrut {
    QList<FeuilleBrute> feuilles;
};

// A sheet with its header row chosen: the header cells (trimmed), then the data rows, the rows
// below the header row.
class TableBrute
{
public:
    TableBrute() = default;
    // `rangeeEntete` is an index in the sheet's rows; -1 for a table without a header row.
    TableBrute(FeuilleBrute feuille, qsizetype rangeeEntete);

    QStringList entetes;

    qsizetype nombreLignes() const;
    qsizetype largeur(qsizetype ligne) const { return m_feuille.largeur(m_entete + 1 + ligne); }
    QStringView cellule(qsizetype ligne, qsizetype colonne) const
    {
        return m_feuille.cellule(m_entete + 1 + ligne, colonne);
    }
    QStringList ligne(qsizetype ligne) const { return m_feuille.rangee(m_entete + 1 + ligne); }
    // The row's number in the file (from 1).
    int numero(qsizetype ligne) const { return m_feuille.numero(m_entete + 1 + ligne); }
    // 0 for a table without a header row.
    int numeroEntete() const { return m_entete < 0 ? 0 : m_feuille.numero(m_entete); }
    qsizetype rangeeEntete() const { return m_entete; }
    const FeuilleBrute &feuille() const { return m_feuille; }

    // Same headers and same cells.
    bool operator==(const TableBrute &autre) const;

private:
    FeuilleBrute m_feuille;
    qsizetype m_entete = -1;
};

// A table made in memory: the headers, then rows; blank rows are dropped as a file's would be.
TableBrute tableDepuisLignes(const QStringList &entetes, const QList<QStringList> &lignes);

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
// Cells of a file, all sheets together, counting the empty ones that fill gaps in sparse rows.
inline constexpr qint64 kCellulesMax = 6'000'000;
// The widest sheet a spreadsheet program makes.
inline constexpr int kColonnesMax = 16384;
// The most text a spreadsheet cell holds (the limit of the program that makes them): a workbook's
// longer text is cut as it is read. Every field an import keeps is shorter, so such a cell is still
// counted as cut when the lines are built.
inline constexpr int kCaracteresCelluleMax = 32767;

// Reads a ".xlsx" workbook, an ".ods" spreadsheet, a ".xls" legacy workbook, or any other file as
// text (by the name's ending, in any case). Throws ErreurLectureImport or ImportInterrompu.
ClasseurBrut lireClasseurDepuisFichier(const QString &chemin, const SuiviLecture &suivi = {});
// The table the import proposes (`tableProposee`).
TableBrute lireTableDepuisFichier(const QString &chemin, const SuiviLecture &suivi = {});

// The readers on bytes already in memory (also what the fuzz targets drive).
ClasseurBrut lireClasseurCsv(const QByteArray &octets, const SuiviLecture &suivi = {});
ClasseurBrut lireClasseurXlsx(const QByteArray &octets, const SuiviLecture &suivi = {});
ClasseurBrut lireClasseurOds(const QByteArray &octets, const SuiviLecture &suivi = {});
ClasseurBrut lireClasseurXls(const QString &chemin, const SuiviLecture &suivi = {});
TableBrute lireTableCsv(const QByteArray &octets, const SuiviLecture &suivi = {});
TableBrute lireTableXlsx(const QByteArray &octets, const SuiviLecture &suivi = {});

// The field separator of a CSV text.
QChar separateurCsv(QStringView texte);

// The characters of a text file: UTF-16 after its byte-order mark; else UTF-8 (a mark dropped) when
// it is valid, Windows-1252 when it is not, or UTF-8 with its few stray bytes as Windows-1252.
// Throws ErreurLectureImport when the result is not text (a binary file).
QString decoderTexteCsv(const QByteArray &octets);

// A sheet of a workbook and the index of its header row among the sheet's rows.
struct ChoixTable {
    qsizetype feuille = -1;
    qsizetype rangeeEntete = -1;

    bool operator==(const ChoixTable &) const = default;
};

// What the import proposes: the first sheet whose proposed header row (`rangeeEnteteProposee`,
// import_lignes.h) names the last-name column and has rows below it; else the first sheet with
// rows; none when no sheet has rows.
ChoixTable choixTablePropose(const ClasseurBrut &classeur);
// That table; an empty table for none.
TableBrute tableProposee(const ClasseurBrut &classeur);
