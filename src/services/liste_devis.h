#pragma once

#include "modeles/statut.h"
#include "modeles/tables.h"
#include "services/recherche_patients.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

// The rules of the quote lists: which quotes a preset and the filters keep, and their order.

enum class PresetDevis { tous, aRelancer };

// The sortable columns, in the order of the table.
enum class ColonneDevis { patient = 0, dateRdv, montantDevis, temps, montantAccepte, dateAccord };
inline constexpr int kNombreColonnesTri = 6;

// A pending quote is due for a reminder once its appointment is more than this old.
inline constexpr qint64 kDelaiRelanceSecondes = 7 * 24 * 3600;

struct FiltresDevis {
    QString recherche; // as typed
    std::optional<StatutDevis> statut;
    std::optional<QDate> depuis; // inclusive, from local midnight
    std::optional<QDate> jusqua; // inclusive, up to local midnight
    std::optional<Centimes> montantMin;
    std::optional<Centimes> montantMax;

    bool actifs() const { return !recherche.trimmed().isEmpty() || statut || depuis || jusqua || montantMin || montantMax; }
};

struct TriDevis {
    ColonneDevis colonne = ColonneDevis::dateRdv;
    bool ascendant = false;
};

// A click on a column heading: the current column reverses its direction; another column becomes
// the sort column, ascending for the patient and descending for the others.
TriDevis triApresClic(const TriDevis &actuel, ColonneDevis colonne);

// A quote row as the lists hold it: the records are shared with the index, so that a keystroke
// copies pointers rather than records. Equal when it is the same row or rows of equal content.
struct RangeeDevis {
    qint64 id = 0; // the quote's
    LigneDevis ligne;

    bool operator==(const RangeeDevis &autre) const { return id == autre.id && ligne == autre.ligne; }
};

// What each keystroke needs, computed once per delivery: accent-free names, instants in
// milliseconds and statuses, so that filtering and sorting never convert a date or a name.
class IndexDevis
{
public:
    IndexDevis() = default;
    explicit IndexDevis(const QList<LigneDevis> &lignes);
    // The same index, taking from `precedent` what belongs to rows whose quote and patient are the
    // very records it holds: after a write that touched a few rows, each column's order is the
    // previous one with those rows taken out and put back in place, instead of a sort of every row.
    IndexDevis(const QList<LigneDevis> &lignes, const IndexDevis &precedent);

    qsizetype taille() const { return m_rangees.size(); }

    // Every row in ascending order of the column (ties by quote id). Computed on first use, once
    // whatever the number of threads asking.
    const QList<int> &ordreAscendant(ColonneDevis colonne) const;
    // Computes every column's order now (off the interface thread), so that no click waits for one.
    void ordonnerTout() const;

    // Row numbers that the preset and the filters keep, in the order of `tri`.
    QList<int> filtrer(PresetDevis preset, const FiltresDevis &filtres, const TriDevis &tri,
                       const QDateTime &maintenant) const;
    // The same rows, shared with the index.
    QList<RangeeDevis> rangeesRetenues(PresetDevis preset, const FiltresDevis &filtres, const TriDevis &tri,
                                       const QDateTime &maintenant) const;
    // The same rows, copied.
    QList<LigneDevis> lignesRetenues(PresetDevis preset, const FiltresDevis &filtres, const TriDevis &tri,
                                     const QDateTime &maintenant) const;

private:
    // `patientsTrouves`: for each of m_noms's patients, whether the search finds them; empty
    // without a search.
    bool retenue(int i, PresetDevis preset, const QList<bool> &patientsTrouves, const FiltresDevis &filtres,
                 std::optional<qint64> debut, std::optional<qint64> fin, qint64 limiteRelance) const;

    const LigneDevis &ligne(int i) const { return m_rangees.at(i).ligne; }
    // Fills the row's keys, taken from row `ancienne` of `precedent` when it is given.
    void ajouterRangee(const LigneDevis &l, QHash<qint64, int> &patients, const IndexDevis *precedent,
                       int ancienne);
    // Calls `f` with the column's "comes before" for two rows (ties by quote id).
    template <typename F>
    void avecComparaison(ColonneDevis colonne, F &&f) const;
    QList<int> trier(ColonneDevis colonne) const;
    bool ordrePret(int colonne) const { return m_ordresPrets[std::size_t(colonne)].load(std::memory_order_acquire); }
    void poserOrdre(int colonne, QList<int> ordre) const;

    QList<RangeeDevis> m_rangees;
    QList<qint64> m_ids;            // each row's quote id, for ties
    IndexNoms m_noms;               // each patient's names once, for the search
    QList<int> m_patients;          // each row's patient in m_noms
    QList<QString> m_clesNom;       // (nom + " " + prenom) in lower case
    QList<qint64> m_rdv;            // ms since the epoch; 1 January 1900 when none
    QList<qint64> m_accord;         // the same for the acceptance date
    QList<Centimes> m_montants;
    QList<bool> m_enAttente;        // no accepted amount
    QList<bool> m_avecRdv;
    QList<StatutDevis> m_statuts;
    QList<QString> m_clesPatients;  // each of m_noms's patients' name key
    mutable std::array<std::once_flag, kNombreColonnesTri> m_ordresUneFois;
    mutable std::array<std::atomic<bool>, kNombreColonnesTri> m_ordresPrets{};
    mutable std::array<QList<int>, kNombreColonnesTri> m_ordres;
};

// The index of a delivery of every quote, shared by the lists that receive it: the first to ask
// builds it, from the previous delivery's index when there is one, and the others take it. Safe
// from any thread; the index comes with the order of `colonne`, the others follow on a pool thread.
std::shared_ptr<const IndexDevis> indexPartage(const QList<LigneDevis> &lignes,
                                               ColonneDevis colonne = ColonneDevis::dateRdv);

// The quotes that the list shows, for a preset and filters, sorted (a pure function of its inputs).
QList<LigneDevis> filtrerDevis(const QList<LigneDevis> &lignes, PresetDevis preset, const FiltresDevis &filtres,
                               const TriDevis &tri, const QDateTime &maintenant);

// Days since the appointment, truncated; none without an appointment date.
std::optional<qint64> joursDepuisRdv(const Devis &devis, const QDateTime &maintenant);
