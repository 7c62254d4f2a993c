#include "donnees/connexion.h"

#include "donnees/catalogue_actes.h"
#include "donnees/schema.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

// SQLite's temporary files go to the system's temporary directory, set once before any connection.
void definirRepertoireTemporaire()
{
    static std::once_flag fait;
    std::call_once(fait, [] {
        const QByteArray dir = QDir::toNativeSeparators(QDir::tempPath()).toUtf8();
        sqlite3_temp_directory = sqlite3_mprintf("%s", dir.constData());
    });
}

QString texteRaison(ErreurOuverture::Raison r)
{
    switch (r) {
    case ErreurOuverture::Raison::impossibleAOuvrir: return QStringLiteral("cannot be opened");
    case ErreurOuverture::Raison::lectureSeule: return QStringLiteral("cannot be written");
    case ErreurOuverture::Raison::pasUneBase: return QStringLiteral("is not a database");
    case ErreurOuverture::Raison::endommagee: return QStringLiteral("is damaged");
    case ErreurOuverture::Raison::versionPlusRecente: return QStringLiteral("comes from a newer version");
    }
    return {};
}

} // namespace

ErreurOuverture::ErreurOuverture(Raison raison, QString chemin, const std::string &detail)
    : ErreurBase(QStringLiteral("%1 %2: %3")
                     .arg(chemin, texteRaison(raison), QString::fromStdString(detail))
                     .toStdString()),
      m_raison(raison), m_chemin(std::move(chemin))
{
}

Connexion::Connexion(const QString &chemin, QObject *parent) : QObject(parent), m_chemin(chemin)
{
    definirRepertoireTemporaire();
    m_travailleur = new Travailleur(chemin);
    m_travailleur->moveToThread(&m_fil);
    m_fil.setObjectName(QStringLiteral("praxelio-base"));
    m_fil.start();
}

Connexion::~Connexion()
{
    // Jobs already issued still run: the last one stops the thread.
    poster([](Travailleur &) { QThread::currentThread()->quit(); });
    m_fil.wait();
    delete m_travailleur;
}

void Connexion::poster(std::function<void(Travailleur &)> tache)
{
    Travailleur *t = m_travailleur;
    QMetaObject::invokeMethod(t, [t, tache = std::move(tache)] { tache(*t); }, Qt::QueuedConnection);
}

void Connexion::inscrire(const std::string &cle, Tables lues, std::function<ResultatVivant(Session &)> calculer,
                         AbonneVivant abonne)
{
    poster([cle, lues, calculer = std::move(calculer), abonne = std::move(abonne)](Travailleur &t) mutable {
        t.ajouterRequete(cle, lues, std::move(calculer), std::move(abonne));
    });
}

Travailleur::~Travailleur()
{
    m_session.reset();
    m_cache.clear();
    m_db.reset();
}

Session &Travailleur::session()
{
    if (!m_db)
        ouvrir();
    if (!m_session)
        m_session.emplace(*m_db, &m_cache);
    return *m_session;
}

void Travailleur::terminerTache()
{
    if (!m_session)
        return;
    const Tables ecrites = m_session->tablesValidees();
    m_session.reset();
    // A statement left mid-read would keep its read lock until the next job.
    for (auto &[sql, requete] : m_cache)
        requete->tryReset();
    if (ecrites)
        signaler(ecrites);
}

