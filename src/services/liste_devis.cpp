/*
 * Filters and sorts quote rows through IndexDevis, which copies each row's filter and sort keys
 * into parallel arrays indexed by row number. Per-column ascending orders are computed once on
 * demand and published with call_once; descending order walks them backwards. A second constructor
 * reuses a previous index's keys for unchanged records and merges changed rows into its existing
 * orders. indexPartage keeps the last index behind a mutex and fills the other columns' orders on
 * the thread pool.
 */
#include "services/liste_devis.h"

#include <QHash>
#include <QThreadPool>

#include <algorithm>
#include <mutex>
#include <numeric>

namespace {

// A missing date sorts as 1 January 1900.
qint64 instant(const std::optional<QDateTime> &date)
{
    // Computed once, as local midnight, so a missing date sorts before real ones and fails the
    // reminder date test.
    static const qint64 kSansDate = QDate(1900, 1, 1).startOfDay().toMSecsSinceEpoch();
    return date ? date->toMSecsSinceEpoch() : kSansDate;
}

// One row per quote in each of the index's arrays.
template <typename... Listes>
void reserverChacune(qsizetype n, Listes &...listes)
{
    (listes.reserve(n), ...);
}

} // namespace

TriDevis triApresClic(const TriDevis &actuel, ColonneDevis colonne)
{
    // A second click on the same column flips the direction. A new column starts ascending only
    // for the patient name and descending for the others.
    if (actuel.colonne == colonne)
        return {colonne, !actuel.ascendant};
    return {colonne, colonne == ColonneDevis::patient};
}

IndexDevis::IndexDevis(const QList<LigneDevis> &lignes)
{
    const qsizetype n = lignes.size();
    reserverChacune(n, m_rangees, m_ids, m_patients, m_clesNom, m_rdv, m_accord, m_avecRdv, m_statuts, m_montants,
                    m_enAttente);
    // Patient id to its number in m_noms, so each patient's name data is built once.
    QHash<qint64, int> patients;
    for (const LigneDevis &l : lignes)
        ajouterRangee(l, patients, nullptr, -1);
}

IndexDevis::IndexDevis(const QList<LigneDevis> &lignes, const IndexDevis &precedent)
{
    const qsizetype n = lignes.size();
    reserverChacune(n, m_rangees, m_ids, m_patients, m_clesNom, m_rdv, m_accord, m_avecRdv, m_statuts, m_montants,
                    m_enAttente);

    // Each previous row's new number, or -1 when its quote is gone or its records were replaced.
    QList<int> devenue(precedent.taille(), -1);
    QList<int> changees;
    // Deliveries keep their order from one write to the next: a row is looked for by id only when
    // it is not where it was.
    QHash<qint64, int> anciennes;
    // The common case costs one comparison; the id hash is built only on the first miss. With
    // duplicate ids, the last previous row holding the id is found.
    const auto ancienneRangee = [&](int j, qint64 id) {
        if (j < precedent.taille() && precedent.m_ids.at(j) == id)
            return j;
        if (anciennes.isEmpty()) {
            anciennes.reserve(precedent.taille());
            for (int i = 0; i < precedent.taille(); ++i)
                anciennes.insert(precedent.m_ids.at(i), i);
        }
        return anciennes.value(id, -1);
    };
    QHash<qint64, int> patients;
    for (int j = 0; j < n; ++j) {
        const LigneDevis &l = lignes.at(j);
        int i = ancienneRangee(j, l.devis->id);
        if (i >= 0) {
            const LigneDevis &deja = precedent.ligne(i);
            // A row whose quote or patient record is not memeEnregistrement its previous one gets
            // fresh keys, and its old row is treated as gone.
            if (!deja.devis.memeEnregistrement(l.devis) || !deja.patient.memeEnregistrement(l.patient))
                i = -1;
        }
        ajouterRangee(l, patients, &precedent, i);
        if (i >= 0)
            devenue[i] = j;
        else
            changees.append(j);
    }

    // Past a few changed rows, sorting them and merging costs as much as sorting everything.
    if (changees.size() > n / 8 + 16)
        return;
    // Only orders the previous index had finished can be carried over.
    for (int c = 0; c < kNombreColonnesTri; ++c) {
        if (!precedent.ordrePret(c))
            continue;
        avecComparaison(ColonneDevis(c), [&](const auto &moins) {
            // Kept rows have the keys they had, so their previous order still holds.
            QList<int> gardees;
            gardees.reserve(n);
            // Kept rows have unchanged keys and ids, and ties are broken by id, not row number, so
            // renumbered rows stay sorted under the new comparator.
            for (int i : precedent.m_ordres[std::size_t(c)]) {
                if (devenue.at(i) >= 0)
                    gardees.append(devenue.at(i));
            }
            QList<int> nouvelles = changees;
            std::sort(nouvelles.begin(), nouvelles.end(), moins);
            QList<int> ordre(n);
            // std::merge needs both inputs sorted by the same comparator; moins gives a strict
            // total order here.
            std::merge(gardees.cbegin(), gardees.cend(), nouvelles.cbegin(), nouvelles.cend(), ordre.begin(), moins);
            poserOrdre(c, std::move(ordre));
        });
    }
}

