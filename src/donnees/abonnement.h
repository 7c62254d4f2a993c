#pragma once

#include <atomic>
#include <memory>

// Shared between a live query and its subscription: cleared when the subscriber goes away.
struct EtatAbonnement {
    std::atomic<bool> actif{true};
    // Runs of the query on the worker whose result went to this subscriber.
    std::atomic<int> executions{0};
    // Whether the subscriber is on screen: after a write, the queries of subscribers in view run
    // before the others, so that what the user looks at is redrawn first.
    std::atomic<bool> enVue{true};
};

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
    void definirEnVue(bool enVue)
    {
        if (m_etat)
            m_etat->enVue = enVue;
    }
    const std::shared_ptr<EtatAbonnement> &etat() const { return m_etat; }
    // How many times the query has run on the worker (benchmarks, tests).
    int executions() const { return m_etat ? m_etat->executions.load() : 0; }

private:
    std::shared_ptr<EtatAbonnement> m_etat;
};