void Travailleur::ouvrir()
{
    using Raison = ErreurOuverture::Raison;
    const bool enMemoire = m_chemin == QLatin1String(":memory:");
    const bool existait = !enMemoire && QFileInfo::exists(m_chemin);
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(m_chemin.toStdString(),
                                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
    } catch (const std::exception &e) {
        throw ErreurOuverture(Raison::impossibleAOuvrir, m_chemin, e.what());
    }
    if (sqlite3_db_readonly(db->getHandle(), "main") == 1)
        throw ErreurOuverture(Raison::lectureSeule, m_chemin, "read-only");

    int version = 0;
    try {
        version = db->execAndGet("PRAGMA user_version").getInt();
    } catch (const SQLite::Exception &e) {
        const int code = e.getErrorCode();
        throw ErreurOuverture(code == SQLITE_NOTADB ? Raison::pasUneBase
                              : code == SQLITE_CANTOPEN ? Raison::impossibleAOuvrir
                                                        : Raison::endommagee,
                              m_chemin, e.what());
    }
    if (version > schema::kVersion)
        throw ErreurOuverture(Raison::versionPlusRecente, m_chemin,
                              "version " + std::to_string(version));

    // A damaged file is refused before anything is written to it.
    if (existait) {
        try {
            const std::string verdict = db->execAndGet("PRAGMA quick_check").getString();
            if (verdict != "ok")
                throw ErreurOuverture(Raison::endommagee, m_chemin, verdict);
        } catch (const SQLite::Exception &e) {
            throw ErreurOuverture(e.getErrorCode() == SQLITE_NOTADB ? Raison::pasUneBase : Raison::endommagee,
                                  m_chemin, e.what());
        }
    }

    // Statements prepared on a connection that is given up must go before it.
    struct ViderCache {
        std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> &cache;
        bool garder = false;
        ~ViderCache() { if (!garder) cache.clear(); }
    } garde{m_cache};
    Session s(*db, &m_cache);
    try {
        if (version == 0) {
            Transaction t(s);
            schema::creer(s);
            t.valider();
        } else if (version < schema::kVersion) {
            Transaction t(s);
            schema::mettreANiveau(s, version);
            t.valider();
        }
    } catch (const SQLite::Exception &e) {
        const int code = e.getErrorCode() & 0xff;
        throw ErreurOuverture(code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM
                                  ? Raison::lectureSeule
                                  : Raison::endommagee,
                              m_chemin, e.what());
    }

    db->exec("PRAGMA foreign_keys = ON");
    maintenance::nettoyerDevisOrphelins(s);
    maintenance::nettoyerCorrespondantsDoublons(s);
    // The cleaning is not reported: no result delivered so far can predate it.
    garde.garder = true;
    m_db = std::move(db);
}

void Travailleur::ajouterRequete(const std::string &cle, Tables lues,
                                 std::function<ResultatVivant(Session &)> calculer, AbonneVivant abonne)
{
    if (!cle.empty()) {
        const auto it = std::find_if(m_requetes.begin(), m_requetes.end(),
                                     [&](const auto &rv) { return rv->cle == cle; });
        if (it != m_requetes.end()) {
            const std::shared_ptr<RequeteVivante> rv = *it;
            rv->abonnes.push_back(abonne);
            // A waiting re-run will deliver to the newcomer too; otherwise the latest result is current.
            if (rv->enAttente)
                return;
            if (rv->dernier) {
                abonne.livrer(rv->dernier);
                return;
            }
            reexecuter(rv);
            return;
        }
    }
    auto rv = std::make_shared<RequeteVivante>();
    rv->cle = cle;
    rv->lues = lues;
    rv->calculer = std::move(calculer);
    rv->abonnes.push_back(std::move(abonne));
    m_requetes.push_back(rv);
    reexecuter(rv);
}

void Travailleur::reexecuter(const std::shared_ptr<RequeteVivante> &rv)
{
    rv->enAttente = false;
    std::erase_if(rv->abonnes, [](const AbonneVivant &a) { return !a.etat->actif.load(); });
    if (rv->abonnes.empty()) {
        rv->dernier.reset();
        std::erase(m_requetes, rv);
        return;
    }
    try {
        ResultatVivant resultat = rv->calculer(session());
        for (const AbonneVivant &a : rv->abonnes) {
            a.etat->executions.fetch_add(1);
            a.livrer(resultat);
        }
        if (!rv->cle.empty())
            rv->dernier = std::move(resultat);
    } catch (const std::exception &e) {
        rv->dernier.reset();
        qWarning("live query failed: %s", e.what());
    }
    terminerTache();
}

void Travailleur::signaler(Tables tables)
{
    std::erase_if(m_requetes, [](const auto &rv) {
        return std::none_of(rv->abonnes.begin(), rv->abonnes.end(),
                            [](const AbonneVivant &a) { return a.etat->actif.load(); });
    });
    for (const auto &rv : m_requetes) {
        if (rv->enAttente || !(rv->lues & tables))
            continue;
        // One re-run waits behind the writes already issued, so a burst costs one re-run.
        rv->enAttente = true;
        rv->dernier.reset();
        QMetaObject::invokeMethod(this, [this, rv] { reexecuter(rv); }, Qt::QueuedConnection);
    }
}