// With ancienne >= 0, keys are copied from that row of precedent instead of being recomputed from
// the records.
void IndexDevis::ajouterRangee(const LigneDevis &l, QHash<qint64, int> &patients, const IndexDevis *precedent,
                               int ancienne)
{
    m_rangees.append({l.devis->id, l});
    m_ids.append(l.devis->id);
    // A patient's quotes share their names' words and sort key: they are made once.
    const auto connu = patients.constFind(l.patient->id);
    int numero = 0;
    // A patient already met in this build keeps the number given at first sight.
    if (connu != patients.cend()) {
        numero = *connu;
    } else {
        numero = int(m_noms.taille());
        if (ancienne >= 0) {
            // The patient's name data is taken over from the previous index's entry for that row.
            m_noms.reprendre(precedent->m_noms, precedent->m_patients.at(ancienne));
            m_clesPatients.append(precedent->m_clesNom.at(ancienne));
        } else {
            m_noms.ajouter(l.patient->nom, l.patient->prenom);
            m_clesPatients.append(l.patient->nomComplet().toLower());
        }
        patients.insert(l.patient->id, numero);
    }
    m_patients.append(numero);
    m_clesNom.append(m_clesPatients.at(numero));
    if (ancienne >= 0) {
        m_rdv.append(precedent->m_rdv.at(ancienne));
        m_accord.append(precedent->m_accord.at(ancienne));
        m_avecRdv.append(precedent->m_avecRdv.at(ancienne));
        m_statuts.append(precedent->m_statuts.at(ancienne));
        m_montants.append(precedent->m_montants.at(ancienne));
        m_enAttente.append(precedent->m_enAttente.at(ancienne));
        return;
    }
    m_rdv.append(instant(l.devis->dateRdv));
    m_accord.append(instant(l.devis->dateAccord));
    m_avecRdv.append(l.devis->dateRdv.has_value());
    m_statuts.append(statut(l.devis));
    m_montants.append(l.devis->montantDevis);
    // A quote counts as pending while it has no accepted amount.
    m_enAttente.append(!l.devis->montantAccepte);
}

