#pragma once

#include "modeles/tables.h"

#include <QList>
#include <QString>

#include <optional>

class Session;

// The reads, run on the worker: the live queries' and the one-shot reads' results.
namespace requetes {

std::optional<Patient> patient(Session &s, qint64 id);
QList<Devis> devisDuPatient(Session &s, qint64 patientId);
QList<GroupePatient> patientsAvecDevis(Session &s);
QList<LigneDevis> tousLesDevis(Session &s);
QList<DevisAvecPaiements> suiviPaiements(Session &s);
QList<Paiement> paiements(Session &s, qint64 devisId);
// Sorted with comparerActes.
QList<Acte> actesTries(Session &s);
QList<Correspondant> correspondants(Session &s);
QList<Frais> frais(Session &s, int annee, int mois);

QList<Patient> patients(Session &s);
// In table order.
QList<Acte> actes(Session &s);
qint64 compterDevisAvecActe(Session &s, const QString &libelle);

// The three large lists read straight from the tables, as SQL gives them; the functions above build
// them from the records held in memory when the session has them.
namespace sql {
QList<GroupePatient> patientsAvecDevis(Session &s);
QList<LigneDevis> tousLesDevis(Session &s);
QList<DevisAvecPaiements> suiviPaiements(Session &s);
} // namespace sql

} // namespace requetes
