#include "donnees/sauvegarde.h"

#include "donnees/sauvegarde_interne.h"

#include "donnees/base_de_donnees.h"
#include "donnees/session.h"
#include "donnees/valeurs.h"

#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <vector>

using json = nlohmann::ordered_json;

namespace sauvegarde {

namespace {

using interne::texteUtf8;

json date(interne::TextesDates &dates, SQLite::Statement &r, int col)
{
    std::string t;
    return dates.ajouter(r, col, t) ? json(std::move(t)) : json(nullptr);
}

// An object whose keys are appended in order: they are known to be new, so the search that
// operator[] makes among the keys already there is skipped.
class Objet
{
public:
    explicit Objet(std::size_t taille) : m_json(json::object()) { membres().reserve(taille); }
    Objet &operator()(const char *cle, json valeur)
    {
        membres().emplace_back(cle, std::move(valeur));
        return *this;
    }
    json prendre() { return std::move(m_json); }

private:
    json::object_t &membres() { return m_json.get_ref<json::object_t &>(); }
    json m_json;
};

json texteOuNul(SQLite::Statement &r, int col)
{
    return valeurs::estNul(r, col) ? json(nullptr) : json(texteUtf8(r, col));
}

} // namespace

namespace interne {

std::string texteUtf8(SQLite::Statement &r, int col)
{
    const SQLite::Column c = r.getColumn(col);
    return std::string(static_cast<const char *>(c.getText("")), static_cast<std::size_t>(c.getBytes()));
}

std::size_t ecrireDate(const QDateTime &date, char *t)
{
    const QDate j = date.date();
    const QTime h = date.time();
    if (j.year() < 0 || j.year() > 9999) {
        const QByteArray qt = date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toUtf8();
        std::memcpy(t, qt.constData(), std::min<std::size_t>(qt.size(), 31));
        return std::min<std::size_t>(qt.size(), 31);
    }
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
    const std::optional<qint64> s = valeurs::entierOpt(r, col);
    if (!s)
        return false;
    char tampon[32];
    sortie.append(tampon, ecrireDate(m_dates(*s), tampon));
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
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

std::string encoder(const json &document)
{
    return document.dump(2, ' ', false, json::error_handler_t::replace);
}

json exporter(Session &s)
{
    QHash<qint64, std::string> correspondants;
    {
        SQLite::Statement &r = s.requete("SELECT id, nom FROM table_correspondants");
        while (r.executeStep())
            correspondants.insert(valeurs::entier(r, 0), texteUtf8(r, 1));
    }

    json actes = json::array();
    {
        SQLite::Statement &r = s.requete("SELECT libelle FROM table_actes ORDER BY id");
        while (r.executeStep())
            actes.push_back(texteUtf8(r, 0));
    }

    interne::TextesDates dates;
    json patients = json::array();
    QHash<qint64, std::size_t> places;
    {
        SQLite::Statement &r = s.requete(
            "SELECT id, nom, prenom, date_naissance, provenance FROM table_patients ORDER BY id");
        while (r.executeStep()) {
            places.insert(valeurs::entier(r, 0), patients.size());
            patients.push_back(Objet(5)("nom", texteUtf8(r, 1))("prenom", texteUtf8(r, 2))(
                                    "dateNaissance", date(dates, r, 3))("provenance", texteOuNul(r, 4))(
                                    "devis", json::array())
                                   .prendre());
        }
    }
    // The patients' list no longer grows: each one's quote list can be kept by address.
    std::vector<json *> listesDevis;
    listesDevis.reserve(patients.size());
    for (json &p : patients)
        listesDevis.push_back(&p["devis"]);

    SQLite::Statement &r = s.requete(
        "SELECT patient_id, date_rdv, montant_devis, cout_elements, temps_estime_min, actes, date_accord, "
        "montant_accepte, commentaires, correspondant_id, date_rdv_correspondant, date_rdv_validee "
        "FROM table_devis ORDER BY id");
    while (r.executeStep()) {
        const auto place = places.constFind(valeurs::entier(r, 0));
        if (place == places.constEnd())
            continue;
        json correspondant = nullptr;
        if (!valeurs::estNul(r, 9)) {
            const auto it = correspondants.constFind(valeurs::entier(r, 9));
            if (it != correspondants.constEnd())
                correspondant = it.value();
        }
        json d = Objet(11)("dateRdv", date(dates, r, 1))("montantDevis", valeurs::entier(r, 2))(
                     "coutElements", valeurs::entier(r, 3))("tempsEstimeMin", valeurs::entier(r, 4))(
                     "actes", texteUtf8(r, 5))("dateAccord", date(dates, r, 6))(
                     "montantAccepte", valeurs::estNul(r, 7) ? json(nullptr) : json(valeurs::entier(r, 7)))(
                     "commentaires", texteUtf8(r, 8))("correspondant", std::move(correspondant))(
                     "dateRdvCorrespondant", date(dates, r, 10))("dateRdvValidee", valeurs::entier(r, 11) != 0)
                     .prendre();
        listesDevis[place.value()]->push_back(std::move(d));
    }

    return Objet(4)("app", kApplication)("version", kVersion)("actes", std::move(actes))(
               "patients", std::move(patients))
        .prendre();
}

} // namespace sauvegarde

QFuture<nlohmann::ordered_json> BaseDeDonnees::exporterSauvegarde()
{
    return m_connexion->executer([](Session &s) { return sauvegarde::exporter(s); });
}
