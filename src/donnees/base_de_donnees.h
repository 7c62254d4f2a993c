#pragma once

#include "donnees/connexion.h"
#include "modeles/tables.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Held by a view for as long as it wants a live query's deliveries; destroying it stops them.
class Abonnement
{
public:
    Abonnement() = default;
    explicit Abonnement(std::shared_ptr<EtatAbonnement> etat) : m_etat(std::move(etat)) {}
    Abonnement(Abonnement &&) noexcept = default;
    Abonnement &operator=(Abonnement &&autre) noexcept
    {
        if (this != &autre) {
            annuler();
            m_etat = std::move(autre.m_etat);
        }
        return *this;
    }
    Abonnement(const Abonnement &) = delete;
    Abonnement &operator=(const Abonnement &) = delete;
    ~Abonnement() { annuler(); }

    void annuler()
    {
        if (m_etat)
            m_etat->actif = false;
        m_etat.reset();
    }
    bool actif() const { return m_etat && m_etat->actif; }
    // How many times the query has run on the worker (benchmarks, tests).
    int executions() const { return m_etat ? m_etat->executions.load() : 0; }

private:
    std::shared_ptr<EtatAbonnement> m_etat;
};

// The only way the program touches the database file. Every operation runs on the connection's
// worker and returns a future; live queries deliver on the interface thread.
class BaseDeDonnees : public QObject
{
    Q_OBJECT

public:
    static constexpr int schemaVersion = 10;
    static constexpr const char *kNomFichier = "suivi_patients.sqlite";

    explicit BaseDeDonnees(const QString &chemin, QObject *parent = nullptr);
    ~BaseDeDonnees() override;

    const QString &chemin() const { return m_connexion->chemin(); }
    Connexion &connexion() { return *m_connexion; }

    // Generic live query: `requete` runs on the worker, `rappel` receives each result on the
    // interface thread for as long as the returned subscription lives.
    template <typename T>
    Abonnement observer(Tables lues, std::function<T(Session &)> requete, std::function<void(const T &)> rappel);

    // Procedure catalogue at start-up and when the language changes.
    QFuture<void> semerActesSiVide(const QString &langue);
    QFuture<bool> resynchroniserActesParDefaut(const QString &langue);
    QFuture<int> nettoyerLibellesActes();

    // Maintenance, also run at every open.
    QFuture<void> nettoyerDevisOrphelins();
    QFuture<int> nettoyerCorrespondantsDoublons();

private:
    std::unique_ptr<Connexion> m_connexion;
};

template <typename T>
Abonnement BaseDeDonnees::observer(Tables lues, std::function<T(Session &)> requete,
                                   std::function<void(const T &)> rappel)
{
    auto etat = std::make_shared<EtatAbonnement>();
    // The worker runs the query, then hands the value to the interface thread. The destructor
    // drains the worker before this object goes, so `recepteur` outlives every posting.
    BaseDeDonnees *recepteur = this;
    auto executer = [requete = std::move(requete), rappel = std::move(rappel), etat, recepteur](Session &s) {
        T valeur = requete(s);
        QMetaObject::invokeMethod(
            recepteur,
            [etat, rappel, valeur = std::move(valeur)] {
                if (etat->actif)
                    rappel(valeur);
            },
            Qt::QueuedConnection);
    };
    m_connexion->inscrire(lues, std::move(executer), etat);
    return Abonnement(etat);
}
