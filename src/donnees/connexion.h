#pragma once

#include "donnees/abonnement.h"
#include "donnees/erreurs.h"
#include "donnees/miroir.h"
#include "donnees/session.h"
#include "services/liberation.h"

#include <QFuture>
#include <QObject>
#include <QFutureInterface>
#include <QString>
#include <QThread>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// A live query's result, computed once per run and handed to every subscriber of that query.
using ResultatVivant = std::shared_ptr<const void>;

// One subscriber of a live query: `livrer` is called on the worker and posts to the interface thread.
struct AbonneVivant {
    std::shared_ptr<EtatAbonnement> etat;
    std::function<void(const ResultatVivant &)> livrer;
};

class Travailleur;

// One SQLite connection, opened lazily by the first job, used only by its own thread.
// Jobs run one at a time in the order they were issued.
class Connexion : public QObject
{
    Q_OBJECT

public:
    // The special name ":memory:" keeps the database in memory (tests).
    explicit Connexion(const QString &chemin, QObject *parent = nullptr);
    ~Connexion() override;

    const QString &chemin() const { return m_chemin; }
    // True once the first job has found an existing file of zero bytes and set it up as new.
    bool fichierVideInitialise() const;

    template <typename F>
    auto executer(F f) -> QFuture<std::invoke_result_t<F &, Session &>>;

    // Registers a live query reading `lues`: it runs once now and again after every committed
    // write to one of those tables. Subscribers giving the same non-empty `cle` share one query:
    // one run per change for all of them, and a newcomer gets the latest result while it is current.
    void inscrire(const std::string &cle, Tables lues, std::function<ResultatVivant(Session &)> calculer,
                  AbonneVivant abonne);

    // A live query whose results `rappel` receives on `recepteur`'s thread while the subscription
    // lives. `recepteur` must outlive the connection's worker.
    template <typename T>
    Abonnement observer(QObject *recepteur, const std::string &cle, Tables lues, std::function<T(Session &)> requete,
                        std::function<void(const T &)> rappel);

private:
    void poster(std::function<void(Travailleur &)> tache);

    QString m_chemin;
    QThread m_fil;
    Travailleur *m_travailleur = nullptr;
};

// Lives on the connection's thread.
class Travailleur : public QObject
{
    Q_OBJECT

public:
    explicit Travailleur(QString chemin) : m_chemin(std::move(chemin)) {}
    ~Travailleur() override;

    // The session of the running job; opens, creates or upgrades the file on first use.
    Session &session();
    // Ends the running job: reports the committed writes to the live queries.
    void terminerTache();
    // Throws when the job left a transaction open: its commit failed (a busy file keeps it open),
    // so what it wrote is rolled back and the job must fail rather than report a success.
    void exigerValidation();

    void ajouterRequete(const std::string &cle, Tables lues, std::function<ResultatVivant(Session &)> calculer,
                        AbonneVivant abonne);

    // Read from any thread.
    bool fichierVideInitialise() const { return m_fichierVideInitialise.load(); }

private:
    struct RequeteVivante {
        std::string cle;
        Tables lues;
        std::function<ResultatVivant(Session &)> calculer;
        std::vector<AbonneVivant> abonnes;
        // The latest result of a shared query; current while no re-run waits.
        ResultatVivant dernier;
        bool enAttente = false;
    };

    void ouvrir();
    // Rolls back a transaction left open by a failed commit; true when there was one.
    bool annulerTransactionOuverte();
    void signaler(Tables tables);
    void reexecuter(const std::shared_ptr<RequeteVivante> &rv);
    void chargerMiroir();
    static void ligneEcrite(void *travailleur, int operation, const char *base, const char *table, qint64 id);

    QString m_chemin;
    std::unique_ptr<SQLite::Database> m_db;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> m_cache;
    std::optional<Session> m_session;
    std::vector<std::shared_ptr<RequeteVivante>> m_requetes;
    Miroir m_miroir;
    // Rows changed since the running job started, as counted by SQLite and as reported row by row.
    qint64 m_changementsDebut = 0;
    qint64 m_lignesSignalees = 0;
    bool m_chargementPrevu = false;
    std::atomic<bool> m_fichierVideInitialise{false};
};

template <typename F>
auto Connexion::executer(F f) -> QFuture<std::invoke_result_t<F &, Session &>>
{
    using R = std::invoke_result_t<F &, Session &>;
    // A QFutureInterface rather than a QPromise: a QPromise destroyed after a caller took the
    // result (QFuture::takeResult resets the shared state) would run the continuations again.
    auto interne = std::make_shared<QFutureInterface<R>>();
    QFuture<R> futur = interne->future();
    interne->reportStarted();
    poster([interne, f = std::move(f)](Travailleur &t) mutable {
        try {
            Session &s = t.session();
            if constexpr (std::is_void_v<R>) {
                f(s);
                t.exigerValidation();
            } else {
                R resultat = f(s);
                t.exigerValidation();
                interne->reportResult(std::move(resultat));
            }
        } catch (...) {
            interne->reportException(std::current_exception());
        }
        t.terminerTache();
        interne->reportFinished();
    });
    return futur;
}

template <typename T>
Abonnement Connexion::observer(QObject *recepteur, const std::string &cle, Tables lues,
                               std::function<T(Session &)> requete, std::function<void(const T &)> rappel)
{
    auto etat = std::make_shared<EtatAbonnement>();
    auto calculer = [requete = std::move(requete)](Session &s) -> ResultatVivant {
        return std::make_shared<const T>(requete(s));
    };
    // The worker computes, then hands the value to the receiver's thread. The previous value is
    // held until the receiver has taken the new one, then let go on a pool thread: the receiver's
    // copy was the last but one, and the last one frees the whole list.
    auto precedent = std::make_shared<ResultatVivant>();
    auto livrer = [rappel = std::move(rappel), etat, recepteur, precedent](const ResultatVivant &resultat) {
        QMetaObject::invokeMethod(
            recepteur,
            [etat, rappel, resultat, precedent] {
                if (!etat->actif)
                    return;
                ResultatVivant ancien = std::exchange(*precedent, resultat);
                rappel(*static_cast<const T *>(resultat.get()));
                if (ancien)
                    libererEnArrierePlan(std::move(ancien));
            },
            Qt::QueuedConnection);
    };
    inscrire(cle, lues, std::move(calculer), AbonneVivant{etat, std::move(livrer)});
    return Abonnement(etat);
}
