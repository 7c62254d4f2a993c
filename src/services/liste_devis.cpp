#include "services/liste_devis.h"

#include <QHash>

#include <algorithm>
#include <mutex>
#include <numeric>

namespace {

// A missing date sorts as 1 January 1900.
qint64 instant(const std::optional<QDateTime> &date)
{
    static const qint64 kSansDate = QDate(1900, 1, 1).startOfDay().toMSecsSinceEpoch();
    return date ? date->toMSecsSinceEpoch() : kSansDate;
}

} // namespace

TriDevis triApresClic(const TriDevis &actuel, ColonneDevis colonne)
{
    if (actuel.colonne == colonne)
        return {colonne, !actuel.ascendant};
    return {colonne, colonne == ColonneDevis::patient};
}

IndexDevis::IndexDevis(const QList<LigneDevis> &lignes)
{
    const qsizetype n = lignes.size();
    m_rangees.reserve(n);
    m_patients.reserve(n);
    m_clesNom.reserve(n);
    m_rdv.reserve(n);
    m_accord.reserve(n);
    m_avecRdv.reserve(n);
    m_statuts.reserve(n);
    m_montants.reserve(n);
    m_enAttente.reserve(n);
    QHash<qint64, int> patients;
    for (const LigneDevis &l : lignes)
        ajouterRangee(l, patients, nullptr, -1);
}

