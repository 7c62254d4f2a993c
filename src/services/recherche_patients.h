#pragma once

#include "modeles/tables.h"

#include <QList>
#include <QString>

// Finding a patient by the start of a name, as the quote form suggests them.
class RecherchePatients
{
public:
    static constexpr int kMaxSuggestions = 50;

    RecherchePatients() = default;
    // The accent-free keys are made once here, not at every keystroke.
    explicit RecherchePatients(const QList<Patient> &patients);

    // Rows of the given list, in its order, whose family or given name without accents starts with
    // `recherche` trimmed and without accents; none for a blank search. At most `max` rows.
    QList<int> suggestions(const QString &recherche, int max = kMaxSuggestions) const;
    // Whether any patient matches.
    bool trouve(const QString &recherche) const { return !suggestions(recherche, 1).isEmpty(); }

private:
    struct Cles {
        QString nom;
        QString prenom;
    };
    QList<Cles> m_cles;
};
