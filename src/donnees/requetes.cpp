/*
 * Reads patients, quotes, payments, acts, correspondents and costs for a session. Small reads run
 * one statement whose SQL is built once into a static string, and map each row through a lecture::
 * reader. The three large lists come in two forms. The sql:: forms run queries or a join and group
 * rows by id through hash maps. The plain forms build the same lists from the session's Miroir
 * once aJour has loaded the tables they need, and fall back to sql:: when there is no Miroir.
 */
#include "donnees/requetes.h"

#include "donnees/lecture.h"
#include "donnees/miroir.h"
#include "donnees/session.h"
#include "donnees/valeurs.h"
#include "modeles/actes.h"

#include <QHash>

#include <algorithm>
#include <unordered_map>
#include <vector>

using valeurs::CacheDates;
using valeurs::lier;
using valeurs::lierTout;

namespace requetes {

namespace {

// Joins the parts with spaces: colonnes "id, nom" and suite "FROM t" give "SELECT id, nom FROM t".
std::string selection(const std::string &colonnes, const char *suite)
{
    return "SELECT " + colonnes + " " + suite;
}

// Sizing the lists once spares moving 100 000 records several times while they grow.
qsizetype nombreDeLignes(Session &s, const char *sql)
{
    SQLite::Statement &r = s.requete(sql);
    // The first column is read as the count; a statement that yields no row counts as 0.
    return r.executeStep() ? static_cast<qsizetype>(valeurs::entier(r, 0)) : 0;
}

// The records in memory, read first if needed. Reading the tables into memory costs a little more
// than one query, but a first result read apart from them would be a second copy of the practice,
// held by the views until the next write.
Miroir *aJour(Session &s, Tables tables)
{
    Miroir *m = s.miroir();
    // Without a Miroir, the caller runs the sql:: read instead.
    if (!m)
        return nullptr;
    // Tables not yet loaded are requested and loaded now, before the caller reads them from
    // memory.
    if (!m->charge(tables)) {
        m->demander(tables);
        m->chargerDemandees(s);
    }
    return m;
}

// Every row of a statement, each read from its first column on.
template <typename T>
QList<T> toutesLesLignes(SQLite::Statement &r, T (*lire)(SQLite::Statement &, int, CacheDates &))
{
    // A single CacheDates serves every row of the statement and is passed to each call of lire.
    CacheDates dates;
    QList<T> resultat;
    while (r.executeStep())
        resultat.append(lire(r, 0, dates));
    return resultat;
}

} // namespace

std::optional<Patient> patient(Session &s, qint64 id)
{
    // static: the SQL text is built on the first call only, and the same string goes to requete
    // each time.
    static const std::string sql = selection(lecture::colonnesPatient(nullptr), "FROM table_patients WHERE id = ?");
    SQLite::Statement &r = s.requete(sql);
    lier(r, 1, id);
    // An id with no row gives nullopt.
    if (!r.executeStep())
        return std::nullopt;
    CacheDates dates;
    return lecture::patient(r, 0, dates);
}

QList<Devis> devisDuPatient(Session &s, qint64 patientId)
{
    // Descending order puts NULL dates last.
    static const std::string sql = selection(lecture::colonnesDevis(nullptr),
                                             "FROM table_devis WHERE patient_id = ? ORDER BY date_rdv DESC, id DESC");
    SQLite::Statement &r = s.requete(sql);
    lier(r, 1, patientId);
    return toutesLesLignes(r, &lecture::devis);
}

// Example: patients Roux (id 1) and Abel (id 3) come out as Abel, then Roux, so places is {3: 0,
// 1: 1}, and a quote with patient id 1 is appended to resultat[1]. Quotes are read in id order, so
// each patient's list is in id order. A patient with no quote keeps an empty list, and a quote
// whose patient id is not in places is dropped.
QList<GroupePatient> sql::patientsAvecDevis(Session &s)
{
    // Patients sorted by SQLite, quotes folded in by patient id: the same rows as a left join of
    // quotes on patients, without sorting every joined row.
    static const std::string sqlPatients =
        selection(lecture::colonnesPatient(nullptr), "FROM table_patients ORDER BY nom, prenom, id");
    static const std::string sqlDevis = selection(lecture::colonnesDevis(nullptr), "FROM table_devis ORDER BY id");
    CacheDates dates;
    QList<GroupePatient> resultat;
    QHash<qint64, qsizetype> places;
    const qsizetype nbPatients = nombreDeLignes(s, "SELECT COUNT(*) FROM table_patients");
    resultat.reserve(nbPatients);
    places.reserve(nbPatients);
    {
        SQLite::Statement &r = s.requete(sqlPatients);
        while (r.executeStep()) {
            Patient p = lecture::patient(r, 0, dates);
            places.insert(p.id, resultat.size());
            resultat.append({std::move(p), {}});
        }
    }
    SQLite::Statement &r = s.requete(sqlDevis);
    while (r.executeStep()) {
        // Column 1 of the quote columns is looked up as the patient id, which is the key of
        // places.
        const auto it = places.constFind(valeurs::entier(r, 1));
        if (it != places.constEnd())
            resultat[it.value()].devis.append(lecture::devis(r, 0, dates));
    }
    return resultat;
}

// The inner join leaves out quotes whose patient is missing, and with no ORDER BY, the rows come
// in whatever order SQLite picks.
QList<LigneDevis> sql::tousLesDevis(Session &s)
{
    static const std::string sql =
        "SELECT " + lecture::colonnesDevis("d") + ", " + lecture::colonnesPatient("p") +
        " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id";
    CacheDates dates;
    // A patient with several quotes is read once.
    QHash<qint64, Partage<Patient>> patients;
    patients.reserve(nombreDeLignes(s, "SELECT COUNT(*) FROM table_patients"));
    QList<LigneDevis> resultat;
    resultat.reserve(nombreDeLignes(s, "SELECT COUNT(*) FROM table_devis"));
    SQLite::Statement &r = s.requete(sql);
    while (r.executeStep()) {
        LigneDevis ligne;
        ligne.devis = lecture::devis(r, 0, dates);
        auto it = patients.constFind(ligne.devis->patientId);
        // The patient's columns start after the kNbColonnesDevis quote columns; the first row of a
        // patient reads them, and later rows share that Partage.
        if (it == patients.constEnd())
            it = patients.insert(ligne.devis->patientId, lecture::patient(r, lecture::kNbColonnesDevis, dates));
        ligne.patient = it.value();
        resultat.append(std::move(ligne));
    }
    return resultat;
}

// Only quotes with montant_accepte above 0 are kept (a NULL amount fails that test), ordered by
// patient name, then quote id. Payments are then attached by quote id in payment id order;
// payments of quotes outside the list are dropped.
QList<DevisAvecPaiements> sql::suiviPaiements(Session &s)
{
    static const std::string sqlDevis =
        "SELECT " + lecture::colonnesDevis("d") + ", " + lecture::colonnesPatient("p") +
        " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id"
        " WHERE d.montant_accepte > 0 ORDER BY p.nom, p.prenom, p.id, d.id";
    static const std::string sqlPaiements =
        selection(lecture::colonnesPaiement(nullptr), "FROM table_paiements ORDER BY id");
    CacheDates dates;
    QHash<qint64, Partage<Patient>> patients;
    QHash<qint64, qsizetype> places;
    QList<DevisAvecPaiements> resultat;
    {
        SQLite::Statement &r = s.requete(sqlDevis);
        while (r.executeStep()) {
            DevisAvecPaiements ligne;
            ligne.devis = lecture::devis(r, 0, dates);
            auto it = patients.constFind(ligne.devis->patientId);
            if (it == patients.constEnd())
                it = patients.insert(ligne.devis->patientId, lecture::patient(r, lecture::kNbColonnesDevis, dates));
            ligne.patient = it.value();
            places.insert(ligne.devis->id, resultat.size());
            resultat.append(std::move(ligne));
        }
    }
    SQLite::Statement &r = s.requete(sqlPaiements);
    while (r.executeStep()) {
        const auto it = places.constFind(valeurs::entier(r, 1));
        if (it != places.constEnd())
            resultat[it.value()].paiements.append(lecture::paiement(r, 0, dates));
    }
    return resultat;
}

// From memory, the results share the records held there: building one costs a pointer per row.
QList<GroupePatient> patientsAvecDevis(Session &s)
{
    Miroir *m = aJour(s, Table::Patients | Table::Devis);
    if (!m)
        return sql::patientsAvecDevis(s);
    const auto &entrees = m->entreesParNom(s);
    QList<GroupePatient> resultat;
    resultat.reserve(static_cast<qsizetype>(entrees.size()));
    for (const Miroir::Entree &e : entrees)
        resultat.append({*e.patient, e.devis ? *e.devis : QList<Partage<Devis>>()});
    return resultat;
}

QList<LigneDevis> tousLesDevis(Session &s)
{
    Miroir *m = aJour(s, Table::Patients | Table::Devis);
    if (!m)
        return sql::tousLesDevis(s);
    const auto &patients = m->patients(s);
    const auto &devis = m->devis(s);
    QList<LigneDevis> resultat;
    resultat.reserve(static_cast<qsizetype>(devis.size()));
    // A quote whose patient id is not among the mirror's patients is skipped, as the inner join in
    // sql::tousLesDevis skips it.
    for (const auto &[id, d] : devis) {
        const auto p = patients.find(d->patientId);
        if (p != patients.end())
            resultat.append({d, p->second});
    }
    return resultat;
}

QList<DevisAvecPaiements> suiviPaiements(Session &s)
{
    Miroir *m = aJour(s, Table::Patients | Table::Devis | Table::Paiements);
    if (!m)
        return sql::suiviPaiements(s);
    const auto &paiements = m->paiementsParDevis(s);
    const auto &entrees = m->entreesParNom(s);
    // Same test as the SQL's montant_accepte > 0: a quote with no accepted amount, or one at 0, is
    // left out.
    const auto accepte = [](const Partage<Devis> &d) { return d->montantAccepte && *d->montantAccepte > 0; };
    // A first pass counts the kept quotes, so the list is sized only once.
    qsizetype nombre = 0;
    for (const Miroir::Entree &e : entrees) {
        if (e.devis)
            nombre += std::count_if(e.devis->begin(), e.devis->end(), accepte);
    }
    QList<DevisAvecPaiements> resultat;
    resultat.reserve(nombre);
    for (const Miroir::Entree &e : entrees) {
        if (!e.devis)
            continue;
        for (const Partage<Devis> &d : *e.devis) {
            if (!accepte(d))
                continue;
            // A quote with no entry in paiements gets an empty list.
            const auto p = paiements.empty() ? paiements.end() : paiements.find(d->id);
            resultat.append({d, *e.patient, p == paiements.end() ? QList<Paiement>() : p->second});
        }
    }
    return resultat;
}

QList<Paiement> paiements(Session &s, qint64 devisId)
{
    // Ascending order puts unplanned payments first.
    static const std::string sql =
        selection(lecture::colonnesPaiement(nullptr),
                  "FROM table_paiements WHERE devis_id = ? ORDER BY date_prevue ASC, cree_le ASC, id ASC");
    SQLite::Statement &r = s.requete(sql);
    lier(r, 1, devisId);
    return toutesLesLignes(r, &lecture::paiement);
}

QList<Acte> actesTries(Session &s)
{
    QList<Acte> resultat = actes(s);
    // stable_sort keeps the table's id order among acts that comparerActes ranks as equal.
    std::stable_sort(resultat.begin(), resultat.end(),
                     [](const Acte &a, const Acte &b) { return comparerActes(a.libelle, b.libelle) < 0; });
    return resultat;
}

QList<Correspondant> correspondants(Session &s)
{
    static const std::string sql =
        selection(lecture::colonnesCorrespondant(nullptr), "FROM table_correspondants ORDER BY nom, id");
    SQLite::Statement &r = s.requete(sql);
    return toutesLesLignes(r, &lecture::correspondant);
}

QList<Frais> frais(Session &s, int annee, int mois)
{
    static const std::string sql =
        selection(lecture::colonnesFrais(nullptr),
                  "FROM table_frais WHERE annee = ? AND mois = ? ORDER BY categorie, cree_le, id");
    SQLite::Statement &r = s.requete(sql);
    // annee fills the first ?, and mois the second.
    lierTout(r, annee, mois);
    return toutesLesLignes(r, &lecture::frais);
}

QList<Patient> patients(Session &s)
{
    static const std::string sql =
        selection(lecture::colonnesPatient(nullptr), "FROM table_patients ORDER BY nom, prenom, id");
    SQLite::Statement &r = s.requete(sql);
    return toutesLesLignes(r, &lecture::patient);
}

QList<Acte> actes(Session &s)
{
    SQLite::Statement &r = s.requete("SELECT id, libelle FROM table_actes ORDER BY id");
    QList<Acte> resultat;
    while (r.executeStep())
        resultat.append(lecture::acte(r, 0));
    return resultat;
}

qint64 compterDevisAvecActe(Session &s, const QString &libelle)
{
    // A decoded label is a piece of the stored text, so only texts containing it need decoding.
    SQLite::Statement &r = s.requete("SELECT actes FROM table_devis WHERE instr(actes, ?) > 0");
    lier(r, 1, libelle);
    qint64 n = 0;
    // instr also passes texts where the label appears only as part of other text, so the decoded
    // acts decide; each quote adds at most 1, however often the label appears.
    while (r.executeStep()) {
        if (decoderActes(valeurs::texte(r, 0)).contains(libelle))
            ++n;
    }
    return n;
}

} // namespace requetes
