#pragma once

#include "donnees/sauvegarde.h"
#include "donnees/session.h"
#include "donnees/valeurs.h"

#include <QHash>

#include <optional>
#include <vector>

#include <SQLiteCpp/Statement.h>

#include <string>
#include <string_view>

// The backup's content in one place: which rows, in which order, under which names. The walk feeds
// an emitter that builds either the document (sauvegarde::exporter) or the file's text
// (sauvegarde::exporterTexte), so the two cannot drift apart.
namespace sauvegarde::interne {

// A text column's bytes as stored, valid until the statement moves on.
inline std::string_view texteBrut(SQLite::Statement &r, int col)
{
    const SQLite::Column c = r.getColumn(col);
    const char *texte = c.getText("");
    return std::string_view(texte, static_cast<std::size_t>(c.getBytes()));
}

// Writes the ISO 8601 text of a local date-time (23 characters, no terminating zero) and returns
// its length; years outside 0 to 9999 are written by Qt.
std::size_t ecrireDate(const QDateTime &date, char *tampon);

// The ISO text of a date column: false for NULL. The conversions to local time are kept per run.
class TextesDates
{
public:
    // Appends the text, unquoted, to `sortie`.
    bool ajouter(SQLite::Statement &r, int col, std::string &sortie);
    bool ajouter(std::optional<qint64> secondes, std::string &sortie);

private:
    valeurs::CacheDates m_dates;
};

// An emitter receives, in document order:
//   debutObjet(membres) … finObjet(), debutListe() … finListe(), cle(nom) before each member,
//   and the values texte(utf8), date(iso), entier(n), booleen(b), nul().
// One that also has prevoirDevis(n) is told how many quotes will follow before the first patient.
template <typename Emetteur>
void parcourir(Session &s, Emetteur &e)
{
    QHash<qint64, std::string> correspondants;
    {
        SQLite::Statement &r = s.requete("SELECT id, nom FROM table_correspondants");
        while (r.executeStep())
            correspondants.insert(valeurs::entier(r, 0), std::string(texteBrut(r, 1)));
    }

    TextesDates dates;
    std::string date;
    const auto dateOuNul = [&](SQLite::Statement &r, int col) {
        date.clear();
        if (dates.ajouter(r, col, date))
            e.date(date);
        else
            e.nul();
    };
    const auto secondesOuNul = [&](std::optional<qint64> secondes) {
        date.clear();
        if (dates.ajouter(secondes, date))
            e.date(date);
        else
            e.nul();
    };
    const auto texteOuNul = [&](SQLite::Statement &r, int col) {
        if (valeurs::estNul(r, col))
            e.nul();
        else
            e.texte(texteBrut(r, col));
    };

    // Payments by quote id, each quote's in table order; read before the walk, which goes by patient.
    struct Paiement
    {
        qint64 montant = 0;
        std::optional<qint64> datePrevue;
        std::optional<qint64> datePaiement;
        std::string commentaire;
    };
    QHash<qint64, std::vector<Paiement>> paiements;
    {
        SQLite::Statement &r = s.requete(
            "SELECT devis_id, montant, date_prevue, date_paiement, commentaire FROM table_paiements ORDER BY id");
        while (r.executeStep())
            paiements[valeurs::entier(r, 0)].push_back({valeurs::entier(r, 1), valeurs::entierOpt(r, 2),
                                                         valeurs::entierOpt(r, 3), std::string(texteBrut(r, 4))});
    }

    e.debutObjet(5);
    e.cle("app");
    e.texte(kApplication);
    e.cle("version");
    e.entier(kVersion);
    e.cle("actes");
    e.debutListe();
    {
        SQLite::Statement &r = s.requete("SELECT libelle FROM table_actes ORDER BY id");
        while (r.executeStep())
            e.texte(texteBrut(r, 0));
    }
    e.finListe();

    if constexpr (requires { e.prevoirDevis(qint64()); }) {
        SQLite::Statement &r = s.requete("SELECT COUNT(*) FROM table_devis");
        e.prevoirDevis(r.executeStep() ? valeurs::entier(r, 0) : 0);
    }

    // Patients in table order, each followed by its quotes in table order: both reads walk the same
    // order of patient ids, so each patient's quotes come right after it.
    e.cle("patients");
    e.debutListe();
    SQLite::Statement &patients =
        s.requete("SELECT id, nom, prenom, date_naissance, provenance FROM table_patients ORDER BY id");
    SQLite::Statement &r = s.requete(
        "SELECT patient_id, date_rdv, montant_devis, cout_elements, temps_estime_min, actes, date_accord, "
        "montant_accepte, commentaires, correspondant_id, date_rdv_correspondant, date_rdv_validee, id "
        "FROM table_devis ORDER BY patient_id, id");
    bool resteDevis = r.executeStep();
    while (patients.executeStep()) {
        const qint64 id = valeurs::entier(patients, 0);
        e.debutObjet(5);
        e.cle("nom");
        e.texte(texteBrut(patients, 1));
        e.cle("prenom");
        e.texte(texteBrut(patients, 2));
        e.cle("dateNaissance");
        dateOuNul(patients, 3);
        e.cle("provenance");
        texteOuNul(patients, 4);
        e.cle("devis");
        e.debutListe();

        // Quotes of patients that no longer exist are passed over.
        while (resteDevis && valeurs::entier(r, 0) < id)
            resteDevis = r.executeStep();
        for (; resteDevis && valeurs::entier(r, 0) == id; resteDevis = r.executeStep()) {
            e.debutObjet(11);
            e.cle("dateRdv");
            dateOuNul(r, 1);
            e.cle("montantDevis");
            e.entier(valeurs::entier(r, 2));
            e.cle("coutElements");
            e.entier(valeurs::entier(r, 3));
            e.cle("tempsEstimeMin");
            e.entier(valeurs::entier(r, 4));
            e.cle("actes");
            e.texte(texteBrut(r, 5));
            e.cle("dateAccord");
            dateOuNul(r, 6);
            e.cle("montantAccepte");
            if (valeurs::estNul(r, 7))
                e.nul();
            else
                e.entier(valeurs::entier(r, 7));
            e.cle("commentaires");
            e.texte(texteBrut(r, 8));
            e.cle("correspondant");
            const auto nom = valeurs::estNul(r, 9) ? correspondants.constEnd()
                                                   : correspondants.constFind(valeurs::entier(r, 9));
            if (nom == correspondants.constEnd())
                e.nul();
            else
                e.texte(nom.value());
            e.cle("dateRdvCorrespondant");
            dateOuNul(r, 10);
            e.cle("dateRdvValidee");
            e.booleen(valeurs::entier(r, 11) != 0);
            // Only quotes with payments carry the list: files without any stay as they were.
            const auto sesPaiements = paiements.constFind(valeurs::entier(r, 12));
            if (sesPaiements != paiements.constEnd()) {
                e.cle("paiements");
                e.debutListe();
                for (const Paiement &paiement : sesPaiements.value()) {
                    e.debutObjet(4);
                    e.cle("montant");
                    e.entier(paiement.montant);
                    e.cle("datePrevue");
                    secondesOuNul(paiement.datePrevue);
                    e.cle("datePaiement");
                    secondesOuNul(paiement.datePaiement);
                    e.cle("commentaire");
                    e.texte(paiement.commentaire);
                    e.finObjet();
                }
                e.finListe();
            }
            e.finObjet();
        }
        e.finListe();
        e.finObjet();
    }
    e.finListe();

    e.cle("frais");
    e.debutListe();
    {
        SQLite::Statement &f =
            s.requete("SELECT annee, mois, categorie, libelle, montant FROM table_frais ORDER BY id");
        while (f.executeStep()) {
            e.debutObjet(5);
            e.cle("annee");
            e.entier(valeurs::entier(f, 0));
            e.cle("mois");
            e.entier(valeurs::entier(f, 1));
            e.cle("categorie");
            e.texte(texteBrut(f, 2));
            e.cle("libelle");
            e.texte(texteBrut(f, 3));
            e.cle("montant");
            e.entier(valeurs::entier(f, 4));
            e.finObjet();
        }
    }
    e.finListe();
    e.finObjet();
}

} // namespace sauvegarde::interne
