// The backup file's text written straight from the tables: the same text as encoder(exporter()),
// without building the document (a million small allocations for 100 000 quotes).
#include "donnees/sauvegarde.h"

#include "donnees/base_de_donnees.h"
#include "donnees/sauvegarde_interne.h"
#include "donnees/session.h"
#include "donnees/valeurs.h"

#include <QHash>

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

void entier(std::string &sortie, qint64 v)
{
    char tampon[24];
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, v);
    Q_UNUSED(erreur);
    sortie.append(tampon, fin);
}

// `"cle": ` at the given indentation.
void cle(std::string &sortie, int retrait, std::string_view nom)
{
    sortie.append(static_cast<std::size_t>(retrait), ' ');
    sortie += '"';
    sortie += nom;
    sortie += "\": ";
}

void texteOuNul(std::string &sortie, SQLite::Statement &r, int col)
{
    if (valeurs::estNul(r, col))
        sortie += "null";
    else
        chaine(sortie, interne::texteUtf8(r, col));
}

void date(std::string &sortie, interne::TextesDates &dates, SQLite::Statement &r, int col)
{
    // The text of a date needs no escape.
    sortie += '"';
    if (dates.ajouter(r, col, sortie))
        sortie += '"';
    else
        sortie.replace(sortie.size() - 1, 1, "null");
}

} // namespace

std::string exporterTexte(Session &s)
{
    QHash<qint64, std::string> correspondants;
    {
        SQLite::Statement &r = s.requete("SELECT id, nom FROM table_correspondants");
        while (r.executeStep())
            correspondants.insert(valeurs::entier(r, 0), interne::texteUtf8(r, 1));
    }

    std::string sortie = "{\n  \"app\": ";
    chaine(sortie, kApplication);
    sortie += ",\n  \"version\": ";
    entier(sortie, kVersion);
    sortie += ",\n  \"actes\": [";
    {
        SQLite::Statement &r = s.requete("SELECT libelle FROM table_actes ORDER BY id");
        bool premier = true;
        while (r.executeStep()) {
            sortie += premier ? "\n    " : ",\n    ";
            premier = false;
            chaine(sortie, interne::texteUtf8(r, 0));
        }
        if (!premier)
            sortie += "\n  ";
    }
    sortie += "],\n  \"patients\": [";

    // Patients in table order, each followed by its quotes in table order: both reads walk the same
    // order of patient ids, so each patient's quotes come right after it.
    interne::TextesDates dates;
    qint64 nbDevis = 0;
    {
        SQLite::Statement &r = s.requete("SELECT COUNT(*) FROM table_devis");
        if (r.executeStep())
            nbDevis = valeurs::entier(r, 0);
    }
    sortie.reserve(sortie.size() + static_cast<std::size_t>(nbDevis) * 600 + 4096);
    SQLite::Statement &patients =
        s.requete("SELECT id, nom, prenom, date_naissance, provenance FROM table_patients ORDER BY id");
    SQLite::Statement &r = s.requete(
        "SELECT patient_id, date_rdv, montant_devis, cout_elements, temps_estime_min, actes, date_accord, "
        "montant_accepte, commentaires, correspondant_id, date_rdv_correspondant, date_rdv_validee "
        "FROM table_devis ORDER BY patient_id, id");
    bool resteDevis = r.executeStep();
    bool premierPatient = true;
    while (patients.executeStep()) {
        const qint64 id = valeurs::entier(patients, 0);
        sortie += premierPatient ? "\n    {\n" : ",\n    {\n";
        premierPatient = false;
        cle(sortie, 6, "nom");
        chaine(sortie, interne::texteUtf8(patients, 1));
        sortie += ",\n";
        cle(sortie, 6, "prenom");
        chaine(sortie, interne::texteUtf8(patients, 2));
        sortie += ",\n";
        cle(sortie, 6, "dateNaissance");
        date(sortie, dates, patients, 3);
        sortie += ",\n";
        cle(sortie, 6, "provenance");
        texteOuNul(sortie, patients, 4);
        sortie += ",\n";
        cle(sortie, 6, "devis");
        sortie += '[';

        // Quotes of patients that no longer exist are passed over.
        while (resteDevis && valeurs::entier(r, 0) < id)
            resteDevis = r.executeStep();
        bool premierDevis = true;
        for (; resteDevis && valeurs::entier(r, 0) == id; resteDevis = r.executeStep()) {
            sortie += premierDevis ? "\n        {\n" : ",\n        {\n";
            premierDevis = false;
            cle(sortie, 10, "dateRdv");
            date(sortie, dates, r, 1);
            sortie += ",\n";
            cle(sortie, 10, "montantDevis");
            entier(sortie, valeurs::entier(r, 2));
            sortie += ",\n";
            cle(sortie, 10, "coutElements");
            entier(sortie, valeurs::entier(r, 3));
            sortie += ",\n";
            cle(sortie, 10, "tempsEstimeMin");
            entier(sortie, valeurs::entier(r, 4));
            sortie += ",\n";
            cle(sortie, 10, "actes");
            chaine(sortie, interne::texteUtf8(r, 5));
            sortie += ",\n";
            cle(sortie, 10, "dateAccord");
            date(sortie, dates, r, 6);
            sortie += ",\n";
            cle(sortie, 10, "montantAccepte");
            if (valeurs::estNul(r, 7))
                sortie += "null";
            else
                entier(sortie, valeurs::entier(r, 7));
            sortie += ",\n";
            cle(sortie, 10, "commentaires");
            chaine(sortie, interne::texteUtf8(r, 8));
            sortie += ",\n";
            cle(sortie, 10, "correspondant");
            const auto nom = valeurs::estNul(r, 9) ? correspondants.constEnd()
                                                   : correspondants.constFind(valeurs::entier(r, 9));
            if (nom == correspondants.constEnd())
                sortie += "null";
            else
                chaine(sortie, nom.value());
            sortie += ",\n";
            cle(sortie, 10, "dateRdvCorrespondant");
            date(sortie, dates, r, 10);
            sortie += ",\n";
            cle(sortie, 10, "dateRdvValidee");
            sortie += valeurs::entier(r, 11) != 0 ? "true" : "false";
            sortie += "\n        }";
        }
        if (!premierDevis)
            sortie += "\n      ";
        sortie += "]\n    }";
    }
    if (!premierPatient)
        sortie += "\n  ";
    sortie += "]\n}";
    return sortie;
}

} // namespace sauvegarde
