#include "donnees/base_de_donnees.h"
#include "donnees/connexion.h"
#include "donnees/operations.h"
#include "donnees/session.h"
#include "donnees/requetes.h"
#include "donnees/valeurs.h"
#include "services/import_lignes.h"

#include <QHash>

using valeurs::lierTout;

namespace operations {

ResultatImport creerLignesImport(Session &s, const QList<LigneImport> &lignes)
{
    ResultatImport resultat;
    Transaction t(s);
    // Both statements prepared once for the whole batch, and the creation stamps given once rather
    // than worked out by SQLite for every row.
    SQLite::Statement &patient = s.requete(
        "INSERT INTO table_patients (nom, prenom, date_naissance, provenance, cree_le, modifie_le) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    SQLite::Statement &devis = s.requete(
        "INSERT INTO table_devis (patient_id, date_rdv, montant_devis, cout_elements, temps_estime_min, actes, "
        "date_accord, montant_accepte, commentaires, cree_le, modifie_le) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const qint64 maintenant = valeurs::maintenant();
    // The same dates come back row after row, and each conversion of a local time asks the
    // system's zone: each one is converted once.
    QHash<qint64, qint64> secondesLocales;
    const auto secondes = [&secondesLocales](const std::optional<QDateTime> &d) -> std::optional<qint64> {
        if (!d)
            return std::nullopt;
        if (d->timeSpec() != Qt::LocalTime || !d->isValid())
            return valeurs::secondes(*d);
        const qint64 cle = d->date().toJulianDay() * 86'400'000 + d->time().msecsSinceStartOfDay();
        auto it = secondesLocales.constFind(cle);
        if (it == secondesLocales.constEnd())
            it = secondesLocales.insert(cle, valeurs::secondes(*d));
        return *it;
    };
    for (const LigneImport &l : lignes) {
        const QString nom = l.nom.trimmed();
        const QString prenom = l.prenom.trimmed();
        if (nom.isEmpty() && prenom.isEmpty())
            continue;
        // Every row is a new patient: duplicates were settled before the import.
        patient.tryReset();
        lierTout(patient, nom, prenom, secondes(l.dateNaissance), l.provenance, maintenant, maintenant);
        s.executer(patient, Table::Patients, true);
        const qint64 patientId = s.db().getLastInsertRowid();
        ++resultat.patients;
        if (!l.aDevis)
            continue;
        devis.tryReset();
        lierTout(devis, patientId, secondes(l.dateRdv), l.montantDevis, l.coutElements, l.tempsEstimeMin, l.actes,
                 secondes(l.dateAccord), l.montantAccepte, l.commentaires, maintenant, maintenant);
        s.executer(devis, Table::Devis, true);
        ++resultat.devis;
    }
    t.valider();
    return resultat;
}

void viderBase(Session &s)
{
    Transaction t(s);
    s.executer(s.requete("DELETE FROM table_devis"), Table::Devis);
    s.executer(s.requete("DELETE FROM table_patients"), Table::Patients);
    s.executer(s.requete("DELETE FROM table_correspondants"), Table::Correspondants);
    t.valider();
}

} // namespace operations

QFuture<ResultatImport> BaseDeDonnees::creerLignesImport(const QList<LigneImport> &lignes)
{
    return m_connexion->executer([lignes](Session &s) { return operations::creerLignesImport(s, lignes); });
}

QFuture<QSet<QString>> BaseDeDonnees::signaturesImport()
{
    return m_connexion->executer([](Session &s) { return signaturesStockees(requetes::patientsAvecDevis(s)); });
}

QFuture<void> BaseDeDonnees::viderBase()
{
    return m_connexion->executer([](Session &s) { operations::viderBase(s); });
}
