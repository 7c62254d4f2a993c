/*
 * Produces a backup in two forms: a JSON tree and its file text. exporter runs interne::parcourir
 * into an EmetteurDocument, which builds the tree in the order it is fed. encoder then dumps that
 * tree to text, and ecrireFichier puts bytes on disk through QSaveFile. ISO dates come from
 * ecrireDate, which texteDate and TextesDates share with the text emitter. The two BaseDeDonnees
 * methods at the end run the export through the connection's executer.
 */
#include "donnees/sauvegarde.h"

#include "donnees/base_de_donnees.h"
#include "donnees/connexion.h"
#include "donnees/sauvegarde_interne.h"

#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <vector>

using json = nlohmann::ordered_json;

namespace sauvegarde {

namespace {

// Builds the document from what it is fed. Members are appended in order: they are known to be
// new, so the search that operator[] makes among the keys already there is skipped.
class EmetteurDocument
{
public:
    void debutObjet(std::size_t membres)
    {
        json &objet = placer(json::object());
        // The count is a capacity hint from the walk: a quote reserves 11 but gains a twelfth
        // member when it has payments, which only grows the vector.
        objet.get_ref<json::object_t &>().reserve(membres);
        m_ouverts.push_back(&objet);
    }
    void finObjet() { m_ouverts.pop_back(); }
    void debutListe() { m_ouverts.push_back(&placer(json::array())); }
    void finListe() { m_ouverts.pop_back(); }
    // Only a view is kept; placer copies it into a std::string, so the name must live just until
    // the next value is placed.
    void cle(std::string_view nom) { m_cle = nom; }
    void texte(std::string_view t) { placer(json(std::string(t))); }
    void date(std::string_view iso) { texte(iso); }
    void entier(qint64 v) { placer(json(v)); }
    void booleen(bool v) { placer(json(v)); }
    void nul() { placer(json(nullptr)); }

    // Moves the tree out: call once, after the walk has closed the outer object.
    json prendre() { return std::move(m_document); }

private:
    // Only the innermost open container grows, so the addresses of those around it hold.
    json &placer(json valeur)
    {
        // Nothing open yet: the first value, the outer object, becomes the root.
        if (m_ouverts.empty()) {
            m_document = std::move(valeur);
            return m_document;
        }
        json &dans = *m_ouverts.back();
        if (dans.is_array()) {
            auto &elements = dans.get_ref<json::array_t &>();
            elements.push_back(std::move(valeur));
            return elements.back();
        }
        auto &membres = dans.get_ref<json::object_t &>();
        // Appending to the underlying vector does not merge keys, so this relies on the walk never
        // naming a member twice in one object.
        membres.emplace_back(std::string(m_cle), std::move(valeur));
        return membres.back().second;
    }

    json m_document;
    std::vector<json *> m_ouverts;
    std::string_view m_cle;
};

} // namespace

namespace interne {

std::size_t ecrireDate(const QDateTime &date, char *t)
{
    const QDate j = date.date();
    const QTime h = date.time();
    // Outside 0 to 9999 the digit loop below cannot fit four digits (a negative year gives
    // negative remainders), so Qt formats those.
    if (j.year() < 0 || j.year() > 9999) {
        const QByteArray qt = date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toUtf8();
        // Capped at 31 bytes because callers pass 32-byte buffers.
        std::memcpy(t, qt.constData(), std::min<std::size_t>(qt.size(), 31));
        return std::min<std::size_t>(qt.size(), 31);
    }
    // Fills n digits from the right, padding with zeros: msec 7 with n 3 gives "007".
    const auto chiffres = [](char *p, int v, int n) {
        for (int i = n - 1; i >= 0; --i, v /= 10)
            p[i] = static_cast<char>('0' + v % 10);
    };
    chiffres(t, j.year(), 4);
    t[4] = '-';
    chiffres(t + 5, j.month(), 2);
    t[7] = '-';
    chiffres(t + 8, j.day(), 2);
    t[10] = 'T';
    chiffres(t + 11, h.hour(), 2);
    t[13] = ':';
    chiffres(t + 14, h.minute(), 2);
    t[16] = ':';
    chiffres(t + 17, h.second(), 2);
    t[19] = '.';
    chiffres(t + 20, h.msec(), 3);
    return 23;
}

bool TextesDates::ajouter(SQLite::Statement &r, int col, std::string &sortie)
{
    return ajouter(valeurs::entierOpt(r, col), sortie);
}

bool TextesDates::ajouter(std::optional<qint64> secondes, std::string &sortie)
{
    // On NULL nothing is appended and false tells the caller to emit nul().
    if (!secondes)
        return false;
    char tampon[32];
    // m_dates turns the seconds into a local QDateTime, the conversion kept per TextesDates.
    sortie.append(tampon, ecrireDate(m_dates(*secondes), tampon));
    return true;
}

} // namespace interne

std::string texteDate(const QDateTime &date)
{
    char tampon[32];
    return std::string(tampon, interne::ecrireDate(date, tampon));
}

QString nomFichierParDefaut(const QDate &jour)
{
    return QStringLiteral("Praxelio-sauvegarde-") + jour.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".json");
}

bool ecrireFichier(const QString &chemin, const QByteArray &texte)
{
    QSaveFile f(chemin);
    // Unbuffered: a buffered write fails only when flushed at commit, which QSaveFile does not
    // notice, and the truncated file would replace the old one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (f.write(texte) != texte.size()) {
        // A short write discards the temporary file, leaving the old one at chemin.
        f.cancelWriting();
        return false;
    }
    // Commit replaces chemin with the temporary file; its success is the result.
    return f.commit();
}

std::string encoder(const json &document)
{
    // ensure_ascii false keeps non-ASCII as UTF-8 bytes; replace substitutes invalid sequences
    // instead of throwing.
    return document.dump(2, ' ', false, json::error_handler_t::replace);
}

json exporter(Session &s)
{
    EmetteurDocument e;
    interne::parcourir(s, e);
    return e.prendre();
}

} // namespace sauvegarde

QFuture<nlohmann::ordered_json> BaseDeDonnees::exporterSauvegarde()
{
    // The whole tree is built on the worker and handed back through the future.
    return m_connexion->executer([](Session &s) { return sauvegarde::exporter(s); });
}

QFuture<QByteArray> BaseDeDonnees::exporterTexteSauvegarde()
{
    // Converted to bytes on the worker, so the caller gets text ready for ecrireFichier.
    return m_connexion->executer(
        [](Session &s) { return QByteArray::fromStdString(sauvegarde::exporterTexte(s)); });
}
