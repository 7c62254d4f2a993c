/*
 * Restores a backup document into the database inside one savepoint. restaurer checks the header,
 * then a Restauration empties the tables on first use and re-inserts acts, patients with their
 * quotes and payments, and expense lines. The readers in the anonymous namespace treat an absent
 * member and a null one alike, and throw ErreurBase on a wrong type. Such a throw unwinds the
 * Transaction member, which rolls back every delete and insert already done. Texts over their
 * limit are cut and counted in the result, and act labels and correspondent names already written
 * are remembered so each is inserted once.
 */
#include "donnees/sauvegarde.h"

#include "donnees/base_de_donnees.h"
#include "donnees/connexion.h"
#include "donnees/operations.h"
#include "donnees/restauration.h"
#include "donnees/session.h"
#include "donnees/valeurs.h"
#include "modeles/limites.h"

#include <cmath>
#include <limits>

using json = nlohmann::ordered_json;
using valeurs::lier;

namespace sauvegarde {

namespace {

// Names the key and the expected kind in the message; being noreturn, it lets readers such as
// entierOpt end on this call without a return.
[[noreturn]] void typeIncorrect(const char *cle, const char *attendu)
{
    throw ErreurBase(std::string("backup: \"") + cle + "\" must be " + attendu);
}

// The member `cle`, or null when absent.
const json &membre(const json &objet, const char *cle)
{
    // A static null, so the returned reference stays valid after the call when the key is missing.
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
    // A present value that is not a list is an error, not an empty list.
    if (!v.is_array())
        typeIncorrect(cle, "a list");
    return &v;
}

// A scalar as text: a string as it is, a number or a boolean in its JSON form. A list or an object
// is refused rather than written out: its nesting could be as deep as the file is long.
std::string texteLibre(const json &v, const char *cle)
{
    if (v.is_null())
        return {};
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_structured())
        typeIncorrect(cle, "a text");
    // A number or boolean keeps its JSON spelling: 12 becomes "12" and true becomes "true".
    return v.dump();
}

// Unlike texteLibre, a number is refused here; absent or null gives an empty text.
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
    // The parser keeps non-negative integers as unsigned, so this branch takes the negative ones
    // and the next checks the others against the signed range, refusing 9223372036854775808.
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
        // Written as a negated range so that NaN fails too; the upper bound is exclusive because
        // 2^63 is not a qint64, while -3.7 truncates to -3 and passes.
        if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
            typeIncorrect(cle, "a whole number within range");
        return static_cast<qint64>(t);
    }
    typeIncorrect(cle, "a number");
}

// Parsed from ISO 8601; none when absent, null or not a date.
std::optional<qint64> date(const json &objet, const char *cle)
{
    // A value of the wrong type still throws through texteOpt, but a text that does not parse as a
    // date quietly gives none.
    const std::optional<std::string> t = texteOpt(objet, cle);
    if (!t)
        return std::nullopt;
    const std::optional<QDateTime> d = dateDepuisTexte(*t);
    if (!d)
        return std::nullopt;
    return valeurs::secondes(*d);
}

// Absent or null reads as false.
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
    // The text is read as ISO 8601 with milliseconds, and a valid result is moved to local time.
    const QDateTime d = QDateTime::fromString(QString::fromStdString(texte), Qt::ISODateWithMs);
    if (!d.isValid())
        return std::nullopt;
    return d.toLocalTime();
}

void verifierEntete(const json &document)
{
    if (!document.is_object())
        throw ErreurBase("backup: the document is not an object");
    const json &app = membre(document, "app");
    if (!app.is_string() || app.get<std::string>() != kApplication)
        throw ErreurBase("backup: not a backup of this program");
    const json &version = membre(document, "version");
    // Compared as a double, so 10 and 10.0 are the same version.
    if (!version.is_number() || version.get<double>() != kVersion)
        throw ErreurBase("backup: unknown version");
    // Required here so restaurer can walk the patient list without a null check.
    if (!membre(document, "patients").is_array())
        throw ErreurBase("backup: no patient list");
}

// The savepoint opens at construction, before any table is emptied.
Restauration::Restauration(Session &s) : m_s(s), m_transaction(s) {}

