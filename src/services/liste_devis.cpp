#include "services/liste_devis.h"

#include <QHash>

#include <algorithm>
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

IndexDevis::IndexDevis(QList<LigneDevis> lignes)
{
    const qsizetype n = lignes.size();
    m_rangees.reserve(n);
    m_patients.reserve(n);
    QHash<qint64, int> patients;
    m_clesNom.reserve(n);
    m_rdv.reserve(n);
    m_accord.reserve(n);
    m_avecRdv.reserve(n);
    m_statuts.reserve(n);
    m_montants.reserve(n);
    m_enAttente.reserve(n);
    for (LigneDevis &entree : lignes) {
        m_rangees.append({entree.devis->id, std::make_shared<const LigneDevis>(std::move(entree))});
        const LigneDevis &l = *m_rangees.constLast().ligne;
        const QString nom = l.patient->nomComplet();
        // A patient's quotes share their names' words: they are cut once.
        const auto connu = patients.constFind(l.patient->id);
        if (connu != patients.cend()) {
            m_patients.append(*connu);
        } else {
            const int numero = int(m_noms.taille());
            m_noms.ajouter(l.patient->nom, l.patient->prenom);
            patients.insert(l.patient->id, numero);
            m_patients.append(numero);
        }
        m_clesNom.append(nom.toLower());
        m_rdv.append(instant(l.devis->dateRdv));
        m_accord.append(instant(l.devis->dateAccord));
        m_avecRdv.append(l.devis->dateRdv.has_value());
        m_statuts.append(statut(l.devis));
        m_montants.append(l.devis->montantDevis);
        m_enAttente.append(!l.devis->montantAccepte);
    }
}

const QList<int> &IndexDevis::ordreAscendant(ColonneDevis colonne) const
{
    std::optional<QList<int>> &ordre = m_ordres[std::size_t(colonne)];
    if (ordre)
        return *ordre;
    QList<int> o(m_rangees.size());
    std::iota(o.begin(), o.end(), 0);
    const auto parId = [this](int a, int b) { return m_rangees.at(a).id < m_rangees.at(b).id; };
    const auto selon = [&](const auto &cle) {
        std::sort(o.begin(), o.end(), [&](int a, int b) {
            const auto &ca = cle(a);
            const auto &cb = cle(b);
            return ca < cb || (!(cb < ca) && parId(a, b));
        });
    };
    switch (colonne) {
    case ColonneDevis::patient:
        selon([this](int i) -> const QString & { return m_clesNom.at(i); });
        break;
    case ColonneDevis::dateRdv:
        selon([this](int i) { return m_rdv.at(i); });
        break;
    case ColonneDevis::montantDevis:
        selon([this](int i) { return m_montants.at(i); });
        break;
    case ColonneDevis::temps:
        selon([this](int i) { return ligne(i).devis->tempsEstimeMin; });
        break;
    case ColonneDevis::montantAccepte:
        // A pending quote (none) counts as -1: before a declined one (0).
        selon([this](int i) { return ligne(i).devis->montantAccepte.value_or(-1); });
        break;
    case ColonneDevis::dateAccord:
        selon([this](int i) { return m_accord.at(i); });
        break;
    }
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
