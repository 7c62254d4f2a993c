#include "donnees/base_de_donnees.h"
#include "donnees/connexion.h"
#include "donnees/operations.h"
#include "donnees/session.h"
#include "donnees/requetes.h"
#include "donnees/valeurs.h"
#include "services/import_lignes.h"
#include "services/secondes_dates.h"

#include <SQLiteCpp/Exception.h>

#include <sqlite3.h>

#include <QByteArray>
#include <QStringView>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace operations {

namespace {

// One value of a row waiting to be written; texts point into the lines, which outlive the write.
using ValeurImport = std::variant<std::monostate, qint64, QStringView>;

inline constexpr int kColonnesPatient = 7;
inline constexpr int kColonnesDevis = 11;

// Rows of one table written many at a time: a statement per row pays SQLite's start and end of
// statement (and the AUTOINCREMENT counter read and written back) each time, which costs more than
// the rows themselves. Rows are kept until a batch is full; the last, shorter batch gets its own
// statement.
class PaquetInsertion
{
public:
    PaquetInsertion(Session &s, std::string debut, int colonnes, int rangeesParPaquet)
        : m_session(s), m_debut(std::move(debut)), m_colonnes(colonnes), m_parPaquet(rangeesParPaquet),
          m_utf8(std::size_t(colonnes) * std::size_t(rangeesParPaquet))
    {
        m_valeurs.reserve(m_utf8.size());
    }

    void ajouter(ValeurImport v) { m_valeurs.push_back(v); }

    void finirRangee()
    {
        if (m_valeurs.size() == m_utf8.size())
            ecrire();
    }

    // Writes the rows still waiting.
    void ecrire()
    {
        const int rangees = int(m_valeurs.size()) / m_colonnes;
        if (rangees == 0)
            return;
        const bool pleine = rangees == m_parPaquet;
        Requete &r = pleine ? m_pleine : m_reste;
        if (!r || (!pleine && m_rangeesReste != rangees)) {
            r = preparer(rangees);
            if (!pleine)
                m_rangeesReste = rangees;
        }
        sqlite3_stmt *st = r.get();
        // The bindings point into buffers that change with the next batch: cleared whatever happens.
        struct Effacer {
            sqlite3_stmt *st;
            ~Effacer()
            {
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
            }
        } effacer{st};
        for (std::size_t i = 0; i < m_valeurs.size(); ++i) {
            const int n = int(i) + 1;
            int rc = SQLITE_OK;
            if (const qint64 *e = std::get_if<qint64>(&m_valeurs[i])) {
                rc = sqlite3_bind_int64(st, n, *e);
            } else if (const QStringView *t = std::get_if<QStringView>(&m_valeurs[i])) {
                QByteArray &u = m_utf8[i];
                versUtf8(u, *t);
                rc = sqlite3_bind_text(st, n, u.constData(), int(u.size()), SQLITE_STATIC);
            } else {
                rc = sqlite3_bind_null(st, n);
            }
            if (rc != SQLITE_OK)
                throw SQLite::Exception(m_session.db().getHandle(), rc);
        }
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE)
            throw SQLite::Exception(m_session.db().getHandle(), rc);
        m_valeurs.clear();
    }

private:
    struct Finaliser {
        void operator()(sqlite3_stmt *st) const { sqlite3_finalize(st); }
    };
    using Requete = std::unique_ptr<sqlite3_stmt, Finaliser>;

    // Prepared for this import only: the full batch is used many times, the last one once.
    Requete preparer(int rangees) const
    {
        const std::string texte = sql(rangees);
        sqlite3_stmt *st = nullptr;
        const int rc = sqlite3_prepare_v2(m_session.db().getHandle(), texte.c_str(), int(texte.size()), &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            throw SQLite::Exception(m_session.db().getHandle(), rc);
        }
        return Requete(st);
    }

    std::string sql(int rangees) const
    {
        std::string groupe = "(?";
        for (int c = 1; c < m_colonnes; ++c)
            groupe += ", ?";
        groupe += ')';
        std::string s = m_debut;
        s.reserve(s.size() + std::size_t(rangees) * (groupe.size() + 2));
        for (int i = 0; i < rangees; ++i) {
            if (i > 0)
                s += ", ";
            s += groupe;
        }
        return s;
    }

    // UTF-8 as QString::toUtf8 writes it (a lone surrogate becomes '?'), in a buffer kept from
    // batch to batch.
    static void versUtf8(QByteArray &u, QStringView t)
    {
        u.resize(t.size() * 3);
        auto *o = reinterpret_cast<uchar *>(u.data());
        const auto *const debut = o;
        const qsizetype n = t.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = t[i].unicode();
            if (c < 0x80) {
                *o++ = uchar(c);
            } else if (c < 0x800) {
                *o++ = uchar(0xC0 | (c >> 6));
                *o++ = uchar(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(t[i + 1].unicode())) {
                const char32_t p = QChar::surrogateToUcs4(c, t[++i].unicode());
                *o++ = uchar(0xF0 | (p >> 18));
                *o++ = uchar(0x80 | ((p >> 12) & 0x3F));
                *o++ = uchar(0x80 | ((p >> 6) & 0x3F));
                *o++ = uchar(0x80 | (p & 0x3F));
            } else if (QChar::isSurrogate(c)) {
                *o++ = '?';
            } else {
                *o++ = uchar(0xE0 | (c >> 12));
                *o++ = uchar(0x80 | ((c >> 6) & 0x3F));
                *o++ = uchar(0x80 | (c & 0x3F));
            }
        }
        u.resize(o - debut);
    }

