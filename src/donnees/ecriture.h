#pragma once

#include "donnees/session.h"
#include "donnees/valeurs.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The columns that a partial row writes: only its present fields, each with its value.
class ColonnesEcrites
{
public:
    // A field of a partial row: written when present (a nullable one may hold none, written as NULL).
    template <typename T>
    void champ(const char *colonne, const std::optional<T> &valeur)
    {
        if (valeur)
            valeurFixe(colonne, *valeur);
    }

    template <typename T>
    void valeurFixe(const char *colonne, const T &valeur)
    {
        m_noms.emplace_back(colonne);
        m_liens.emplace_back([valeur](SQLite::Statement &r, int i) { valeurs::lier(r, i, valeur); });
    }

    bool vide() const { return m_noms.empty(); }

    // Inserts the row; returns the new id.
    qint64 inserer(Session &s, const char *table, Table signalee) const;
    // Writes the columns of row `id`.
    void mettreAJour(Session &s, const char *table, qint64 id, Table signalee) const;

private:
    void lierTout(SQLite::Statement &r) const;

    std::vector<std::string> m_noms;
    std::vector<std::function<void(SQLite::Statement &, int)>> m_liens;
};
