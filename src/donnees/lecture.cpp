/*
 * Builds the comma-separated column lists used in each table's SELECT, and turns the current row
 * of a statement into a record. Each reader starts at a given column index and reads the following
 * columns in order. A list and its reader must name the columns in the same order: patient reads
 * id at debut, nom at debut+1, and so on up to modifie_le at debut+6, as colonnesPatient lists
 * them. The caller passes one CacheDates to every date read, and nullable columns go through the
 * Opt readers.
 */
#include "donnees/lecture.h"

#include <initializer_list>

using namespace valeurs;

namespace lecture {

namespace {

// Joins the names with ", " and prefixes each with "alias." when alias is non-null and non-empty;
// a null or empty alias gives bare names. Example: alias "d" with {"id", "nom"} gives "d.id,
// d.nom".
std::string colonnes(const char *alias, std::initializer_list<const char *> noms)
{
    std::string r;
    for (const char *nom : noms) {
        // The separator goes before every name but the first, so the list has no trailing comma.
        if (!r.empty())
            r += ", ";
        if (alias && *alias) {
            r += alias;
            r += '.';
        }
        r += nom;
    }
    return r;
}

} // namespace

std::string colonnesPatient(const char *alias)
{
    return colonnes(alias, {"id", "nom", "prenom", "date_naissance", "provenance", "cree_le", "modifie_le"});
}

std::string colonnesDevis(const char *alias)
{
    return colonnes(alias, {"id", "patient_id", "date_rdv", "montant_devis", "cout_elements", "temps_estime_min",
                            "actes", "correspondant_id", "date_rdv_correspondant", "date_rdv_validee", "date_accord",
                            "montant_accepte", "commentaires", "cree_le", "modifie_le"});
}

std::string colonnesPaiement(const char *alias)
{
    return colonnes(alias, {"id", "devis_id", "montant", "date_prevue", "date_paiement", "commentaire", "cree_le"});
}

std::string colonnesFrais(const char *alias)
{
    return colonnes(alias, {"id", "annee", "mois", "categorie", "libelle", "montant", "cree_le"});
}

std::string colonnesCorrespondant(const char *alias)
{
    return colonnes(alias, {"id", "nom", "cree_le"});
}

Patient patient(SQLite::Statement &r, int i, CacheDates &dates)
{
    Patient p;
    p.id = entier(r, i);
    p.nom = texte(r, i + 1);
    p.prenom = texte(r, i + 2);
    // Columns debut+3 and debut+4 may be NULL, while cree_le and modifie_le are read as required
    // dates.
    p.dateNaissance = dateOpt(r, i + 3, dates);
    p.provenance = texteOpt(r, i + 4);
    p.creeLe = date(r, i + 5, dates);
    p.modifieLe = date(r, i + 6, dates);
    return p;
}

Devis devis(SQLite::Statement &r, int i, CacheDates &dates)
{
    Devis d;
    d.id = entier(r, i);
    d.patientId = entier(r, i + 1);
    d.dateRdv = dateOpt(r, i + 2, dates);
    d.montantDevis = entier(r, i + 3);
    d.coutElements = entier(r, i + 4);
    d.tempsEstimeMin = entier(r, i + 5);
    d.actes = texte(r, i + 6);
    d.correspondantId = entierOpt(r, i + 7);
    d.dateRdvCorrespondant = dateOpt(r, i + 8, dates);
    // date_rdv_validee is stored as an integer, and any non-zero value reads as true.
    d.dateRdvValidee = entier(r, i + 9) != 0;
    d.dateAccord = dateOpt(r, i + 10, dates);
    d.montantAccepte = entierOpt(r, i + 11);
    d.commentaires = texte(r, i + 12);
    d.creeLe = date(r, i + 13, dates);
    d.modifieLe = date(r, i + 14, dates);
    return d;
}

Paiement paiement(SQLite::Statement &r, int i, CacheDates &dates)
{
    Paiement p;
    p.id = entier(r, i);
    p.devisId = entier(r, i + 1);
    p.montant = entier(r, i + 2);
    p.datePrevue = dateOpt(r, i + 3, dates);
    p.datePaiement = dateOpt(r, i + 4, dates);
    p.commentaire = texte(r, i + 5);
    p.creeLe = date(r, i + 6, dates);
    return p;
}

Frais frais(SQLite::Statement &r, int i, CacheDates &dates)
{
    Frais f;
    f.id = entier(r, i);
    // annee and mois are read as 64-bit integers and narrowed to int.
    f.annee = static_cast<int>(entier(r, i + 1));
    f.mois = static_cast<int>(entier(r, i + 2));
    f.categorie = texte(r, i + 3);
    f.libelle = texte(r, i + 4);
    f.montant = entier(r, i + 5);
    f.creeLe = date(r, i + 6, dates);
    return f;
}

Correspondant correspondant(SQLite::Statement &r, int i, CacheDates &dates)
{
    // The braced order must match the Correspondant fields: id, nom, cree_le.
    return {entier(r, i), texte(r, i + 1), date(r, i + 2, dates)};
}

Acte acte(SQLite::Statement &r, int i)
{
    // Takes no date cache and reads two columns, id then libelle.
    return {entier(r, i), texte(r, i + 1)};
}

} // namespace lecture