    Session &m_session;
    std::string m_debut;
    int m_colonnes;
    int m_parPaquet;
    std::vector<ValeurImport> m_valeurs;
    std::vector<QByteArray> m_utf8;
    Requete m_pleine;
    Requete m_reste;
    int m_rangeesReste = 0;
};

ValeurImport valeur(const std::optional<qint64> &v)
{
    return v ? ValeurImport(*v) : ValeurImport();
}

ValeurImport valeur(const std::optional<QString> &v)
{
    return v ? ValeurImport(QStringView(*v)) : ValeurImport();
}

} // namespace

ResultatImport creerLignesImport(Session &s, const QList<LigneImport> &lignes)
{
    ResultatImport resultat;
    Transaction t(s);
    // The ids AUTOINCREMENT would give, one after the other, given here so that each quote knows
    // its patient without a statement per row.
    const qint64 dernier = s.db()
                               .execAndGet("SELECT max(ifnull((SELECT seq FROM sqlite_sequence WHERE name = "
                                           "'table_patients'), 0), ifnull((SELECT max(id) FROM table_patients), 0))")
                               .getInt64();
    const int variables = sqlite3_limit(s.db().getHandle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    const int parPaquet = std::clamp(variables / kColonnesDevis, 1, 100);
    PaquetInsertion patients(s,
                             "INSERT INTO table_patients (id, nom, prenom, date_naissance, provenance, cree_le, "
                             "modifie_le) VALUES ",
                             kColonnesPatient, parPaquet);
    PaquetInsertion devis(s,
                          "INSERT INTO table_devis (patient_id, date_rdv, montant_devis, cout_elements, "
                          "temps_estime_min, actes, date_accord, montant_accepte, commentaires, cree_le, "
                          "modifie_le) VALUES ",
                          kColonnesDevis, parPaquet);
    // The creation stamps given once rather than worked out by SQLite for every row.
    const qint64 maintenant = valeurs::maintenant();
    SecondesDates secondes;
    const auto date = [&secondes](const std::optional<QDateTime> &d) -> ValeurImport {
        return d ? ValeurImport(secondes(*d)) : ValeurImport();
    };
    for (const LigneImport &l : lignes) {
        const QStringView nom = QStringView(l.nom).trimmed();
        const QStringView prenom = QStringView(l.prenom).trimmed();
        if (nom.isEmpty() && prenom.isEmpty())
            continue;
        // Every row is a new patient: duplicates were settled before the import.
        if (dernier == std::numeric_limits<qint64>::max() - resultat.patients)
            throw SQLite::Exception("database or disk is full", SQLITE_FULL);
        const qint64 patientId = dernier + resultat.patients + 1;
        for (ValeurImport v : {ValeurImport(patientId), ValeurImport(nom), ValeurImport(prenom), date(l.dateNaissance),
                               valeur(l.provenance), ValeurImport(maintenant), ValeurImport(maintenant)})
            patients.ajouter(v);
        patients.finirRangee();
        ++resultat.patients;
        if (!l.aDevis)
            continue;
        for (ValeurImport v : {ValeurImport(patientId), date(l.dateRdv), ValeurImport(l.montantDevis),
                               ValeurImport(l.coutElements), ValeurImport(l.tempsEstimeMin), ValeurImport(QStringView(l.actes)),
                               date(l.dateAccord), valeur(l.montantAccepte), ValeurImport(QStringView(l.commentaires)),
                               ValeurImport(maintenant), ValeurImport(maintenant)})
            devis.ajouter(v);
        devis.finirRangee();
        ++resultat.devis;
    }
    patients.ecrire();
    devis.ecrire();
    if (resultat.patients > 0)
        s.noterEcriture(Table::Patients);
    if (resultat.devis > 0)
        s.noterEcriture(Table::Devis);
    t.valider();
    return resultat;
}

void viderBase(Session &s)
{
    Transaction t(s);
    s.executer(s.requete("DELETE FROM table_devis"), Table::Devis);
    s.executer(s.requete("DELETE FROM table_patients"), Table::Patients);
    s.executer(s.requete("DELETE FROM table_correspondants"), Table::Correspondants);
    t.valider();
}

} // namespace operations

QFuture<ResultatImport> BaseDeDonnees::creerLignesImport(const QList<LigneImport> &lignes)
{
    return m_connexion->executer([lignes](Session &s) { return operations::creerLignesImport(s, lignes); });
}

QFuture<QSet<QString>> BaseDeDonnees::signaturesImport()
{
    return m_connexion->executer([](Session &s) { return signaturesStockees(requetes::patientsAvecDevis(s)); });
}

QFuture<void> BaseDeDonnees::viderBase()
{
    return m_connexion->executer([](Session &s) { operations::viderBase(s); });
}
