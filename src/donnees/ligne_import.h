#pragma once

#include "modeles/tables.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One row of an imported spreadsheet: a patient and, when `aDevis`, one quote for that patient.
struct LigneImport {
    bool aDevis = false;
    QString actes;
    QString commentaires;
    Centimes coutElements = 0;
    std::optional<QDateTime> dateAccord;
    std::optional<QDateTime> dateNaissance;
    std::optional<QDateTime> dateRdv;
    std::optional<Centimes> montantAccepte;
    Centimes montantDevis = 0;
    QString nom;
    QString prenom;
    // The name of a Provenance value, or none.
    std::optional<QString> provenance;
    qint64 tempsEstimeMin = 0;

    bool operator==(const LigneImport &) const = default;
};

// What an import created.
struct ResultatImport {
    qint64 devis = 0;
    qint64 patients = 0;

    bool operator==(const ResultatImport &) const = default;
};
