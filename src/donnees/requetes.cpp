#include "donnees/requetes.h"

#include "donnees/lecture.h"
#include "donnees/session.h"
#include "donnees/valeurs.h"
#include "modeles/actes.h"

#include <QHash>

#include <algorithm>

using valeurs::CacheDates;
using valeurs::lier;

namespace requetes {

namespace {

std::string selection(const std::string &colonnes, const char *suite)
{
    return "SELECT " + colonnes + " " + suite;
}

} // namespace

std::optional<Patient> patient(Session &s, qint64 id)
{
    static const std::string sql = selection(lecture::colonnesPatient(nullptr), "FROM table_patients WHERE id = ?");
    SQLite::Statement &r = s.requete(sql);
    lier(r, 1, id);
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
    CacheDates dates;
    QList<Devis> resultat;
    while (r.executeStep())
        resultat.append(lecture::devis(r, 0, dates));
    return resultat;
}

QList<GroupePatient> patientsAvecDevis(Session &s)
{
    // Patients sorted by SQLite, quotes folded in by patient id: the same rows as a left join of
    // quotes on patients, without sorting every joined row.
    static const std::string sqlPatients =
        selection(lecture::colonnesPatient(nullptr), "FROM table_patients ORDER BY nom, prenom, id");
    static const std::string sqlDevis = selection(lecture::colonnesDevis(nullptr), "FROM table_devis ORDER BY id");
    CacheDates dates;
    QList<GroupePatient> resultat;
    QHash<qint64, qsizetype> places;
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
        const auto it = places.constFind(valeurs::entier(r, 1));
        if (it != places.constEnd())
            resultat[it.value()].devis.append(lecture::devis(r, 0, dates));
    }
    return resultat;
}

QList<LigneDevis> tousLesDevis(Session &s)
{
    static const std::string sql =
        "SELECT " + lecture::colonnesDevis("d") + ", " + lecture::colonnesPatient("p") +
        " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id";
    SQLite::Statement &r = s.requete(sql);
    CacheDates dates;
    // A patient with several quotes is read once.
    QHash<qint64, Patient> patients;
    QList<LigneDevis> resultat;
    while (r.executeStep()) {
        LigneDevis ligne;
        ligne.devis = lecture::devis(r, 0, dates);
        auto it = patients.constFind(ligne.devis.patientId);
        if (it == patients.constEnd())
            it = patients.insert(ligne.devis.patientId, lecture::patient(r, lecture::kNbColonnesDevis, dates));
        ligne.patient = it.value();
        resultat.append(std::move(ligne));
    }
    return resultat;
}

QList<DevisAvecPaiements> suiviPaiements(Session &s)
{
    static const std::string sqlDevis =
        "SELECT " + lecture::colonnesDevis("d") + ", " + lecture::colonnesPatient("p") +
        " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id"
        " WHERE d.montant_accepte > 0 ORDER BY p.nom, p.prenom, p.id, d.id";
    static const std::string sqlPaiements =
        selection(lecture::colonnesPaiement(nullptr), "FROM table_paiements ORDER BY id");
    CacheDates dates;
    QHash<qint64, Patient> patients;
    QHash<qint64, qsizetype> places;
    QList<DevisAvecPaiements> resultat;
    {
        SQLite::Statement &r = s.requete(sqlDevis);
        while (r.executeStep()) {
            DevisAvecPaiements ligne;
            ligne.devis = lecture::devis(r, 0, dates);
            auto it = patients.constFind(ligne.devis.patientId);
            if (it == patients.constEnd())
                it = patients.insert(ligne.devis.patientId, lecture::patient(r, lecture::kNbColonnesDevis, dates));
            ligne.patient = it.value();
            places.insert(ligne.devis.id, resultat.size());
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

QList<Paiement> paiements(Session &s, qint64 devisId)
{
    // Ascending order puts unplanned payments first.
    static const std::string sql =
        selection(lecture::colonnesPaiement(nullptr),
                  "FROM table_paiements WHERE devis_id = ? ORDER BY date_prevue ASC, cree_le ASC, id ASC");
    SQLite::Statement &r = s.requete(sql);
    lier(r, 1, devisId);
    CacheDates dates;
    QList<Paiement> resultat;
    while (r.executeStep())
        resultat.append(lecture::paiement(r, 0, dates));
    return resultat;
}

QList<Acte> actesTries(Session &s)
{
    QList<Acte> resultat = actes(s);
    std::stable_sort(resultat.begin(), resultat.end(),
                     [](const Acte &a, const Acte &b) { return comparerActes(a.libelle, b.libelle) < 0; });
    return resultat;
}

QList<Correspondant> correspondants(Session &s)
{
    static const std::string sql =
        selection(lecture::colonnesCorrespondant(nullptr), "FROM table_correspondants ORDER BY nom, id");
    SQLite::Statement &r = s.requete(sql);
    CacheDates dates;
    QList<Correspondant> resultat;
    while (r.executeStep())
        resultat.append(lecture::correspondant(r, 0, dates));
    return resultat;
}

QList<Frais> frais(Session &s, int annee, int mois)
{
    static const std::string sql =
        selection(lecture::colonnesFrais(nullptr),
                  "FROM table_frais WHERE annee = ? AND mois = ? ORDER BY categorie, cree_le, id");
    SQLite::Statement &r = s.requete(sql);
    lier(r, 1, annee);
    lier(r, 2, mois);
    CacheDates dates;
    QList<Frais> resultat;
    while (r.executeStep())
        resultat.append(lecture::frais(r, 0, dates));
    return resultat;
}

QList<Patient> patients(Session &s)
{
    static const std::string sql =
        selection(lecture::colonnesPatient(nullptr), "FROM table_patients ORDER BY nom, prenom, id");
    SQLite::Statement &r = s.requete(sql);
    CacheDates dates;
    QList<Patient> resultat;
    while (r.executeStep())
        resultat.append(lecture::patient(r, 0, dates));
    return resultat;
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
    while (r.executeStep()) {
        if (decoderActes(valeurs::texte(r, 0)).contains(libelle))
            ++n;
    }
    return n;
}

} // namespace requetes
