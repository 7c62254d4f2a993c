/*
 * Keeps in-memory copies of the patients, quotes and payments, with side indexes: the patients'
 * sort keys, the quotes grouped by patient, the payments grouped by quote, and each payment's
 * quote id. While a job runs, noterLigne records the written ids per table. synchroniser then
 * reads again only those rows, or drops a table whose notes overflowed so that the next accessor
 * reloads it in full. The accessors load lazily. ordrePatients and entreesParNom are derived
 * caches guarded by m_ordreValide and m_entreesValides, which every change that could alter them
 * clears.
 */
#include "donnees/miroir.h"

#include "donnees/lecture.h"
#include "donnees/session.h"
#include "donnees/valeurs.h"

#include <algorithm>
#include <utility>

namespace {

// Copies the column's raw bytes with getBytes as the length rather than stopping at a NUL, and a
// NULL column yields the empty default.
QByteArray octets(SQLite::Statement &r, int col)
{
    const SQLite::Column c = r.getColumn(col);
    return QByteArray(static_cast<const char *>(c.getText("")), c.getBytes());
}

// Sorts, then drops adjacent repeats, so an id written several times in one job is read only once.
void dedoublonner(std::vector<qint64> &ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

const std::string &sqlPatients()
{
    // Built on first call. The list has no alias, so the reader starts at column 0.
    static const std::string sql = "SELECT " + lecture::colonnesPatient(nullptr) + " FROM table_patients";
    return sql;
}

const std::string &sqlDevis()
{
    static const std::string sql = "SELECT " + lecture::colonnesDevis(nullptr) + " FROM table_devis";
    return sql;
}

const std::string &sqlPaiements()
{
    static const std::string sql = "SELECT " + lecture::colonnesPaiement(nullptr) + " FROM table_paiements";
    return sql;
}

qint64 idDe(const Paiement &p) { return p.id; }
qint64 idDe(const Partage<Devis> &d) { return d->id; }

// Groups keep their records in id order.
template <typename T>
void placerDansGroupe(QList<T> &groupe, T valeur)
{
    // Binary search for the first record whose id is not below the new one, and inserting there
    // keeps the group sorted. Example: ids 3, 7, 9 with a new 8 put it between 7 and 9.
    const auto place = std::lower_bound(groupe.begin(), groupe.end(), idDe(valeur),
                                        [](const T &x, qint64 id) { return idDe(x) < id; });
    groupe.insert(place, std::move(valeur));
}

// True when the group went with its last record.
template <typename T>
bool retirerDuGroupe(std::unordered_map<qint64, QList<T>> &groupes, qint64 cle, qint64 id)
{
    // A missing group means the record was not held, so there is nothing to remove.
    const auto groupe = groupes.find(cle);
    if (groupe == groupes.end())
        return false;
    QList<T> &l = groupe->second;
    l.removeIf([id](const T &x) { return idDe(x) == id; });
    if (!l.isEmpty())
        return false;
    // An empty group is erased so that lookups find no group rather than an empty list, which
    // entreesParNom turns into a null pointer.
    groupes.erase(groupe);
    return true;
}

} // namespace

Miroir::LignesNotees &Miroir::notees(Table table)
{
    // Every Table value other than Patients and Devis maps to the payment notes.
    switch (table) {
    case Table::Patients: return m_notesPatients;
    case Table::Devis: return m_notesDevis;
    default: return m_notesPaiements;
    }
}

void Miroir::noterLigne(Table table, qint64 id)
{
    LignesNotees &n = notees(table);
    // Once the notes have overflowed, further ids are ignored because the whole table will be
    // reloaded.
    if (n.tout)
        return;
    // When 5000 ids are already noted, the next write drops the list and sets the flag.
    if (n.ids.size() >= kMaxLignes) {
        n.tout = true;
        n.ids = {};
        return;
    }
    n.ids.push_back(id);
}

bool Miroir::charge(Tables tables) const
{
    // A table not asked for counts as held; each table that is asked for must have its loaded flag
    // set.
    return (!tables.testFlag(Table::Patients) || m_patientsCharges) &&
           (!tables.testFlag(Table::Devis) || m_devisCharges) &&
           (!tables.testFlag(Table::Paiements) || m_paiementsCharges);
}

void Miroir::demander(Tables tables)
{
    m_demandees |= tables;
}

void Miroir::chargerDemandees(Session &s)
{
    // The request set is taken and cleared in one step.
    const Tables t = std::exchange(m_demandees, {});
    // Patients are loaded through ordrePatients, which also builds the name order.
    if (t.testFlag(Table::Patients))
        ordrePatients(s);
    if (t.testFlag(Table::Devis))
        devis(s);
    if (t.testFlag(Table::Paiements))
        paiementsParDevis(s);
}

void Miroir::invalider()
{
    m_patientsCharges = m_devisCharges = m_paiementsCharges = false;
    m_patients.clear();
    m_clesTri.clear();
    m_devis.clear();
    m_devisParPatient.clear();
    m_devisDuPaiement.clear();
    m_paiementsParDevis.clear();
    m_ordre.clear();
    m_ordreValide = false;
    m_entrees.clear();
    m_entreesValides = false;
    m_notesPatients = {};
    m_notesDevis = {};
    m_notesPaiements = {};
}

void Miroir::synchroniser(Session &s)
{
    valeurs::CacheDates dates;
    // For one table: overflowed notes drop the held records and mark the table unloaded, so the
    // next accessor reads it in full. Otherwise each noted id is read again, once. A table not yet
    // loaded is skipped because its first read sees the current rows. The notes are reset in every
    // case.
    const auto traiter = [&](LignesNotees &n, bool &charge, auto vider, auto relire) {
        if (charge && n.tout) {
            charge = false;
            vider();
        } else if (charge && !n.ids.empty()) {
            dedoublonner(n.ids);
            for (const qint64 id : n.ids)
                relire(id);
        }
        n = {};
    };
    // Captured before traiter resets the notes. Any patient write, even one to a field not used
    // for sorting, clears both the order and the entries.
    const bool patientsEcrits = m_notesPatients.tout || !m_notesPatients.ids.empty();
    traiter(
        m_notesPatients, m_patientsCharges,
        [this] {
            m_patients.clear();
            m_clesTri.clear();
        },
        [&](qint64 id) { relirePatient(s, dates, id); });
    if (patientsEcrits)
        m_ordreValide = m_entreesValides = false;
    traiter(
        m_notesDevis, m_devisCharges,
        [this] {
            m_devis.clear();
            m_devisParPatient.clear();
            // The entries point into m_devisParPatient, which is cleared here, so they must be
            // rebuilt.
            m_entreesValides = false;
        },
        [&](qint64 id) { relireDevis(s, dates, id); });
    traiter(
        m_notesPaiements, m_paiementsCharges,
        [this] {
            m_devisDuPaiement.clear();
            m_paiementsParDevis.clear();
        },
        [&](qint64 id) { relirePaiement(s, dates, id); });
}

const std::unordered_map<qint64, Partage<Patient>> &Miroir::patients(Session &s)
{
    if (!m_patientsCharges)
        chargerPatients(s);
    return m_patients;
}

const std::map<qint64, Partage<Devis>> &Miroir::devis(Session &s)
{
    if (!m_devisCharges)
        chargerDevis(s);
    return m_devis;
}

const std::vector<Miroir::Entree> &Miroir::entreesParNom(Session &s)
{
    // Both inputs are fetched first, and either may load a table and clear m_entreesValides before
    // the flag is tested.
    const QList<qint64> &ordre = ordrePatients(s);
    const auto &groupes = devisParPatient(s);
    if (m_entreesValides)
        return m_entrees;
    m_entrees.clear();
    m_entrees.reserve(static_cast<std::size_t>(ordre.size()));
    for (const qint64 id : ordre) {
        const auto groupe = groupes.find(id);
        // at() expects every id in the order to be in m_patients; the order is built from
        // m_clesTri, which every load and reread changes together with m_patients.
        m_entrees.push_back({&m_patients.at(id), groupe == groupes.end() ? nullptr : &groupe->second});
    }
    m_entreesValides = true;
    return m_entrees;
}

const std::unordered_map<qint64, QList<Partage<Devis>>> &Miroir::devisParPatient(Session &s)
{
    if (!m_devisCharges)
        chargerDevis(s);
    return m_devisParPatient;
}

const std::unordered_map<qint64, QList<Paiement>> &Miroir::paiementsParDevis(Session &s)
{
    if (!m_paiementsCharges)
        chargerPaiements(s);
    return m_paiementsParDevis;
}

const QList<qint64> &Miroir::ordrePatients(Session &s)
{
    const auto &tous = patients(s);
    if (m_ordreValide)
        return m_ordre;
    struct Cle {
        const std::pair<QByteArray, QByteArray> *noms;
        qint64 id;
    };
    std::vector<Cle> cles;
    cles.reserve(tous.size());
    // Sorts pointers to the keys instead of copying the byte arrays.
    for (const auto &[id, noms] : m_clesTri)
        cles.push_back({&noms, id});
    // Bytewise comparison of the UTF-8 forms. Equal nom and prenom fall back to id, so the order
    // is total: ("Dupont", "Anne", 4) comes before ("Dupont", "Anne", 9).
    std::sort(cles.begin(), cles.end(), [](const Cle &a, const Cle &b) {
        if (const int c = a.noms->first.compare(b.noms->first); c != 0)
            return c < 0;
        if (const int c = a.noms->second.compare(b.noms->second); c != 0)
            return c < 0;
        return a.id < b.id;
    });
    m_ordre.clear();
    m_ordre.reserve(static_cast<qsizetype>(cles.size()));
    for (const Cle &c : cles)
        m_ordre.append(c.id);
    m_ordreValide = true;
    return m_ordre;
}

void Miroir::chargerPatients(Session &s)
{
    m_patients.clear();
    m_clesTri.clear();
    SQLite::Statement &r = s.requete(sqlPatients());
    valeurs::CacheDates dates;
    while (r.executeStep()) {
        const qint64 id = valeurs::entier(r, 0);
        m_patients.emplace(id, lecture::patient(r, 0, dates));
        // Columns 1 and 2 are nom and prenom in colonnesPatient order, kept as bytes for sorting.
        m_clesTri.emplace(id, std::pair(octets(r, 1), octets(r, 2)));
    }
    m_patientsCharges = true;
    m_ordreValide = m_entreesValides = false;
    // A full read already holds every row, so notes taken before it are dropped.
    m_notesPatients = {};
}

void Miroir::chargerDevis(Session &s)
{
    m_devis.clear();
    m_devisParPatient.clear();
    SQLite::Statement &r = s.requete(sqlDevis());
    valeurs::CacheDates dates;
    while (r.executeStep()) {
        Partage<Devis> d(lecture::devis(r, 0, dates));
        // Rows come in id order: each one goes at the end of the table and of its group.
        m_devisParPatient[d->patientId].append(d);
        // The hint at end() makes each insert constant time while ids arrive in ascending order.
        m_devis.emplace_hint(m_devis.end(), d->id, std::move(d));
    }
    m_devisCharges = true;
    m_entreesValides = false;
    m_notesDevis = {};
}

void Miroir::chargerPaiements(Session &s)
{
    m_devisDuPaiement.clear();
    m_paiementsParDevis.clear();
    SQLite::Statement &r = s.requete(sqlPaiements());
    valeurs::CacheDates dates;
    while (r.executeStep()) {
        Paiement p = lecture::paiement(r, 0, dates);
        m_devisDuPaiement.emplace(p.id, p.devisId);
        // The payment-to-quote link lets a later reread find the group the payment was in.
        m_paiementsParDevis[p.devisId].append(std::move(p));
    }
    m_paiementsCharges = true;
    m_notesPaiements = {};
}

void Miroir::relirePatient(Session &s, valeurs::CacheDates &dates, qint64 id)
{
    // The WHERE clause is appended to the full-table query, so the single-row read returns the
    // same columns in the same order.
    static const std::string sql = sqlPatients() + " WHERE id = ?";
    SQLite::Statement &r = s.requete(sql);
    valeurs::lier(r, 1, id);
    // No row means the patient was deleted, so its record and its sort key both go.
    if (!r.executeStep()) {
        m_patients.erase(id);
        m_clesTri.erase(id);
        return;
    }
    // insert_or_assign replaces the shared pointer instead of changing the old record, so results
    // already holding it keep their values.
    m_patients.insert_or_assign(id, lecture::patient(r, 0, dates));
    m_clesTri.insert_or_assign(id, std::pair(octets(r, 1), octets(r, 2)));
}

void Miroir::relireDevis(Session &s, valeurs::CacheDates &dates, qint64 id)
{
    static const std::string sql = sqlDevis() + " WHERE id = ?";
    // The old record leaves its group first, since the write may have moved the quote to another
    // patient or deleted it.
    const auto ancien = m_devis.find(id);
    if (ancien != m_devis.end()) {
        // When a patient loses its last quote, its entry changes from a group to none, so the
        // entries must be rebuilt.
        if (retirerDuGroupe(m_devisParPatient, ancien->second->patientId, id))
            m_entreesValides = false;
        m_devis.erase(ancien);
    }
    SQLite::Statement &r = s.requete(sql);
    valeurs::lier(r, 1, id);
    if (!r.executeStep())
        return;
    Partage<Devis> d(lecture::devis(r, 0, dates));
    // try_emplace creates an empty group when the patient had none, and a new group also forces
    // the entries to be rebuilt.
    const auto [groupe, nouveau] = m_devisParPatient.try_emplace(d->patientId);
    if (nouveau)
        m_entreesValides = false;
    placerDansGroupe(groupe->second, d);
    m_devis.emplace(id, std::move(d));
}

void Miroir::relirePaiement(Session &s, valeurs::CacheDates &dates, qint64 id)
{
    static const std::string sql = sqlPaiements() + " WHERE id = ?";
    const auto ancien = m_devisDuPaiement.find(id);
    if (ancien != m_devisDuPaiement.end()) {
        // The lookup through m_devisDuPaiement finds the old group even when the row now points at
        // another quote or is gone.
        retirerDuGroupe(m_paiementsParDevis, ancien->second, id);
        m_devisDuPaiement.erase(ancien);
    }
    SQLite::Statement &r = s.requete(sql);
    valeurs::lier(r, 1, id);
    if (!r.executeStep())
        return;
    Paiement p = lecture::paiement(r, 0, dates);
    m_devisDuPaiement.emplace(id, p.devisId);
    // operator[] creates the group when the quote had no payment yet.
    placerDansGroupe(m_paiementsParDevis[p.devisId], std::move(p));
}
