#pragma once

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
// The largest file a restore reads: 100 000 quotes make about 55 MB.
inline constexpr qint64 kTailleMax = qint64(256) * 1024 * 1024;

// Runs on the worker.
nlohmann::ordered_json exporter(Session &s);
// Replaces patients, quotes, payments, catalogue and referrers in one transaction, and the expense
// lines when the document has a "frais" list (an older backup leaves them as they are); throws
// ErreurBase, having changed nothing, when the document is not a backup of this program or holds a
// value of the wrong type.
void restaurer(Session &s, const nlohmann::ordered_json &document);
// Throws ErreurBase unless "app" is this program, "version" is 1 and "patients" is a list.
void verifierEntete(const nlohmann::ordered_json &document);

// The file's text: two-space indentation; text that is not UTF-8 is replaced, never fatal.
std::string encoder(const nlohmann::ordered_json &document);
// The same text as encoder(exporter(s)), written straight from the tables (runs on the worker).
std::string exporterTexte(Session &s);
// Throws ErreurBase when the text is not JSON.
nlohmann::ordered_json decoder(const QByteArray &texte);

// A local date-time as ISO 8601 with milliseconds and no offset: 1980-05-17T00:00:00.000.
std::string texteDate(const QDateTime &date);
// None when the text is not an ISO 8601 date-time.
std::optional<QDateTime> dateDepuisTexte(const std::string &texte);

// Reads and decodes a backup file; throws ErreurBase when it cannot be read, is larger than
// kTailleMax or is not JSON.
nlohmann::ordered_json lireFichier(const QString &chemin);
// Writes through a temporary file that replaces `chemin` only once complete: false on any failure,
// the old file intact.
bool ecrireFichier(const QString &chemin, const QByteArray &texte);

// "Praxelio-sauvegarde-yyyy-MM-dd.json" for that day.
QString nomFichierParDefaut(const QDate &jour);

} // namespace sauvegarde