// Calls f with the comparator for the column. Every comparator breaks ties on quote id, so orders
// are total and descending is the exact reverse of ascending.
template <typename F>
void IndexDevis::avecComparaison(ColonneDevis colonne, F &&f) const
{
    // One comparison per column, so that a sort never goes through a switch per pair.
    const auto selon = [this](auto cle) {
        return [this, cle](int a, int b) {
            const auto &ca = cle(a);
            const auto &cb = cle(b);
            // Keys equal under < fall back to ids: quotes 7 and 3 with the same amount sort 3 then
            // 7.
            return ca < cb || (!(cb < ca) && m_ids[a] < m_ids[b]);
        };
    };
    switch (colonne) {
    case ColonneDevis::patient:
        f(selon([this](int i) -> const QString & { return m_clesNom[i]; }));
        break;
    case ColonneDevis::dateRdv:
        f(selon([this](int i) -> const qint64 & { return m_rdv[i]; }));
        break;
    case ColonneDevis::montantDevis:
        f(selon([this](int i) -> const Centimes & { return m_montants[i]; }));
        break;
    case ColonneDevis::temps:
        // Not cached in an array: read through the row's quote on each comparison.
        f(selon([this](int i) { return ligne(i).devis->tempsEstimeMin; }));
        break;
    case ColonneDevis::montantAccepte:
        // A pending quote (none) counts as -1: before a declined one (0).
        f(selon([this](int i) { return ligne(i).devis->montantAccepte.value_or(-1); }));
        break;
    case ColonneDevis::dateAccord:
        f(selon([this](int i) -> const qint64 & { return m_accord[i]; }));
        break;
    }
}

QList<int> IndexDevis::trier(ColonneDevis colonne) const
{
    QList<int> ordre(m_rangees.size());
    // Starts from row numbers 0..n-1 and sorts them by key.
    std::iota(ordre.begin(), ordre.end(), 0);
    avecComparaison(colonne, [&ordre](const auto &moins) { std::sort(ordre.begin(), ordre.end(), moins); });
    return ordre;
}

void IndexDevis::poserOrdre(int colonne, QList<int> ordre) const
{
    const auto c = std::size_t(colonne);
    // If two threads sort the same column, the first order stored is kept and the other is
    // discarded. The release store publishes m_ordres before the ready flag is seen set.
    std::call_once(m_ordresUneFois[c], [&] {
        m_ordres[c] = std::move(ordre);
        m_ordresPrets[c].store(true, std::memory_order_release);
    });
}

const QList<int> &IndexDevis::ordreAscendant(ColonneDevis colonne) const
{
    const auto c = std::size_t(colonne);
    // Sorting happens outside call_once, so a concurrent caller may sort in vain but never waits
    // on another's sort.
    if (!ordrePret(int(c)))
        poserOrdre(int(c), trier(colonne));
    return m_ordres[c];
}

bool IndexDevis::retenue(int i, PresetDevis preset, const QList<bool> &patientsTrouves, const FiltresDevis &filtres,
                         std::optional<qint64> debut, std::optional<qint64> fin, qint64 limiteRelance) const
{
    // Only the index's own arrays: following each row's pointer would cost a cache miss per row.
    if (preset == PresetDevis::aRelancer && (!m_enAttente.at(i) || !m_avecRdv.at(i) || m_rdv.at(i) >= limiteRelance))
        return false;
    // Looked up by patient number, so the name search runs per patient, not per quote.
    if (!patientsTrouves.isEmpty() && !patientsTrouves.at(m_patients.at(i)))
        return false;
    if (filtres.statut && m_statuts.at(i) != *filtres.statut)
        return false;
    if (debut || fin) {
        // Any date bound excludes quotes without an appointment; bounds compare inclusively, in
        // milliseconds.
        if (!m_avecRdv.at(i) || (debut && m_rdv.at(i) < *debut) || (fin && m_rdv.at(i) > *fin))
            return false;
    }
    if (filtres.montantMin && m_montants.at(i) < *filtres.montantMin)
        return false;
    if (filtres.montantMax && m_montants.at(i) > *filtres.montantMax)
        return false;
    return true;
}

