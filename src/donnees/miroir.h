#pragma once

#include "donnees/schema.h"
#include "modeles/tables.h"

#include <QByteArray>
#include <QList>

#include <map>
#include <unordered_map>
#include <vector>

class Session;
namespace valeurs { class CacheDates; }

// The patients, quotes and payments as records, held on the worker and kept in step with the file
// row by row: SQLite reports every row a job writes, and those rows alone are read again once the
// job is over. The large live queries are then rebuilt from memory instead of reading and
// converting 100 000 rows after each write. Each table is read in full the first time it is needed,
// and again whenever rows may have changed without being reported.
class Miroir
{
public:
    // Called by SQLite for each row written (inserted, updated or deleted).
    void noterLigne(Table table, qint64 id);
    // Rows may have changed without being reported: the tables are read again when next needed.
    void invalider();
    // At the end of a job: reads again the rows written, in the tables already held.
    void synchroniser(Session &s);

    // Whether these tables are held; a query finding them missing asks for them, and the worker reads
    // them after the job, so that the first result does not wait for them.
    bool charge(Tables tables) const;
    void demander(Tables tables);
    bool chargementDemande() const { return bool(m_demandees); }
    void chargerDemandees(Session &s);

    // Each table, read first if needed. Quotes by id, and grouped by patient id; payments grouped by
    // quote id; each group in id order. A group is shared with the results that hold it.
    const std::unordered_map<qint64, Partage<Patient>> &patients(Session &s);
    const std::map<qint64, Partage<Devis>> &devis(Session &s);
    const std::unordered_map<qint64, QList<Partage<Devis>>> &devisParPatient(Session &s);
    const std::unordered_map<qint64, QList<Paiement>> &paiementsParDevis(Session &s);
    // Patient ids by nom, prenom (SQLite's text order: bytes of the UTF-8 form), then id.
    const QList<qint64> &ordrePatients(Session &s);

    // The patients in that order, each with its quotes (none when it has no quote). Walking it
    // spares a lookup per patient; it is rebuilt only when patients change or gain or lose their
    // first or last quote.
    struct Entree {
        const Partage<Patient> *patient;
        const QList<Partage<Devis>> *devis;
    };
    const std::vector<Entree> &entreesParNom(Session &s);

private:
    struct LignesNotees {
        std::vector<qint64> ids;
        bool tout = false;
    };
    // Past this many rows, reading the whole table is cheaper than one row at a time.
    static constexpr std::size_t kMaxLignes = 5000;

    LignesNotees &notees(Table table);
    void chargerPatients(Session &s);
    void chargerDevis(Session &s);
    void chargerPaiements(Session &s);
    void relirePatient(Session &s, valeurs::CacheDates &dates, qint64 id);
    void relireDevis(Session &s, valeurs::CacheDates &dates, qint64 id);
    void relirePaiement(Session &s, valeurs::CacheDates &dates, qint64 id);

    Tables m_demandees;
    bool m_patientsCharges = false;
    bool m_devisCharges = false;
    bool m_paiementsCharges = false;
    // Each record is read once and shared with every result that holds it; a write replaces the
    // record rather than changing it, so older results keep what they were given.
    std::unordered_map<qint64, Partage<Patient>> m_patients;
    // UTF-8 forms of nom and prenom, compared as SQLite compares texts.
    std::unordered_map<qint64, std::pair<QByteArray, QByteArray>> m_clesTri;
    std::map<qint64, Partage<Devis>> m_devis;
    std::unordered_map<qint64, QList<Partage<Devis>>> m_devisParPatient;
    std::unordered_map<qint64, qint64> m_devisDuPaiement;
    std::unordered_map<qint64, QList<Paiement>> m_paiementsParDevis;
    QList<qint64> m_ordre;
    bool m_ordreValide = false;
    std::vector<Entree> m_entrees;
    bool m_entreesValides = false;
    LignesNotees m_notesPatients;
    LignesNotees m_notesDevis;
    LignesNotees m_notesPaiements;
};
