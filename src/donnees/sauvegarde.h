#pragma once

#include "donnees/resultat_restauration.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

class Session;

// The backup document: {"app", "version", "actes", "patients", "frais"}, each patient with its
// quotes, each quote with its payments ("paiements", only when it has some), the referrers carried
// by name, the expense lines in "frais". No ids or stamps. Readers that know only "actes" and
// "patients" read it as before.
namespace sauvegarde {

inline constexpr const char *kApplication = "Praxelio";
inline constexpr int kVersion = 1;
// A restore reads its file as it streams: no file is too large, memory holds one patient at a time.
// Nesting is bounded (a backup goes 7 levels deep), and so is a single value: past this many bytes
// without a complete value the file is refused. That is above any text an earlier version could
// take in (its imports stopped at 512 MB of workbook, escaping at most doubles it), so that the
// backups it wrote still restore, while a file of one endless text cannot fill the memory.
inline constexpr int kProfondeurMax = 64;
inline constexpr qint64 kOctetsParValeurMax = qint64(1) << 30;

// Runs on the worker.
nlohmann::ordered_json exporter(Session &s);
// Replaces patients, quotes, payments, catalogue and referrers in one transaction, and the expense
// lines when the document has a "frais" list (an older backup leaves them as they are); throws
// ErreurBase, having changed nothing, when the document is not a backup of this program or holds a
// value of the wrong type. Texts longer than the program keeps are cut to their bounds and counted.
ResultatRestauration restaurer(Session &s, const nlohmann::ordered_json &document);
// The same from a file, read as it streams: never the whole document in memory. Throws ErreurBase,
// having changed nothing, when the file cannot be read or is not such a backup.
ResultatRestauration restaurerFichier(Session &s, const QString &chemin);
// Throws ErreurBase unless "app" is this program, "version" is 1 and "patients" is a list.
void verifierEntete(const nlohmann::ordered_json &document);

// The file's text: two-space indentation; text that is not UTF-8 is replaced, never fatal.
std::string encoder(const nlohmann::ordered_json &document);
// The same text as encoder(exporter(s)), written straight from the tables (runs on the worker).
std::string exporterTexte(Session &s);
// Throws ErreurBase when the text is not JSON or nests deeper than kProfondeurMax.
nlohmann::ordered_json decoder(const QByteArray &texte);

// A local date-time as ISO 8601 with milliseconds and no offset: 1980-05-17T00:00:00.000.
std::string texteDate(const QDateTime &date);
// None when the text is not an ISO 8601 date-time.
std::optional<QDateTime> dateDepuisTexte(const std::string &texte);

// Writes through a temporary file that replaces `chemin` only once complete: false on any failure,
// the old file intact.
bool ecrireFichier(const QString &chemin, const QByteArray &texte);

// "Praxelio-sauvegarde-yyyy-MM-dd.json" for that day.
QString nomFichierParDefaut(const QDate &jour);

} // namespace sauvegarde