QList<int> IndexDevis::filtrer(PresetDevis preset, const FiltresDevis &filtres, const TriDevis &tri,
                               const QDateTime &maintenant) const
{
    // Each patient is tested once, however many quotes they have.
    const RequeteNom requete(filtres.recherche);
    QList<bool> patientsTrouves;
    if (!requete.vide()) {
        patientsTrouves.resize(m_noms.taille());
        for (qsizetype p = 0; p < m_noms.taille(); ++p)
            patientsTrouves[p] = m_noms.contient(p, requete);
    }
    const auto minuit = [](const std::optional<QDate> &jour) {
        // A bound is the start of its day, in milliseconds since the epoch.
        return jour ? std::optional(jour->startOfDay().toMSecsSinceEpoch()) : std::nullopt;
    };
    const std::optional<qint64> debut = minuit(filtres.depuis);
    const std::optional<qint64> fin = minuit(filtres.jusqua);
    // Appointments earlier than this instant are old enough for a follow-up.
    const qint64 limiteRelance = maintenant.toMSecsSinceEpoch() - kDelaiRelanceSecondes * 1000;

    const QList<int> &ordre = ordreAscendant(tri.colonne);
    QList<int> retenues;
    retenues.reserve(ordre.size());
    const auto tester = [&](int i) {
        if (retenue(i, preset, patientsTrouves, filtres, debut, fin, limiteRelance))
            retenues.append(i);
    };
    // Descending walks the ascending order backwards, so equal keys come out in falling id order.
    if (tri.ascendant)
        std::for_each(ordre.begin(), ordre.end(), tester);
    else
        std::for_each(ordre.rbegin(), ordre.rend(), tester);
    return retenues;
}

void IndexDevis::ordonnerTout() const
{
    // Columns already ordered cost only the ready check.
    for (int c = 0; c < kNombreColonnesTri; ++c)
        ordreAscendant(ColonneDevis(c));
}

QList<RangeeDevis> IndexDevis::rangeesRetenues(PresetDevis preset, const FiltresDevis &filtres, const TriDevis &tri,
                                               const QDateTime &maintenant) const
{
    const QList<int> retenues = filtrer(preset, filtres, tri, maintenant);
    QList<RangeeDevis> rangees;
    rangees.reserve(retenues.size());
    for (int i : retenues)
        rangees.append(m_rangees.at(i));
    return rangees;
}

QList<LigneDevis> IndexDevis::lignesRetenues(PresetDevis preset, const FiltresDevis &filtres, const TriDevis &tri,
                                             const QDateTime &maintenant) const
{
    const QList<int> retenues = filtrer(preset, filtres, tri, maintenant);
    QList<LigneDevis> lignes;
    lignes.reserve(retenues.size());
    for (int i : retenues)
        lignes.append(ligne(i));
    return lignes;
}

std::shared_ptr<const IndexDevis> indexPartage(const QList<LigneDevis> &lignes, ColonneDevis colonne)
{
    // The last delivery and its index. Held under the lock while building, so that the second
    // list waits for the first one's index instead of building its own.
    static std::mutex verrou;
    static QList<LigneDevis> source;
    static std::shared_ptr<const IndexDevis> dernier;
    std::shared_ptr<const IndexDevis> index;
    {
        const std::lock_guard garde(verrou);
        if (!dernier || source.constData() != lignes.constData() || source.size() != lignes.size()) {
            // A new delivery builds on the last index, so unchanged rows and orders carry over.
            auto neuf = dernier ? std::make_shared<IndexDevis>(lignes, *dernier) : std::make_shared<IndexDevis>(lignes);
            source = lignes;
            dernier = std::move(neuf);
        }
        index = dernier;
    }
    // The requested column is ordered on the caller's thread, outside the lock, before returning.
    index->ordreAscendant(colonne);
    // The other columns' orders are ready by the time anyone clicks a heading.
    QThreadPool::globalInstance()->start([index] { index->ordonnerTout(); });
    return index;
}

QList<LigneDevis> filtrerDevis(const QList<LigneDevis> &lignes, PresetDevis preset, const FiltresDevis &filtres,
                               const TriDevis &tri, const QDateTime &maintenant)
{
    // Builds a throwaway index, so nothing is cached between calls.
    return IndexDevis(lignes).lignesRetenues(preset, filtres, tri, maintenant);
}

std::optional<qint64> joursDepuisRdv(const Devis &devis, const QDateTime &maintenant)
{
    // No appointment, no day count.
    if (!devis.dateRdv)
        return std::nullopt;
    return joursEntre(*devis.dateRdv, maintenant);
}
