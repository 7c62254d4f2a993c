// The backup file's text written straight from the tables: the same text as encoder(exporter()),
// without building the document (a million small allocations for 100 000 quotes).
#include "donnees/sauvegarde.h"

#include "donnees/sauvegarde_interne.h"

#include <array>
#include <charconv>
#include <string_view>

using json = nlohmann::ordered_json;

namespace sauvegarde {

namespace {

// Length of the well-formed UTF-8 sequence starting at `i`, or 0 (the strict table of Unicode:
// no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t sequenceUtf8(std::string_view t, std::size_t i)
{
    const auto o = [&](std::size_t k) { return static_cast<unsigned char>(t[k]); };
    const auto suite = [&](std::size_t k, unsigned char min = 0x80, unsigned char max = 0xBF) {
        return k < t.size() && o(k) >= min && o(k) <= max;
    };
    const unsigned char c = o(i);
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return suite(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned char min = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char max = c == 0xED ? 0x9F : 0xBF;
        return suite(i + 1, min, max) && suite(i + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned char min = c == 0xF0 ? 0x90 : 0x80;
        const unsigned char max = c == 0xF4 ? 0x8F : 0xBF;
        return suite(i + 1, min, max) && suite(i + 2) && suite(i + 3) ? 4 : 0;
    }
    return 0;
}

// A JSON string as the library writes it: quotes, backslashes and control characters escaped, the
// rest as it is. Text that is not UTF-8 goes through the library so that its replacements are its own.
void chaine(std::string &sortie, std::string_view t)
{
    static const char hex[] = "0123456789abcdef";
    const std::size_t debut = sortie.size();
    sortie += '"';
    for (std::size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c >= 0x80) {
            const std::size_t n = sequenceUtf8(t, i);
            if (n == 0) {
                sortie.resize(debut);
                sortie += json(std::string(t)).dump(-1, ' ', false, json::error_handler_t::replace);
                return;
            }
            sortie.append(t.data() + i, n);
            i += n;
            continue;
        }
        switch (c) {
        case '"': sortie += "\\\""; break;
        case '\\': sortie += "\\\\"; break;
        case '\b': sortie += "\\b"; break;
        case '\f': sortie += "\\f"; break;
        case '\n': sortie += "\\n"; break;
        case '\r': sortie += "\\r"; break;
        case '\t': sortie += "\\t"; break;
        default:
            if (c < 0x20) {
                sortie += "\\u00";
                sortie += hex[c >> 4];
                sortie += hex[c & 0xF];
            } else {
                sortie += static_cast<char>(c);
            }
        }
        ++i;
    }
    sortie += '"';
}

// Writes what it is fed as dump(2) would: two spaces per level, "key": value, empty containers
// closed on the same line.
class EmetteurTexte
{
public:
    explicit EmetteurTexte(std::string &sortie) : m_sortie(sortie) {}

    void debutObjet(std::size_t)
    {
        avantValeur();
        m_sortie += '{';
        ouvrir();
    }
    void finObjet() { fermer('}'); }
    void debutListe()
    {
        avantValeur();
        m_sortie += '[';
        ouvrir();
    }
    void finListe() { fermer(']'); }
    void cle(std::string_view nom)
    {
        nouvelleLigne();
        m_sortie += '"';
        m_sortie += nom;
        m_sortie += "\": ";
        m_apresCle = true;
    }
    void texte(std::string_view t)
    {
        avantValeur();
        chaine(m_sortie, t);
    }
    // The text of a date needs no escape.
    void date(std::string_view iso)
    {
        avantValeur();
        m_sortie += '"';
        m_sortie += iso;
        m_sortie += '"';
    }
    void entier(qint64 v)
    {
        avantValeur();
        char tampon[24];
        const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, v);
        Q_UNUSED(erreur);
        m_sortie.append(tampon, fin);
    }
    void booleen(bool v)
    {
        avantValeur();
        m_sortie += v ? "true" : "false";
    }
    void nul()
    {
        avantValeur();
        m_sortie += "null";
    }
    void prevoirDevis(qint64 nombre)
    {
        m_sortie.reserve(m_sortie.size() + static_cast<std::size_t>(nombre) * 600 + 4096);
    }

private:
    // A member's value follows its key on the same line; a list's item starts a line of its own.
    void avantValeur()
    {
        if (m_apresCle)
            m_apresCle = false;
        else if (m_niveau > 0)
            nouvelleLigne();
    }
    void nouvelleLigne()
    {
        m_sortie += m_vide[m_niveau] ? "\n" : ",\n";
        m_vide[m_niveau] = false;
        m_sortie.append(2 * static_cast<std::size_t>(m_niveau), ' ');
    }
    void ouvrir()
    {
        ++m_niveau;
        Q_ASSERT(m_niveau < int(m_vide.size()));
        m_vide[m_niveau] = true;
    }
    void fermer(char fin)
    {
        const bool vide = m_vide[m_niveau];
        --m_niveau;
        if (!vide) {
            m_sortie += '\n';
            m_sortie.append(2 * static_cast<std::size_t>(m_niveau), ' ');
        }
        m_sortie += fin;
    }

    std::string &m_sortie;
    // Per open level: nothing written in it yet.
    std::array<bool, 8> m_vide{};
    int m_niveau = 0;
    bool m_apresCle = false;
};

} // namespace

std::string exporterTexte(Session &s)
{
    std::string sortie;
    EmetteurTexte e(sortie);
    interne::parcourir(s, e);
    return sortie;
}

} // namespace sauvegarde
