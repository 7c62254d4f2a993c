#include "donnees/sauvegarde.h"

#include "donnees/base_de_donnees.h"
#include "donnees/connexion.h"
#include "donnees/operations.h"
#include "donnees/session.h"
#include "donnees/valeurs.h"

#include <QFile>
#include <QHash>

#include <cmath>
#include <limits>
#include <unordered_set>

using json = nlohmann::ordered_json;
using valeurs::lier;

namespace sauvegarde {

namespace {

[[noreturn]] void typeIncorrect(const char *cle, const char *attendu)
{
    throw ErreurBase(std::string("backup: \"") + cle + "\" must be " + attendu);
}

// The member `cle`, or null when absent.
const json &membre(const json &objet, const char *cle)
{
    static const json nul = nullptr;
    const auto it = objet.find(cle);
    return it == objet.end() ? nul : *it;
}

// A list, or none when absent or null.
const json *liste(const json &objet, const char *cle)
{
    const json &v = membre(objet, cle);
    if (v.is_null())
        return nullptr;
    if (!v.is_array())
        typeIncorrect(cle, "a list");
    return &v;
}

// Any value as text: a string as it is, anything else in its JSON form.
std::string texteLibre(const json &v)
{
    if (v.is_null())
        return {};
    return v.is_string() ? v.get<std::string>() : v.dump();
}

std::string texte(const json &objet, const char *cle)
{
    const json &v = membre(objet, cle);
    if (v.is_null())
        return {};
    if (!v.is_string())
        typeIncorrect(cle, "a text");
    return v.get<std::string>();
}

std::optional<std::string> texteOpt(const json &objet, const char *cle)
{
    const json &v = membre(objet, cle);
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        typeIncorrect(cle, "a text or null");
    return v.get<std::string>();
}

std::optional<qint64> entierOpt(const json &objet, const char *cle)
{
    const json &v = membre(objet, cle);
    if (v.is_null())
        return std::nullopt;
    if (v.is_number_integer() && !v.is_number_unsigned())
        return v.get<qint64>();
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            typeIncorrect(cle, "a whole number within range");
        return static_cast<qint64>(u);
    }
    if (v.is_number_float()) {
        // A fractional amount keeps its whole part.
        const double t = std::trunc(v.get<double>());
        if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
            typeIncorrect(cle, "a whole number within range");
        return static_cast<qint64>(t);
    }
    typeIncorrect(cle, "a number");
}

// Parsed from ISO 8601; none when absent, null or not a date.
std::optional<qint64> date(const json &objet, const char *cle)
{
    const std::optional<std::string> t = texteOpt(objet, cle);
    if (!t)
        return std::nullopt;
    const std::optional<QDateTime> d = dateDepuisTexte(*t);
    if (!d)
        return std::nullopt;
    return valeurs::secondes(*d);
}

bool booleen(const json &objet, const char *cle)
{
    const json &v = membre(objet, cle);
    if (v.is_null())
        return false;
    if (!v.is_boolean())
        typeIncorrect(cle, "true or false");
    return v.get<bool>();
}

} // namespace

std::optional<QDateTime> dateDepuisTexte(const std::string &texte)
{
    const QDateTime d = QDateTime::fromString(QString::fromStdString(texte), Qt::ISODateWithMs);
    if (!d.isValid())
        return std::nullopt;
    return d.toLocalTime();
}

json decoder(const QByteArray &texte)
{
    try {
        return json::parse(texte.constData(), texte.constData() + texte.size());
    } catch (const json::exception &e) {
        throw ErreurBase(std::string("backup: ") + e.what());
    }
}

json lireFichier(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        throw ErreurBase("backup: cannot read " + chemin.toStdString());
    // Decoded, a backup takes many times its size in memory: a file far beyond any practice's
    // backup is refused before it is read.
    if (f.size() > kTailleMax)
        throw ErreurBase("backup: " + chemin.toStdString() + " is too large to be a backup");
    return decoder(f.readAll());
}

void verifierEntete(const json &document)
{
    if (!document.is_object())
        throw ErreurBase("backup: the document is not an object");
    const json &app = membre(document, "app");
    if (!app.is_string() || app.get<std::string>() != kApplication)
        throw ErreurBase("backup: not a backup of this program");
    const json &version = membre(document, "version");
    if (!version.is_number() || version.get<double>() != kVersion)
        throw ErreurBase("backup: unknown version");
    if (!membre(document, "patients").is_array())
        throw ErreurBase("backup: no patient list");
}

