#include "donnees/connexion.h"

#include "donnees/catalogue_actes.h"
#include "donnees/schema.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <sqlite3.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstring>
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

// Qt has the C library re-read the time zone before every local-time conversion. With TZ unset, glibc
// then looks at /etc/localtime on disk each time, which costs far more than the conversion itself
// (a 100 000-quote list converts that many dates). ":/etc/localtime" names the same zone and lets
// that check be skipped; Qt reads it as the system zone too. Set once, before the worker starts.
void accelererHeureLocale()
{
#ifdef Q_OS_LINUX
    static std::once_flag fait;
    std::call_once(fait, [] {
        if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
            qputenv("TZ", ":/etc/localtime");
    });
#endif
}

// A DELETE without WHERE would empty a table at once and report none of its rows to the update
// hook; ignoring the action keeps the DELETE but makes it go row by row.
int autoriser(void *, int action, const char *table, const char *, const char *, const char *)
{
    if (action == SQLITE_DELETE && table &&
        (std::strcmp(table, "table_patients") == 0 || std::strcmp(table, "table_devis") == 0 ||
         std::strcmp(table, "table_paiements") == 0))
        return SQLITE_IGNORE;
    return SQLITE_OK;
}

// A live query's result is one block of some 30 MB for 100 000 quotes. By default glibc serves such
// blocks with mmap, or from the worker thread's own arena whose heaps are capped at 64 MB, and gives
// them back at once: every re-run then pays for fresh pages again. One arena that keeps large blocks
// and its free top lets each result reuse the memory of the one before (several times faster).
// Set once, before the worker thread starts.
void garderLesGrandsBlocs()
{
#ifdef __GLIBC__
    static std::once_flag fait;
    std::call_once(fait, [] {
        mallopt(M_ARENA_MAX, 1);
        mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    });
#endif
}

QString texteRaison(ErreurOuverture::Raison r)
{
    switch (r) {
    case ErreurOuverture::Raison::impossibleAOuvrir: return QStringLiteral("cannot be opened");
    case ErreurOuverture::Raison::lectureSeule: return QStringLiteral("cannot be written");
    case ErreurOuverture::Raison::pasUneBase: return QStringLiteral("is not a database");
    case ErreurOuverture::Raison::endommagee: return QStringLiteral("is damaged");
    case ErreurOuverture::Raison::versionPlusRecente: return QStringLiteral("comes from a newer version");
    case ErreurOuverture::Raison::occupee: return QStringLiteral("is in use by another program");
    case ErreurOuverture::Raison::disquePlein: return QStringLiteral("is on a full disk");
    }
    return {};
}

} // namespace

// Only real damage is called damage: a user told so may delete the file or restore an old backup
// over it.
ErreurOuverture::Raison raisonOuverture(const std::exception &e, ErreurOuverture::Raison sinon)
{
    using Raison = ErreurOuverture::Raison;
    const auto *sqlite = dynamic_cast<const SQLite::Exception *>(&e);
    if (!sqlite)
        return sinon;
    switch (sqlite->getErrorCode() & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Raison::occupee;
    case SQLITE_FULL:
        return Raison::disquePlein;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return Raison::lectureSeule;
    case SQLITE_NOTADB:
        return Raison::pasUneBase;
    case SQLITE_CORRUPT:
        return Raison::endommagee;
    default:
        return sinon;
    }
}

CauseEchec causeEchec(const std::exception &e)
{
    if (const auto *ecriture = dynamic_cast<const ErreurEcriture *>(&e))
        return ecriture->cause();
    const auto *ouverture = dynamic_cast<const ErreurOuverture *>(&e);
    switch (ouverture ? ouverture->raison() : raisonOuverture(e, ErreurOuverture::Raison::impossibleAOuvrir)) {
    case ErreurOuverture::Raison::disquePlein: return CauseEchec::disquePlein;
    case ErreurOuverture::Raison::occupee: return CauseEchec::occupee;
    default: return CauseEchec::autre;
    }
}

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
    accelererHeureLocale();
    garderLesGrandsBlocs();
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

