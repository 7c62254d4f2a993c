/*
 * Gives the views their reads from the database. Each observer method registers a live query with
 * the connection and returns the Abonnement for it. The query is registered under a key, the
 * tables it depends on and a function to run on a Session. The lister and compter methods instead
 * run one query once through executer and return a QFuture, with no later updates. Arguments are
 * captured by value in the lambdas because the function runs later on a Session, not in the
 * caller's frame.
 */
#include "donnees/base_de_donnees.h"
#include "donnees/connexion.h"
#include "donnees/requetes.h"

#include <string>

// Each live query names the tables it reads. Subscribers of the same query and arguments share
// one run per change: several views follow the full quote list at once.

Abonnement BaseDeDonnees::observerPatient(qint64 id, std::function<void(const std::optional<Patient> &)> rappel)
{
    // The key carries the id, so views of patient 42 share the key "patient:42" while patient 43
    // gets "patient:43"; the id must appear in the key or different patients would share one
    // result.
    return m_connexion->observer<std::optional<Patient>>(
        this, "patient:" + std::to_string(id), Table::Patients, [id](Session &s) { return requetes::patient(s, id); },
        std::move(rappel));
}

Abonnement BaseDeDonnees::observerDevisDuPatient(qint64 patientId, std::function<void(const QList<Devis> &)> rappel)
{
    // Keyed by patient id like observerPatient, so only views of the same patient's quotes share a
    // run.
    return m_connexion->observer<QList<Devis>>(
        this, "devisDuPatient:" + std::to_string(patientId), Table::Devis,
        [patientId](Session &s) { return requetes::devisDuPatient(s, patientId); }, std::move(rappel));
}

Abonnement BaseDeDonnees::observerPatientsAvecDevis(std::function<void(const QList<GroupePatient> &)> rappel)
{
    // With no argument the key is fixed and the query function is passed directly, as it takes
    // only the Session.
    return m_connexion->observer<QList<GroupePatient>>(this, "patientsAvecDevis", Table::Patients | Table::Devis,
                                                       requetes::patientsAvecDevis, std::move(rappel));
}

Abonnement BaseDeDonnees::observerTousLesDevis(std::function<void(const QList<LigneDevis> &)> rappel)
{
    return m_connexion->observer<QList<LigneDevis>>(this, "tousLesDevis", Table::Devis | Table::Patients,
                                                    requetes::tousLesDevis, std::move(rappel));
}

Abonnement BaseDeDonnees::observerSuiviPaiements(std::function<void(const QList<DevisAvecPaiements> &)> rappel)
{
    // Three tables are combined with |, so a change to any of payments, quotes or patients
    // concerns this query.
    return m_connexion->observer<QList<DevisAvecPaiements>>(this, "suiviPaiements",
                                                            Table::Devis | Table::Patients | Table::Paiements,
                                                            requetes::suiviPaiements, std::move(rappel));
}

Abonnement BaseDeDonnees::observerPaiements(qint64 devisId, std::function<void(const QList<Paiement> &)> rappel)
{
    return m_connexion->observer<QList<Paiement>>(
        this, "paiements:" + std::to_string(devisId), Table::Paiements,
        [devisId](Session &s) { return requetes::paiements(s, devisId); }, std::move(rappel));
}

Abonnement BaseDeDonnees::observerActes(std::function<void(const QList<Acte> &)> rappel)
{
    // The live list uses requetes::actesTries, a different function from the requetes::actes that
    // listerActes runs once.
    return m_connexion->observer<QList<Acte>>(this, "actes", Table::Actes, requetes::actesTries, std::move(rappel));
}

Abonnement BaseDeDonnees::observerCorrespondants(std::function<void(const QList<Correspondant> &)> rappel)
{
    return m_connexion->observer<QList<Correspondant>>(this, "correspondants", Table::Correspondants,
                                                       requetes::correspondants, std::move(rappel));
}

Abonnement BaseDeDonnees::observerFrais(int annee, int mois, std::function<void(const QList<Frais> &)> rappel)
{
    // Year and month are joined by a dash and neither is padded, so month 3 gives "...-3" and each
    // year-month pair has its own key.
    return m_connexion->observer<QList<Frais>>(
        this, "frais:" + std::to_string(annee) + "-" + std::to_string(mois), Table::Frais,
        [annee, mois](Session &s) { return requetes::frais(s, annee, mois); }, std::move(rappel));
}

QFuture<QList<Patient>> BaseDeDonnees::listerPatients()
{
    // A one-shot read: the future yields the list once and nothing is re-run when patients change.
    return m_connexion->executer([](Session &s) { return requetes::patients(s); });
}

QFuture<QList<Correspondant>> BaseDeDonnees::listerCorrespondants()
{
    return m_connexion->executer([](Session &s) { return requetes::correspondants(s); });
}

QFuture<QList<Acte>> BaseDeDonnees::listerActes()
{
    return m_connexion->executer([](Session &s) { return requetes::actes(s); });
}

QFuture<qint64> BaseDeDonnees::compterDevisAvecActe(const QString &libelle)
{
    // [libelle] copies the string into the closure, so the caller's QString need not outlive the
    // call.
    return m_connexion->executer([libelle](Session &s) { return requetes::compterDevisAvecActe(s, libelle); });
}