IndexDevis::IndexDevis(const QList<LigneDevis> &lignes, const IndexDevis &precedent)
{
    const qsizetype n = lignes.size();
    m_rangees.reserve(n);
    m_patients.reserve(n);
    m_clesNom.reserve(n);
    m_rdv.reserve(n);
    m_accord.reserve(n);
    m_avecRdv.reserve(n);
    m_statuts.reserve(n);
    m_montants.reserve(n);
    m_enAttente.reserve(n);

    // Each previous row's new number, or -1 when its quote is gone or its records were replaced.
    QList<int> devenue(precedent.taille(), -1);
    QList<int> changees;
    // Deliveries keep their order from one write to the next: a row is looked for by id only when
    // it is not where it was.
    QHash<qint64, int> anciennes;
    const auto ancienneRangee = [&](int j, qint64 id) {
        if (j < precedent.taille() && precedent.m_rangees.at(j).id == id)
            return j;
        if (anciennes.isEmpty()) {
            anciennes.reserve(precedent.taille());
            for (int i = 0; i < precedent.taille(); ++i)
                anciennes.insert(precedent.m_rangees.at(i).id, i);
        }
        return anciennes.value(id, -1);
    };
    QHash<qint64, int> patients;
    for (int j = 0; j < n; ++j) {
        const LigneDevis &l = lignes.at(j);
        int i = ancienneRangee(j, l.devis->id);
        if (i >= 0) {
            const LigneDevis &deja = precedent.ligne(i);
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
    for (int c = 0; c < kNombreColonnesTri; ++c) {
        const std::optional<QList<int>> &ancien = precedent.m_ordres[std::size_t(c)];
        if (!ancien)
            continue;
        const ColonneDevis colonne = ColonneDevis(c);
        const auto moins = [this, colonne](int a, int b) { return avant(colonne, a, b); };
        // Kept rows have the keys they had, so their previous order still holds.
        QList<int> gardees;
        gardees.reserve(n);
        for (int i : *ancien) {
            if (devenue.at(i) >= 0)
                gardees.append(devenue.at(i));
        }
        QList<int> nouvelles = changees;
        std::sort(nouvelles.begin(), nouvelles.end(), moins);
        QList<int> ordre(n);
        std::merge(gardees.cbegin(), gardees.cend(), nouvelles.cbegin(), nouvelles.cend(), ordre.begin(), moins);
        m_ordres[std::size_t(c)] = std::move(ordre);
    }
}

void IndexDevis::ajouterRangee(const LigneDevis &l, QHash<qint64, int> &patients, const IndexDevis *precedent,
                               int ancienne)
{
    m_rangees.append({l.devis->id, l});
    // A patient's quotes share their names' words: they are cut once.
    const auto connu = patients.constFind(l.patient->id);
    if (connu != patients.cend()) {
        m_patients.append(*connu);
    } else {
        const int numero = int(m_noms.taille());
        if (ancienne >= 0)
            m_noms.reprendre(precedent->m_noms, precedent->m_patients.at(ancienne));
        else
            m_noms.ajouter(l.patient->nom, l.patient->prenom);
        patients.insert(l.patient->id, numero);
        m_patients.append(numero);
    }
    if (ancienne >= 0) {
        m_clesNom.append(precedent->m_clesNom.at(ancienne));
        m_rdv.append(precedent->m_rdv.at(ancienne));
        m_accord.append(precedent->m_accord.at(ancienne));
        m_avecRdv.append(precedent->m_avecRdv.at(ancienne));
        m_statuts.append(precedent->m_statuts.at(ancienne));
        m_montants.append(precedent->m_montants.at(ancienne));
        m_enAttente.append(precedent->m_enAttente.at(ancienne));
        return;
    }
    m_clesNom.append(l.patient->nomComplet().toLower());
    m_rdv.append(instant(l.devis->dateRdv));
    m_accord.append(instant(l.devis->dateAccord));
    m_avecRdv.append(l.devis->dateRdv.has_value());
    m_statuts.append(statut(l.devis));
    m_montants.append(l.devis->montantDevis);
    m_enAttente.append(!l.devis->montantAccepte);
}

bool IndexDevis::avant(ColonneDevis colonne, int a, int b) const
{
    const auto selon = [&](const auto &ca, const auto &cb) {
        return ca < cb || (!(cb < ca) && m_rangees.at(a).id < m_rangees.at(b).id);
    };
    switch (colonne) {
    case ColonneDevis::patient:
        return selon(m_clesNom.at(a), m_clesNom.at(b));
    case ColonneDevis::dateRdv:
        return selon(m_rdv.at(a), m_rdv.at(b));
    case ColonneDevis::montantDevis:
        return selon(m_montants.at(a), m_montants.at(b));
    case ColonneDevis::temps:
        return selon(ligne(a).devis->tempsEstimeMin, ligne(b).devis->tempsEstimeMin);
    case ColonneDevis::montantAccepte:
        // A pending quote (none) counts as -1: before a declined one (0).
        return selon(ligne(a).devis->montantAccepte.value_or(-1), ligne(b).devis->montantAccepte.value_or(-1));
    case ColonneDevis::dateAccord:
        return selon(m_accord.at(a), m_accord.at(b));
    }
    return false;
}

const QList<int> &IndexDevis::ordreAscendant(ColonneDevis colonne) const
{
    std::optional<QList<int>> &ordre = m_ordres[std::size_t(colonne)];
    if (ordre)
        return *ordre;
    QList<int> o(m_rangees.size());
    std::iota(o.begin(), o.end(), 0);
    std::sort(o.begin(), o.end(), [this, colonne](int a, int b) { return avant(colonne, a, b); });
    ordre = std::move(o);
    return *ordre;
}

bool IndexDevis::retenue(int i, PresetDevis preset, const QList<bool> &patientsTrouves, const FiltresDevis &filtres,
                         std::optional<qint64> debut, std::optional<qint64> fin, qint64 limiteRelance) const
{
    // Only the index's own arrays: following each row's pointer would cost a cache miss per row.
    if (preset == PresetDevis::aRelancer && (!m_enAttente.at(i) || !m_avecRdv.at(i) || m_rdv.at(i) >= limiteRelance))
        return false;
    if (!patientsTrouves.isEmpty() && !patientsTrouves.at(m_patients.at(i)))
        return false;
    if (filtres.statut && m_statuts.at(i) != *filtres.statut)
        return false;
    if (debut || fin) {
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
        return jour ? std::optional(jour->startOfDay().toMSecsSinceEpoch()) : std::nullopt;
    };
    const std::optional<qint64> debut = minuit(filtres.depuis);
    const std::optional<qint64> fin = minuit(filtres.jusqua);
    const qint64 limiteRelance = maintenant.toMSecsSinceEpoch() - kDelaiRelanceSecondes * 1000;

    const QList<int> &ordre = ordreAscendant(tri.colonne);
    QList<int> retenues;
    retenues.reserve(ordre.size());
    const auto tester = [&](int i) {
        if (retenue(i, preset, patientsTrouves, filtres, debut, fin, limiteRelance))
            retenues.append(i);
    };
    if (tri.ascendant)
        std::for_each(ordre.begin(), ordre.end(), tester);
    else
        std::for_each(ordre.rbegin(), ordre.rend(), tester);
    return retenues;
}

void IndexDevis::ordonnerTout() const
{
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

std::shared_ptr<const IndexDevis> indexPartage(const QList<LigneDevis> &lignes)
{
    // The last delivery and its index. Held under the lock while building, so that the second
    // list waits for the first one's index instead of building its own.
    static std::mutex verrou;
    static QList<LigneDevis> source;
    static std::shared_ptr<const IndexDevis> dernier;
    const std::lock_guard garde(verrou);
    if (dernier && source.constData() == lignes.constData() && source.size() == lignes.size())
        return dernier;
    auto index = dernier ? std::make_shared<IndexDevis>(lignes, *dernier) : std::make_shared<IndexDevis>(lignes);
    // Shared between threads: every order is computed before anyone reads it.
    index->ordonnerTout();
    source = lignes;
    dernier = std::move(index);
    return dernier;
}

QList<LigneDevis> filtrerDevis(const QList<LigneDevis> &lignes, PresetDevis preset, const FiltresDevis &filtres,
                               const TriDevis &tri, const QDateTime &maintenant)
{
    return IndexDevis(lignes).lignesRetenues(preset, filtres, tri, maintenant);
}

std::optional<qint64> joursDepuisRdv(const Devis &devis, const QDateTime &maintenant)
{
    if (!devis.dateRdv)
        return std::nullopt;
    return joursEntre(*devis.dateRdv, maintenant);
}
