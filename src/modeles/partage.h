#pragma once

#include <memory>
#include <utility>

// A record held once in memory and shared by every list that shows it: copying one copies a
// pointer. A shared record is never changed in place, so a list built from an older state of the
// practice keeps reading it safely on any thread; `modifier()` gives a private copy first when
// anyone else still holds the record.
template <typename T>
class Partage
{
public:
    Partage() : m_valeur(vide()) {}
    // Implicit, so that a record stands wherever a shared one is expected.
    Partage(T valeur) : m_valeur(std::make_shared<T>(std::move(valeur))) {}

    const T &operator*() const { return *m_valeur; }
    const T *operator->() const { return m_valeur.get(); }
    operator const T &() const { return *m_valeur; }

    T &modifier()
    {
        if (m_valeur.use_count() != 1)
            m_valeur = std::make_shared<T>(*m_valeur);
        return *m_valeur;
    }

    // The same record in memory, not merely an equal one.
    bool memeEnregistrement(const Partage &autre) const { return m_valeur == autre.m_valeur; }

    friend bool operator==(const Partage &a, const Partage &b)
    {
        return a.m_valeur == b.m_valeur || *a.m_valeur == *b.m_valeur;
    }
    friend bool operator==(const Partage &a, const T &b) { return *a.m_valeur == b; }

private:
    // Every empty record is the same one, so a list sized ahead costs no allocation per row.
    static const std::shared_ptr<T> &vide()
    {
        static const std::shared_ptr<T> instance = std::make_shared<T>();
        return instance;
    }

    std::shared_ptr<T> m_valeur;
};