bool Connexion::fichierVideInitialise() const
{
    return m_travailleur->fichierVideInitialise();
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
    if (!m_session) {
        m_session.emplace(*m_db, &m_cache, &m_miroir);
        m_changementsDebut = sqlite3_total_changes64(m_db->getHandle());
        m_lignesSignalees = 0;
    }
    return *m_session;
}

void Travailleur::ligneEcrite(void *travailleur, int, const char *, const char *table, qint64 id)
{
    auto *t = static_cast<Travailleur *>(travailleur);
    ++t->m_lignesSignalees;
    if (std::strcmp(table, "table_devis") == 0)
        t->m_miroir.noterLigne(Table::Devis, id);
    else if (std::strcmp(table, "table_patients") == 0)
        t->m_miroir.noterLigne(Table::Patients, id);
    else if (std::strcmp(table, "table_paiements") == 0)
        t->m_miroir.noterLigne(Table::Paiements, id);
}

bool Travailleur::annulerTransactionOuverte()
{
    if (!m_db || sqlite3_get_autocommit(m_db->getHandle()))
        return false;
    // Statements still reading would make the rollback fail on older SQLite versions.
    for (auto &[sql, requete] : m_cache)
        requete->tryReset();
    if (sqlite3_exec(m_db->getHandle(), "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        qWarning("open transaction not rolled back: %s", sqlite3_errmsg(m_db->getHandle()));
    // Whatever the job wrote is gone: the records in memory and every view read again.
    m_miroir.invalider();
    if (m_session)
        m_session->noterEcriture(Table::Patients | Table::Devis | Table::Actes | Table::Correspondants |
                                 Table::Paiements | Table::Frais);
    return true;
}

void Travailleur::exigerValidation()
{
    if (annulerTransactionOuverte())
        throw ErreurEcriture(CauseEchec::occupee,
                             "the changes could not be committed: the database file is in use by another program");
}

void Travailleur::terminerTache()
{
    if (!m_session)
        return;
    annulerTransactionOuverte();
    const Tables ecrites = m_session->tablesValidees();
    // The records held in memory follow the rows the job wrote; rows changed without being
    // reported one by one make them read again in full.
    try {
        if (sqlite3_total_changes64(m_db->getHandle()) - m_changementsDebut > m_lignesSignalees)
            m_miroir.invalider();
        else
            m_miroir.synchroniser(*m_session);
    } catch (const std::exception &e) {
        qWarning("records in memory dropped: %s", e.what());
        m_miroir.invalider();
    }
    m_session.reset();
    // A statement left mid-read would keep its read lock until the next job.
    for (auto &[sql, requete] : m_cache)
        requete->tryReset();
    if (ecrites)
        signaler(ecrites);
    // Tables asked for by a query are read into memory behind the jobs already waiting.
    if (m_miroir.chargementDemande() && !m_chargementPrevu) {
        m_chargementPrevu = true;
        QMetaObject::invokeMethod(this, [this] { chargerMiroir(); }, Qt::QueuedConnection);
    }
}

void Travailleur::chargerMiroir()
{
    m_chargementPrevu = false;
    try {
        m_miroir.chargerDemandees(session());
    } catch (const std::exception &e) {
        qWarning("records in memory not read: %s", e.what());
        m_miroir.invalider();
    }
    terminerTache();
}

void Travailleur::ouvrir()
{
    using Raison = ErreurOuverture::Raison;
    const bool enMemoire = m_chemin == QLatin1String(":memory:");
    const QFileInfo fichier(m_chemin);
    const bool existait = !enMemoire && fichier.exists();
    // An empty file is a new database to SQLite; the user is told, as it may have held the data once.
    const bool vide = existait && fichier.size() == 0;
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(m_chemin.toStdString(),
                                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
    } catch (const std::exception &e) {
        throw ErreurOuverture(Raison::impossibleAOuvrir, m_chemin, e.what());
    }
    // Another copy of the program writing to the same file: wait for it rather than fail at once.
    db->setBusyTimeout(5000);
    sqlite3_set_authorizer(db->getHandle(), autoriser, nullptr);
    if (sqlite3_db_readonly(db->getHandle(), "main") == 1)
        throw ErreurOuverture(Raison::lectureSeule, m_chemin, "read-only");

    int version = 0;
    try {
        version = db->execAndGet("PRAGMA user_version").getInt();
    } catch (const SQLite::Exception &e) {
        throw ErreurOuverture(raisonOuverture(e, Raison::impossibleAOuvrir), m_chemin, e.what());
    }
    if (version > schema::kVersion)
        throw ErreurOuverture(Raison::versionPlusRecente, m_chemin,
                              "version " + std::to_string(version));

    // A damaged file is refused before anything is written to it.
    if (existait) {
        std::string verdict;
        try {
            verdict = db->execAndGet("PRAGMA quick_check").getString();
        } catch (const SQLite::Exception &e) {
            throw ErreurOuverture(raisonOuverture(e, Raison::endommagee), m_chemin, e.what());
        }
        if (verdict != "ok")
            throw ErreurOuverture(Raison::endommagee, m_chemin, verdict);
    }

    // Durability chosen here, not left to how SQLite was built: a rollback journal beside the file,
    // synced at every commit.
    try {
        db->exec("PRAGMA synchronous = FULL");
        db->execAndGet("PRAGMA journal_mode = DELETE");
    } catch (const SQLite::Exception &e) {
        throw ErreurOuverture(raisonOuverture(e, Raison::impossibleAOuvrir), m_chemin, e.what());
    }

    // A file that can be read but not written, or whose folder cannot hold the journal, would fail
    // every later save: found now by writing a page and rolling back, which changes no byte of it.
    if (existait && version > 0) {
        try {
            db->exec("BEGIN IMMEDIATE");
            db->exec("PRAGMA user_version = " + std::to_string(version));
            db->exec("ROLLBACK");
        } catch (const SQLite::Exception &e) {
            sqlite3_exec(db->getHandle(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw ErreurOuverture((e.getErrorCode() & 0xff) == SQLITE_CANTOPEN
                                      ? Raison::lectureSeule
                                      : raisonOuverture(e, Raison::impossibleAOuvrir),
                                  m_chemin, e.what());
        }
    }

    // Without a version the file is new; tables in it belong to another program, which gets none of ours.
    if (version == 0 && existait
        && db->execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")
                   .getInt() > 0)
        throw ErreurOuverture(Raison::pasUneBase, m_chemin, "tables without a version");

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
        if (code == SQLITE_CANTOPEN)
            throw ErreurOuverture(Raison::lectureSeule, m_chemin, e.what());
        // A file that passed the check and then fails as corrupt mid-upgrade is damaged all the same.
        throw ErreurOuverture(raisonOuverture(e, Raison::impossibleAOuvrir), m_chemin, e.what());
    }

    db->exec("PRAGMA foreign_keys = ON");
    maintenance::nettoyerDevisOrphelins(s);
    maintenance::nettoyerCorrespondantsDoublons(s);
    // The cleaning is not reported: no result delivered so far can predate it.
    garde.garder = true;
    m_db = std::move(db);
    m_fichierVideInitialise = vide;
    sqlite3_update_hook(m_db->getHandle(), ligneEcrite, this);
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
    const auto enVue = [](const std::shared_ptr<RequeteVivante> &rv) {
        return std::any_of(rv->abonnes.begin(), rv->abonnes.end(), [](const AbonneVivant &a) { return a.etat->enVue.load(); });
    };
    // The queries of what is on screen first: the others only feed hidden views.
    for (const bool premiers : {true, false}) {
        for (const auto &rv : m_requetes) {
            if (rv->enAttente || !(rv->lues & tables) || enVue(rv) != premiers)
                continue;
            // One re-run waits behind the writes already issued, so a burst costs one re-run.
            rv->enAttente = true;
            rv->dernier.reset();
            QMetaObject::invokeMethod(this, [this, rv] { reexecuter(rv); }, Qt::QueuedConnection);
        }
    }
}