void restaurer(Session &s, const json &document)
{
    verifierEntete(document);
    Transaction t(s);
    // Payments belong to the quotes replaced here: none may outlive them.
    s.executer(s.requete("DELETE FROM table_paiements"), Table::Paiements);
    s.executer(s.requete("DELETE FROM table_devis"), Table::Devis);
    s.executer(s.requete("DELETE FROM table_patients"), Table::Patients);
    s.executer(s.requete("DELETE FROM table_actes"), Table::Actes);
    s.executer(s.requete("DELETE FROM table_correspondants"), Table::Correspondants);

    if (const json *actes = liste(document, "actes")) {
        std::unordered_set<std::string> inseres;
        SQLite::Statement &ins = s.requete("INSERT INTO table_actes (libelle) VALUES (?)");
        for (const json &a : *actes) {
            std::string libelle = texteLibre(a);
            if (!inseres.insert(libelle).second)
                continue;
            ins.reset();
            lier(ins, 1, libelle);
            s.executer(ins, Table::Actes, true);
        }
    }

    // Referrers are matched on their trimmed name within this restore.
    QHash<QString, qint64> correspondants;
    const auto correspondant = [&](const json &devis) -> std::optional<qint64> {
        const std::optional<std::string> nom = texteOpt(devis, "correspondant");
        if (!nom)
            return std::nullopt;
        const QString n = QString::fromStdString(*nom).trimmed();
        if (n.isEmpty())
            return std::nullopt;
        const auto it = correspondants.constFind(n);
        if (it != correspondants.constEnd())
            return it.value();
        SQLite::Statement &ins = s.requete("INSERT INTO table_correspondants (nom) VALUES (?)");
        lier(ins, 1, n);
        s.executer(ins, Table::Correspondants, true);
        const qint64 id = s.db().getLastInsertRowid();
        correspondants.insert(n, id);
        return id;
    };

    SQLite::Statement &insPaiement = s.requete(
        "INSERT INTO table_paiements (devis_id, montant, date_prevue, date_paiement, commentaire) VALUES (?, ?, ?, ?, ?)");
    const auto restaurerPaiements = [&](const json &devis, qint64 devisId) {
        const json *liste_ = liste(devis, "paiements");
        if (!liste_)
            return;
        for (const json &p : *liste_) {
            if (!p.is_object())
                typeIncorrect("paiements", "a list of objects");
            insPaiement.reset();
            lier(insPaiement, 1, devisId);
            lier(insPaiement, 2, entierOpt(p, "montant").value_or(0));
            lier(insPaiement, 3, date(p, "datePrevue"));
            lier(insPaiement, 4, date(p, "datePaiement"));
            lier(insPaiement, 5, texte(p, "commentaire"));
            s.executer(insPaiement, Table::Paiements, true);
        }
    };

    SQLite::Statement &insPatient = s.requete(
        "INSERT INTO table_patients (nom, prenom, date_naissance, provenance) VALUES (?, ?, ?, ?)");
    SQLite::Statement &insDevis = s.requete(
        "INSERT INTO table_devis (patient_id, date_rdv, montant_devis, cout_elements, temps_estime_min, actes, "
        "date_accord, montant_accepte, commentaires, correspondant_id, date_rdv_correspondant, date_rdv_validee) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const json &p : *liste(document, "patients")) {
        if (!p.is_object())
            typeIncorrect("patients", "a list of objects");
        insPatient.reset();
        lier(insPatient, 1, texteLibre(membre(p, "nom")));
        lier(insPatient, 2, texteLibre(membre(p, "prenom")));
        lier(insPatient, 3, date(p, "dateNaissance"));
        const std::optional<std::string> provenance = texteOpt(p, "provenance");
        lier(insPatient, 4, provenance);
        s.executer(insPatient, Table::Patients, true);
        const qint64 patientId = s.db().getLastInsertRowid();

        const json *devis = liste(p, "devis");
        if (!devis)
            continue;
        for (const json &d : *devis) {
            if (!d.is_object())
                typeIncorrect("devis", "a list of objects");
            const std::optional<qint64> correspondantId = correspondant(d);
            insDevis.reset();
            lier(insDevis, 1, patientId);
            lier(insDevis, 2, date(d, "dateRdv"));
            lier(insDevis, 3, entierOpt(d, "montantDevis").value_or(0));
            lier(insDevis, 4, entierOpt(d, "coutElements").value_or(0));
            lier(insDevis, 5, entierOpt(d, "tempsEstimeMin").value_or(0));
            lier(insDevis, 6, texte(d, "actes"));
            lier(insDevis, 7, date(d, "dateAccord"));
            lier(insDevis, 8, entierOpt(d, "montantAccepte"));
            lier(insDevis, 9, texte(d, "commentaires"));
            lier(insDevis, 10, correspondantId);
            lier(insDevis, 11, date(d, "dateRdvCorrespondant"));
            lier(insDevis, 12, booleen(d, "dateRdvValidee"));
            s.executer(insDevis, Table::Devis, true);
            restaurerPaiements(d, s.db().getLastInsertRowid());
        }
    }

    // Expense lines: replaced when the backup carries them, left alone by an older one.
    if (const json *frais = liste(document, "frais")) {
        s.executer(s.requete("DELETE FROM table_frais"), Table::Frais);
        SQLite::Statement &ins = s.requete(
            "INSERT INTO table_frais (annee, mois, categorie, libelle, montant) VALUES (?, ?, ?, ?, ?)");
        for (const json &f : *frais) {
            if (!f.is_object())
                typeIncorrect("frais", "a list of objects");
            const std::optional<qint64> annee = entierOpt(f, "annee");
            const std::optional<qint64> mois = entierOpt(f, "mois");
            if (!annee || *annee < 1 || *annee > 9999)
                typeIncorrect("annee", "a year");
            if (!mois || *mois < 1 || *mois > 12)
                typeIncorrect("mois", "a month from 1 to 12");
            ins.reset();
            lier(ins, 1, *annee);
            lier(ins, 2, *mois);
            lier(ins, 3, texte(f, "categorie"));
            lier(ins, 4, texte(f, "libelle"));
            lier(ins, 5, entierOpt(f, "montant").value_or(0));
            s.executer(ins, Table::Frais, true);
        }
    }
    t.valider();
}

} // namespace sauvegarde

QFuture<void> BaseDeDonnees::restaurerSauvegarde(nlohmann::ordered_json document)
{
    return m_connexion->executer(
        [document = std::move(document)](Session &s) { sauvegarde::restaurer(s, document); });
}