void Restauration::commencer()
{
    // Each entry point calls this, so the deletes run once, before the first insert.
    if (m_commence)
        return;
    m_commence = true;
    // Payments belong to the quotes replaced here: none may outlive them.
    m_s.executer(m_s.requete("DELETE FROM table_paiements"), Table::Paiements);
    m_s.executer(m_s.requete("DELETE FROM table_devis"), Table::Devis);
    m_s.executer(m_s.requete("DELETE FROM table_patients"), Table::Patients);
    // The expense table is not emptied here: commencerFrais does that only when the backup carries
    // expense lines.
    m_s.executer(m_s.requete("DELETE FROM table_actes"), Table::Actes);
    m_s.executer(m_s.requete("DELETE FROM table_correspondants"), Table::Correspondants);
}

std::string Restauration::borne(std::string texte, int max)
{
    // limites::couper cuts the text in place and returns true when it had to.
    if (limites::couper(texte, max))
        ++m_resultat.textesCoupes;
    return texte;
}

std::optional<std::string> Restauration::borne(std::optional<std::string> texte, int max)
{
    if (texte)
        *texte = borne(std::move(*texte), max);
    return texte;
}

void Restauration::acte(const json &a)
{
    commencer();
    std::string libelle = borne(texteLibre(a, "actes"), limites::kLibelleActe);
    // Labels equal after cutting are inserted once, which keeps the UNIQUE constraint on libelle
    // from failing the whole restore.
    if (!m_actes.insert(libelle).second)
        return;
    SQLite::Statement &ins = m_s.requete("INSERT INTO table_actes (libelle) VALUES (?)");
    lier(ins, 1, libelle);
    m_s.executer(ins, Table::Actes, true);
}

std::optional<qint64> Restauration::correspondant(const json &devis)
{
    const std::optional<std::string> nom = texteOpt(devis, "correspondant");
    if (!nom)
        return std::nullopt;
    // Spaces around the name are dropped, so " X " and "X" share one row; a blank name means no
    // correspondent.
    QString n = QString::fromStdString(*nom).trimmed();
    if (n.isEmpty())
        return std::nullopt;
    if (limites::couper(n, limites::kNom))
        ++m_resultat.textesCoupes;
    const auto it = m_correspondants.constFind(n);
    if (it != m_correspondants.constEnd())
        return it.value();
    SQLite::Statement &ins = m_s.requete("INSERT INTO table_correspondants (nom) VALUES (?)");
    lier(ins, 1, n);
    m_s.executer(ins, Table::Correspondants, true);
    // Read right after the insert, before any other statement changes the last rowid.
    const qint64 id = m_s.db().getLastInsertRowid();
    m_correspondants.insert(n, id);
    return id;
}

void Restauration::paiements(const json &devis, qint64 devisId)
{
    const json *liste_ = liste(devis, "paiements");
    if (!liste_)
        return;
    SQLite::Statement &ins = m_s.requete(
        "INSERT INTO table_paiements (devis_id, montant, date_prevue, date_paiement, commentaire) VALUES (?, ?, ?, ?, ?)");
    for (const json &p : *liste_) {
        if (!p.is_object())
            typeIncorrect("paiements", "a list of objects");
        // The statement is reused for each payment, and all five parameters are bound again.
        ins.reset();
        lier(ins, 1, devisId);
        // A missing amount becomes 0, the column's default.
        lier(ins, 2, entierOpt(p, "montant").value_or(0));
        lier(ins, 3, date(p, "datePrevue"));
        lier(ins, 4, date(p, "datePaiement"));
        lier(ins, 5, borne(texte(p, "commentaire"), limites::kCommentaire));
        m_s.executer(ins, Table::Paiements, true);
    }
}

