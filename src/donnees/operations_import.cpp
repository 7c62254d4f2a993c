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

#include <QStringView>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace operations {

namespace {

// A row of the import waiting to be written with others: its line, its patient's id, and the names
// trimmed (views into the line, which outlives the write).
struct RangeeImport {
    const LigneImport *ligne;
    qint64 patientId;
    QStringView nom;
    QStringView prenom;
};

// UTF-8 as QString::toUtf8 writes it (a lone surrogate becomes '?'), at `o`; gives the end.
char *versUtf8(char *sortie, QStringView t)
{
    auto *o = reinterpret_cast<uchar *>(sortie);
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
    return reinterpret_cast<char *>(o);
}

// Rows of one table written many at a time: a statement per row pays SQLite's start and end of
// statement (and the AUTOINCREMENT counter read and written back) each time, which costs more than
// the rows themselves. Rows wait until a batch is full; the last, shorter batch gets a statement of
// its own.
// `lier(paquet, rangee, premier)` binds the values of one row from parameter `premier` on.
template <typename Lier>
class PaquetInsertion
{
public:
    // `groupe` is the values of one row, "(?, ?, …)"; `parametres` the number of its "?".
    PaquetInsertion(Session &s, std::string debut, std::string groupe, int parametres, int rangeesParPaquet,
                    Lier lier)
        : m_session(s), m_debut(std::move(debut)), m_groupe(std::move(groupe)), m_parametres(parametres),
          m_parPaquet(rangeesParPaquet), m_lier(std::move(lier))
    {
        m_rangees.reserve(std::size_t(rangeesParPaquet));
    }

    void ajouter(const RangeeImport &r)
    {
        m_rangees.push_back(r);
        if (int(m_rangees.size()) == m_parPaquet)
            ecrire();
    }

    // Writes the rows still waiting.
    void ecrire()
    {
        const int rangees = int(m_rangees.size());
        if (rangees == 0)
            return;
        const bool pleine = rangees == m_parPaquet;
        Requete &r = pleine ? m_pleine : m_reste;
        if (!r || (!pleine && m_rangeesReste != rangees)) {
            r = preparer(rangees);
            if (!pleine)
                m_rangeesReste = rangees;
        }
        m_st = r.get();
        // The bindings point into a buffer that changes with the next batch: cleared whatever happens.
        struct Effacer {
            sqlite3_stmt *st;
            ~Effacer()
            {
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
            }
        } effacer{m_st};
        m_utf8.clear();
        for (int i = 0; i < rangees; ++i)
            m_lier(*this, m_rangees[std::size_t(i)], i * m_parametres + 1);
        // The texts' places are known only once all are written (the buffer may move meanwhile).
        for (const auto &[parametre, debut, fin] : m_textes)
            verifier(sqlite3_bind_text(m_st, parametre, m_utf8.data() + debut, int(fin - debut), SQLITE_STATIC));
        m_textes.clear();
        const int rc = sqlite3_step(m_st);
        if (rc != SQLITE_DONE)
            throw SQLite::Exception(m_session.db().getHandle(), rc);
        m_rangees.clear();
    }

    void entier(int parametre, qint64 v) { verifier(sqlite3_bind_int64(m_st, parametre, v)); }
    void entier(int parametre, const std::optional<qint64> &v)
    {
        verifier(v ? sqlite3_bind_int64(m_st, parametre, *v) : sqlite3_bind_null(m_st, parametre));
    }
    void texte(int parametre, QStringView t)
    {
        const std::size_t debut = m_utf8.size();
        m_utf8.resize(debut + std::size_t(t.size()) * 3);
        const std::size_t fin = std::size_t(versUtf8(m_utf8.data() + debut, t) - m_utf8.data());
        m_utf8.resize(fin);
        m_textes.push_back({parametre, debut, fin});
    }
    void texte(int parametre, const std::optional<QString> &t)
    {
        if (t)
            texte(parametre, QStringView(*t));
        else
            verifier(sqlite3_bind_null(m_st, parametre));
    }

private:
    struct Finaliser {
        void operator()(sqlite3_stmt *st) const { sqlite3_finalize(st); }
    };
    using Requete = std::unique_ptr<sqlite3_stmt, Finaliser>;
    struct Texte {
        int parametre;
        std::size_t debut;
        std::size_t fin;
    };

