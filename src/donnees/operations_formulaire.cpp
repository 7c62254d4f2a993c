/*
 * Saves the quote form as one worker job. It creates the patient or updates an existing one's
 * provenance, may create a referrer, then creates or updates the quote, and returns the ids it
 * used.
 */
#include "donnees/base_de_donnees.h"
#include "donnees/connexion.h"
#include "donnees/operations.h"
#include "donnees/session.h"
#include "donnees/valeurs.h"

namespace {

bool patientExiste(Session &s, qint64 id)
{
    SQLite::Statement &r = s.requete("SELECT 1 FROM table_patients WHERE id = ?");
    valeurs::lier(r, 1, id);
    const bool trouve = r.executeStep();
    // Reset so the cached statement is not left on a row for its next use.
    r.reset();
    return trouve;
}

DevisEnregistre enregistrerFormulaireDevis(Session &s, const EnregistrementDevis &e)
{
    // One transaction: a failure at any step leaves neither a lone patient nor a lone referrer.
    Transaction t(s);
    DevisEnregistre resultat;
    if (e.nouveauPatient) {
        resultat.patientId = operations::creerPatient(s, e.nouveauPatient->nom, e.nouveauPatient->prenom,
                                                      e.nouveauPatient->dateNaissance, e.provenance);
    } else {
        // A quote for a patient deleted meanwhile would be an orphan, removed at the next open.
        if (!patientExiste(s, e.patientId))
            throw ErreurBase("table_patients: the patient no longer exists");
        operations::majProvenancePatient(s, e.patientId, e.provenance);
        resultat.patientId = e.patientId;
    }

    TableDevisCompanion devis = e.devis;
    // The patient id from the first step overrides any patient id in the form's row.
    devis.patientId = resultat.patientId;
    if (e.nouveauCorrespondant)
        devis.correspondantId = std::optional<qint64>(operations::creerCorrespondant(s, *e.nouveauCorrespondant));
    if (devis.correspondantId)
        resultat.correspondantId = *devis.correspondantId;

    // With devisId the quote is updated, otherwise it is created. In both cases resultat.devisId
    // names the quote that was saved.
    if (e.devisId) {
        operations::majDevis(s, *e.devisId, devis);
        resultat.devisId = *e.devisId;
    } else {
        resultat.devisId = operations::creerDevis(s, devis);
    }
    t.valider();
    return resultat;
}

} // namespace

QFuture<DevisEnregistre> BaseDeDonnees::enregistrerFormulaireDevis(const EnregistrementDevis &enregistrement)
{
    return m_connexion->executer(
        [enregistrement](Session &s) { return ::enregistrerFormulaireDevis(s, enregistrement); });
}