void Restauration::patient(const json &p)
{
    commencer();
    if (!p.is_object())
        typeIncorrect("patients", "a list of objects");
    SQLite::Statement &insPatient = m_s.requete(
        "INSERT INTO table_patients (nom, prenom, date_naissance, provenance) VALUES (?, ?, ?, ?)");
    lier(insPatient, 1, borne(texteLibre(membre(p, "nom"), "nom"), limites::kNom));
    lier(insPatient, 2, borne(texteLibre(membre(p, "prenom"), "prenom"), limites::kNom));
    lier(insPatient, 3, date(p, "dateNaissance"));
    lier(insPatient, 4, borne(texteOpt(p, "provenance"), limites::kCode));
    m_s.executer(insPatient, Table::Patients, true);
    // Taken before the quotes are inserted, since each of them changes the last rowid.
    const qint64 patientId = m_s.db().getLastInsertRowid();

    const json *devis = liste(p, "devis");
    if (!devis)
        return;
    for (const json &d : *devis) {
        if (!d.is_object())
            typeIncorrect("devis", "a list of objects");
        // Resolved before the quote insert, so the rowid read for its payments is still the
        // quote's own.
        const std::optional<qint64> correspondantId = correspondant(d);
        SQLite::Statement &insDevis = m_s.requete(
            "INSERT INTO table_devis (patient_id, date_rdv, montant_devis, cout_elements, temps_estime_min, actes, "
            "date_accord, montant_accepte, commentaires, correspondant_id, date_rdv_correspondant, date_rdv_validee) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        lier(insDevis, 1, patientId);
        lier(insDevis, 2, date(d, "dateRdv"));
        lier(insDevis, 3, entierOpt(d, "montantDevis").value_or(0));
        lier(insDevis, 4, entierOpt(d, "coutElements").value_or(0));
        lier(insDevis, 5, entierOpt(d, "tempsEstimeMin").value_or(0));
        lier(insDevis, 6, borne(texte(d, "actes"), limites::kActes));
        lier(insDevis, 7, date(d, "dateAccord"));
        // Left NULL when absent, unlike the other amounts.
        lier(insDevis, 8, entierOpt(d, "montantAccepte"));
        lier(insDevis, 9, borne(texte(d, "commentaires"), limites::kCommentaire));
        lier(insDevis, 10, correspondantId);
        lier(insDevis, 11, date(d, "dateRdvCorrespondant"));
        // Bound as 0 or 1, the only values the column's CHECK allows.
        lier(insDevis, 12, booleen(d, "dateRdvValidee"));
        m_s.executer(insDevis, Table::Devis, true);
        paiements(d, m_s.db().getLastInsertRowid());
    }
}

void Restauration::commencerFrais()
{
    commencer();
    if (m_fraisVides)
        return;
    m_fraisVides = true;
    m_s.executer(m_s.requete("DELETE FROM table_frais"), Table::Frais);
}

void Restauration::frais(const json &f)
{
    // Empties the expense table on the first line only.
    commencerFrais();
    if (!f.is_object())
        typeIncorrect("frais", "a list of objects");
    const std::optional<qint64> annee = entierOpt(f, "annee");
    const std::optional<qint64> mois = entierOpt(f, "mois");
    // A year outside 1 to 9999 or a month such as 13 throws and so cancels the whole restore.
    if (!annee || *annee < 1 || *annee > 9999)
        typeIncorrect("annee", "a year");
    if (!mois || *mois < 1 || *mois > 12)
        typeIncorrect("mois", "a month from 1 to 12");
    SQLite::Statement &ins =
        m_s.requete("INSERT INTO table_frais (annee, mois, categorie, libelle, montant) VALUES (?, ?, ?, ?, ?)");
    lier(ins, 1, *annee);
    lier(ins, 2, *mois);
    lier(ins, 3, borne(texte(f, "categorie"), limites::kCode));
    lier(ins, 4, borne(texte(f, "libelle"), limites::kLibelleFrais));
    lier(ins, 5, entierOpt(f, "montant").value_or(0));
    m_s.executer(ins, Table::Frais, true);
}

ResultatRestauration Restauration::valider()
{
    // Called again so that a backup with no lists still replaces the tables before the savepoint
    // is released.
    commencer();
    m_transaction.valider();
    return m_resultat;
}

ResultatRestauration restaurer(Session &s, const json &document)
{
    verifierEntete(document);
    Restauration r(s);
    r.commencer();
    if (const json *actes = liste(document, "actes")) {
        for (const json &a : *actes)
            r.acte(a);
    }
    // Never null here: verifierEntete has checked that the list exists.
    for (const json &p : *liste(document, "patients"))
        r.patient(p);
    // Expense lines: replaced when the backup carries them, left alone by an older one.
    if (const json *frais = liste(document, "frais")) {
        // An empty expense list still empties the table.
        r.commencerFrais();
        for (const json &f : *frais)
            r.frais(f);
    }
    return r.valider();
}

} // namespace sauvegarde

QFuture<ResultatRestauration> BaseDeDonnees::restaurerSauvegarde(nlohmann::ordered_json document)
{
    // The document is moved into the job so it lives as long as the restore.
    return m_connexion->executer(
        [document = std::move(document)](Session &s) { return sauvegarde::restaurer(s, document); });
}

QFuture<ResultatRestauration> BaseDeDonnees::restaurerFichierSauvegarde(const QString &chemin)
{
    return m_connexion->executer([chemin](Session &s) { return sauvegarde::restaurerFichier(s, chemin); });
}
