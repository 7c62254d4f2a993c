#pragma once

#include "donnees/ligne_import.h"
#include "modeles/provenance.h"
#include "modeles/tables.h"
#include "services/ensemble_signatures.h"
#include "services/import_table.h"
#include "services/saisie_date.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// From the cells of a spreadsheet to import lines, and the signatures that recognise duplicates.

// The importable fields, in this order: four of the patient, then eight of the quote.
enum class ChampImport {
    nom,
    prenom,
    dateNaissance,
    provenance,
    dateRdv,
    montantDevis,
    coutElements,
    tempsEstime,
    actes,
    dateAccord,
    montantAccepte,
    commentaires,
};
inline constexpr int kNombreChampsImport = 12;
inline constexpr std::array<ChampImport, kNombreChampsImport> tousLesChampsImport = {
    ChampImport::nom,         ChampImport::prenom,       ChampImport::dateNaissance,  ChampImport::provenance,
    ChampImport::dateRdv,     ChampImport::montantDevis, ChampImport::coutElements,   ChampImport::tempsEstime,
    ChampImport::actes,       ChampImport::dateAccord,   ChampImport::montantAccepte, ChampImport::commentaires,
};

// For each field (by its place in ChampImport), the column that feeds it; -1 for none.
struct MappageImport {
    std::array<int, kNombreChampsImport> colonnes;
    MappageImport() { colonnes.fill(-1); }
    int &operator[](ChampImport c) { return colonnes[std::size_t(c)]; }
    int operator[](ChampImport c) const { return colonnes[std::size_t(c)]; }
    bool operator==(const MappageImport &) const = default;
};

// Normalised text -> name of a Provenance value.
using TableProvenancesImport = QHash<QString, QString>;

// The proposed mapping: headers normalised, fields in order, each given the leftmost free column
// whose header contains one of its keywords.
MappageImport autoDetecter(const QStringList &entetes);

// A date in one of the patterns dd/MM/yyyy, d/M/yyyy, dd/MM/yy, dd-MM-yyyy, yyyy-MM-dd, MM/dd/yyyy
// (tried in that order, local time), else an ISO 8601 date or date-time; none otherwise. A two-digit
// year takes its century by the rule of `genre` (a birth date is never in the future).
std::optional<QDateTime> analyserDateImport(const QString &texte, GenreDate genre = GenreDate::ordinaire);

// True when a spreadsheet would read the text as a formula: "=", "+", "-", "@", a tab or a
// carriage return first. The CSV export writes such a text after an apostrophe, which the import
// drops again.
bool commenceCommeUneFormule(QStringView texte);

// The row of a sheet that the import proposes as its header row: among the first rows
// (kRangeesEnteteMax) without a date or an amount, the first where `autoDetecter` finds the
// last-name column and the most columns; else the first with the most columns; the first row
// when none names any. -1 for a sheet without rows. A title above the headers is passed over.
qsizetype rangeeEnteteProposee(const FeuilleBrute &feuille);

// Why the import leaves out a data row: no name at all, the header row once more (sheets pasted
// one under the other), or a total ("Total", "Sous-total"… in the name column, no first name,
// and an amount).
enum class RaisonIgnoree : quint8 { sansNom, enteteRepetee, total };
struct RangeeIgnoree {
    // The data row (TableBrute::ligne) and its number in the file.
    qsizetype ligne = 0;
    int numero = 0;
    RaisonIgnoree raison = RaisonIgnoree::sansNom;

    bool operator==(const RangeeIgnoree &) const = default;
};
// The data rows that the import leaves out with the mapping, in order.
QList<RangeeIgnoree> rangeesIgnorees(const TableBrute &table, const MappageImport &mappage);

// One import line per data row of the table, in order. Names, procedures and comments longer than
// the program keeps (modeles/limites.h) are cut to their bounds; `coupees`, when given, receives
// how many cells were.
QList<LigneImport> construireLignesImport(const TableBrute &table, const MappageImport &mappage,
                                          const TableProvenancesImport &provenances, qint64 *coupees = nullptr);
// The same from rows made in memory.
QList<LigneImport> construireLignesImport(const QList<QStringList> &lignes, const MappageImport &mappage,
                                          const TableProvenancesImport &provenances, qint64 *coupees = nullptr);

// Lower case, trimmed, without accents.
QString normImport(const QString &texte);
// Whole seconds since 1970-01-01 00:00 UTC, or the empty text for none.
QString sigDate(const std::optional<QDateTime> &date);

QString signaturePatient(const QString &nom, const QString &prenom, const std::optional<QDateTime> &dateNaissance,
                         const std::optional<QString> &provenance);
QString signatureDevis(const std::optional<QDateTime> &dateRdv, Centimes montantDevis, Centimes coutElements,
                       qint64 tempsEstimeMin, const QString &actes, const std::optional<QDateTime> &dateAccord,
                       const std::optional<Centimes> &montantAccepte, const QString &commentaires);
QString signatureLigne(const LigneImport &ligne);
// The same forms for what is stored: one per patient without quotes, one per quote otherwise.
EnsembleSignatures signaturesStockees(const QList<GroupePatient> &patients);

// What to do with one duplicate: add it or not, and whether that answer stands for the rest.
struct DecisionDoublon {
    bool ajouter = false;
    bool aTous = false;
};
// Asked with the duplicate's index in `lignes`.
using QuestionDoublon = std::function<DecisionDoublon(qsizetype indexLigne)>;

struct TriImport {
    QList<LigneImport> acceptees;
    qint64 doublonsIgnores = 0;
};

// What the duplicate pass needs to know of each line before any question: a line is a duplicate
// when its signature is stored or is that of an earlier line with a name, whatever the answers
// (a duplicate added brings no new signature). Heavy at 100 000 rows: meant for a worker thread.
// The lines of `ignorees` (rangeesIgnorees) are left out like lines without a name.
enum class ClasseLigneImport : quint8 { sansNom, nouvelle, doublon };
QList<ClasseLigneImport> classerLignesImport(const QList<LigneImport> &lignes, const EnsembleSignatures &stockees,
                                             const QList<RangeeIgnoree> &ignorees = {});

// Goes through the lines in order: lines without any name are left out (the caller reports them
// from rangeesIgnorees), new lines are kept, and each duplicate (of the stored data or of a line
// kept earlier) is settled by the remembered answer or else by `demander`.
TriImport trierLignesImport(const QList<LigneImport> &lignes, const EnsembleSignatures &stockees,
                            const QuestionDoublon &demander);
// The same from the classes worked out beforehand; only asks the questions.
TriImport trierLignesImport(const QList<LigneImport> &lignes, const QList<ClasseLigneImport> &classes,
                            const QuestionDoublon &demander);

// The provenance table: for each Provenance value, its display label in lower case with the usual
// accented letters replaced by plain ones, and its name in lower case, both giving its name.
TableProvenancesImport tableProvenancesImport(const std::function<QString(Provenance)> &libelle);