    void verifier(int rc)
    {
        if (rc != SQLITE_OK)
            throw SQLite::Exception(m_session.db().getHandle(), rc);
    }

    // Prepared for this import only: the full batch is used many times, the last one once.
    Requete preparer(int rangees) const
    {
        std::string texte = m_debut;
        for (int i = 0; i < rangees; ++i) {
            if (i > 0)
                texte += ", ";
            texte += m_groupe;
        }
        sqlite3_stmt *st = nullptr;
        const int rc = sqlite3_prepare_v2(m_session.db().getHandle(), texte.c_str(), int(texte.size()), &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            throw SQLite::Exception(m_session.db().getHandle(), rc);
        }
        return Requete(st);
    }

    Session &m_session;
    std::string m_debut;
    std::string m_groupe;
    int m_parametres;
    int m_parPaquet;
    Lier m_lier;
    std::vector<RangeeImport> m_rangees;
    std::string m_utf8;
    std::vector<Texte> m_textes;
    sqlite3_stmt *m_st = nullptr;
    Requete m_pleine;
    Requete m_reste;
    int m_rangeesReste = 0;
};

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
    const int parPaquet = std::clamp(variables / 9, 1, 100);
    SecondesDates secondes;
    const auto date = [&secondes](const std::optional<QDateTime> &d) {
        return d ? std::optional<qint64>(secondes(*d)) : std::nullopt;
    };
    // The creation stamps written in the statements (they are prepared for this import only) rather
    // than bound for every row or worked out by SQLite.
    const std::string maintenant = std::to_string(valeurs::maintenant());
    const std::string estampilles = maintenant + ", " + maintenant + ")";
    PaquetInsertion patients(s,
                             "INSERT INTO table_patients (id, nom, prenom, date_naissance, provenance, cree_le, "
                             "modifie_le) VALUES ",
                             "(?, ?, ?, ?, ?, " + estampilles, 5, parPaquet,
                             [&](auto &p, const RangeeImport &r, int i) {
                                 p.entier(i, r.patientId);
                                 p.texte(i + 1, r.nom);
                                 p.texte(i + 2, r.prenom);
                                 p.entier(i + 3, date(r.ligne->dateNaissance));
                                 p.texte(i + 4, r.ligne->provenance);
                             });
    PaquetInsertion devis(s,
                          "INSERT INTO table_devis (patient_id, date_rdv, montant_devis, cout_elements, "
                          "temps_estime_min, actes, date_accord, montant_accepte, commentaires, cree_le, "
                          "modifie_le) VALUES ",
                          "(?, ?, ?, ?, ?, ?, ?, ?, ?, " + estampilles, 9, parPaquet,
                          [&](auto &p, const RangeeImport &r, int i) {
                              const LigneImport &l = *r.ligne;
                              p.entier(i, r.patientId);
                              p.entier(i + 1, date(l.dateRdv));
                              p.entier(i + 2, l.montantDevis);
                              p.entier(i + 3, l.coutElements);
                              p.entier(i + 4, l.tempsEstimeMin);
                              p.texte(i + 5, QStringView(l.actes));
                              p.entier(i + 6, date(l.dateAccord));
                              p.entier(i + 7, l.montantAccepte);
                              p.texte(i + 8, QStringView(l.commentaires));
                          });
    for (const LigneImport &l : lignes) {
        const QStringView nom = QStringView(l.nom).trimmed();
        const QStringView prenom = QStringView(l.prenom).trimmed();
        if (nom.isEmpty() && prenom.isEmpty())
            continue;
        // Every row is a new patient: duplicates were settled before the import.
        if (dernier > std::numeric_limits<qint64>::max() - 1 - resultat.patients)
            throw SQLite::Exception("database or disk is full", SQLITE_FULL);
        const RangeeImport r{&l, dernier + resultat.patients + 1, nom, prenom};
        patients.ajouter(r);
        ++resultat.patients;
        if (!l.aDevis)
            continue;
        devis.ajouter(r);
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

QFuture<EnsembleSignatures> BaseDeDonnees::signaturesImport()
{
    return m_connexion->executer([](Session &s) { return signaturesStockees(requetes::patientsAvecDevis(s)); });
}

QFuture<void> BaseDeDonnees::viderBase()
{
    return m_connexion->executer([](Session &s) { operations::viderBase(s); });
}
