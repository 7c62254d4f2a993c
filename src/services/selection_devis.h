#pragma once

#include "modeles/tables.h"

#include <QList>

#include <initializer_list>
#include <vector>

// Quotes read in place: every quote of a list, or some of them picked without copying them. Copying
// 60 000 quotes to pick the profitable ones, then freeing the copies, cost as much as a table.
// The quotes stay owned by the list they come from, which must outlive the selection.
class SelectionDevis
{
public:
    class Iterateur
    {
    public:
        explicit Iterateur(std::vector<const LigneDevis *>::const_iterator it) : m_it(it) {}
        const LigneDevis &operator*() const { return **m_it; }
        const LigneDevis *operator->() const { return *m_it; }
        Iterateur &operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const Iterateur &) const = default;

    private:
        std::vector<const LigneDevis *>::const_iterator m_it;
    };

    // Any list is a selection of all its quotes.
    SelectionDevis(const QList<LigneDevis> &lignes) // NOLINT(google-explicit-constructor)
    {
        pointer(lignes);
    }
    // A list given as a temporary is held by the selection.
    SelectionDevis(QList<LigneDevis> &&lignes) // NOLINT(google-explicit-constructor)
        : m_possedees(std::move(lignes))
    {
        pointer(m_possedees);
    }
    SelectionDevis(std::initializer_list<LigneDevis> lignes) : SelectionDevis(QList<LigneDevis>(lignes)) {}
    explicit SelectionDevis(std::vector<const LigneDevis *> lignes) : m_lignes(std::move(lignes)) {}
    SelectionDevis(SelectionDevis &&) noexcept = default;
    SelectionDevis &operator=(SelectionDevis &&) noexcept = default;
    SelectionDevis(const SelectionDevis &) = delete;
    SelectionDevis &operator=(const SelectionDevis &) = delete;

    Iterateur begin() const { return Iterateur(m_lignes.cbegin()); }
    Iterateur end() const { return Iterateur(m_lignes.cend()); }
    qsizetype size() const { return static_cast<qsizetype>(m_lignes.size()); }
    bool isEmpty() const { return m_lignes.empty(); }
    const LigneDevis &at(qsizetype i) const { return *m_lignes[static_cast<std::size_t>(i)]; }

private:
    void pointer(const QList<LigneDevis> &lignes)
    {
        m_lignes.reserve(static_cast<std::size_t>(lignes.size()));
        for (const LigneDevis &l : lignes)
            m_lignes.push_back(&l);
    }

    // Moving a list keeps its elements where they are; it is never changed, so never copied.
    QList<LigneDevis> m_possedees;
    std::vector<const LigneDevis *> m_lignes;
};
