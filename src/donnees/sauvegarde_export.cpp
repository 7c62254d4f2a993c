#include "donnees/sauvegarde.h"

#include "donnees/base_de_donnees.h"
#include "donnees/session.h"
#include "donnees/valeurs.h"

#include <QHash>
#include <QSaveFile>

#include <cstdio>
#include <vector>

using json = nlohmann::ordered_json;

namespace sauvegarde {

namespace {

std::string texteUtf8(SQLite::Statement &r, int col)
{
    const SQLite::Column c = r.getColumn(col);
    return std::string(static_cast<const char *>(c.getText("")), static_cast<std::size_t>(c.getBytes()));
}

// The same instant always gives the same text; dates repeat a lot in a practice.
class TextesDates
{
public:
    json operator()(SQLite::Statement &r, int col)
    {
        if (valeurs::estNul(r, col))
            return nullptr;
        const qint64 s = valeurs::entier(r, col);
        auto it = m_textes.constFind(s);
        if (it == m_textes.constEnd())
            it = m_textes.insert(s, texteDate(valeurs::dateDepuisSecondes(s)));
        return it.value();
    }

private:
    QHash<qint64, std::string> m_textes;
};

} // namespace

std::string texteDate(const QDateTime &date)
{
    const QDate j = date.date();
    const QTime h = date.time();
    if (j.year() < 0 || j.year() > 9999)
        return date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    char tampon[32];
    std::snprintf(tampon, sizeof tampon, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", j.year(), j.month(), j.day(),
                  h.hour(), h.minute(), h.second(), h.msec());
    return tampon;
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

    TextesDates dates;
    json patients = json::array();
    QHash<qint64, std::size_t> places;
    {
        SQLite::Statement &r = s.requete(
            "SELECT id, nom, prenom, date_naissance, provenance FROM table_patients ORDER BY id");
        while (r.executeStep()) {
            json p = json::object();
            p["nom"] = texteUtf8(r, 1);
            p["prenom"] = texteUtf8(r, 2);
            p["dateNaissance"] = dates(r, 3);
            p["provenance"] = valeurs::estNul(r, 4) ? json(nullptr) : json(texteUtf8(r, 4));
            p["devis"] = json::array();
            places.insert(valeurs::entier(r, 0), patients.size());
            patients.push_back(std::move(p));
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
        json d = json::object();
        d["dateRdv"] = dates(r, 1);
        d["montantDevis"] = valeurs::entier(r, 2);
        d["coutElements"] = valeurs::entier(r, 3);
        d["tempsEstimeMin"] = valeurs::entier(r, 4);
        d["actes"] = texteUtf8(r, 5);
        d["dateAccord"] = dates(r, 6);
        d["montantAccepte"] = valeurs::estNul(r, 7) ? json(nullptr) : json(valeurs::entier(r, 7));
        d["commentaires"] = texteUtf8(r, 8);
        json correspondant = nullptr;
        if (!valeurs::estNul(r, 9)) {
            const auto it = correspondants.constFind(valeurs::entier(r, 9));
            if (it != correspondants.constEnd())
                correspondant = it.value();
        }
        d["correspondant"] = std::move(correspondant);
        d["dateRdvCorrespondant"] = dates(r, 10);
        d["dateRdvValidee"] = valeurs::entier(r, 11) != 0;
        listesDevis[place.value()]->push_back(std::move(d));
    }

    json document = json::object();
    document["app"] = kApplication;
    document["version"] = kVersion;
    document["actes"] = std::move(actes);
    document["patients"] = std::move(patients);
    return document;
}

} // namespace sauvegarde

QFuture<nlohmann::ordered_json> BaseDeDonnees::exporterSauvegarde()
{
    return m_connexion->executer([](Session &s) { return sauvegarde::exporter(s); });
}
