/*
 * Defines the practice's table rows as value structs, with amounts in integer cents. Each row has
 * a matching Companion struct for partial writes, where every column is absent or present, and a
 * nullable column adds an inner optional to write an explicit none. The joined records of the live
 * queries hold their rows through Partage, so one row in memory can appear in many lists. Every
 * struct compares by value through a defaulted ==.
 */
#pragma once

#include "modeles/partage.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// Every amount is a whole number of euro cents.
using Centimes = qint64;

// A field of a partial row: absent, or present with a value.
template <typename T>
using Champ = std::optional<T>;
// A field of a nullable column: absent, or present with a value that may be none.
template <typename T>
using ChampNullable = std::optional<std::optional<T>>;

struct Patient {
    qint64 id = 0;
    QString nom;
    QString prenom;
    std::optional<QDateTime> dateNaissance;
    // Origin code as stored. The statistics map it to a Provenance, and an empty or unrecognised
    // code counts as none.
    std::optional<QString> provenance;
    QDateTime creeLe;
    QDateTime modifieLe;

    // "nom prenom", as every list and heading writes a patient.
    QString nomComplet() const { return nom + QLatin1Char(' ') + prenom; }
    bool operator==(const Patient &) const = default;
};

struct Devis {
    qint64 id = 0;
    qint64 patientId = 0;
    std::optional<QDateTime> dateRdv;
    // Amount proposed. The status compares montantAccepte against it, and the amount band is taken
    // from it.
    Centimes montantDevis = 0;
    Centimes coutElements = 0;
    // Estimated minutes. They are added to a recap only for won quotes.
    qint64 tempsEstimeMin = 0;
    // Free text of procedures. The statistics count the labels found in it.
    QString actes;
    std::optional<qint64> correspondantId;
    std::optional<QDateTime> dateRdvCorrespondant;
    bool dateRdvValidee = false;
    // Together with dateRdv, it gives the delay in whole days that feeds the median.
    std::optional<QDateTime> dateAccord;
    // None while pending, zero when refused, otherwise the accepted amount. The status is read
    // from this field and montantDevis only.
    std::optional<Centimes> montantAccepte;
    QString commentaires;
    QDateTime creeLe;
    QDateTime modifieLe;

    bool operator==(const Devis &) const = default;
};

struct Acte {
    qint64 id = 0;
    QString libelle;

    bool operator==(const Acte &) const = default;
};

struct Correspondant {
    qint64 id = 0;
    QString nom;
    QDateTime creeLe;

    bool operator==(const Correspondant &) const = default;
};

struct Paiement {
    qint64 id = 0;
    qint64 devisId = 0;
    Centimes montant = 0;
    std::optional<QDateTime> datePrevue;
    std::optional<QDateTime> datePaiement;
    QString commentaire;
    QDateTime creeLe;

    bool operator==(const Paiement &) const = default;
};

struct Frais {
    qint64 id = 0;
    int annee = 0;
    int mois = 0;
    QString categorie;
    QString libelle;
    Centimes montant = 0;
    QDateTime creeLe;

    bool operator==(const Frais &) const = default;
};

// Partial rows: inserts leave absent columns to their defaults, updates touch only present ones.
struct TablePatientsCompanion {
    Champ<qint64> id;
    Champ<QString> nom;
    Champ<QString> prenom;
    // An outer none leaves the column untouched. A present but inner none writes null, for example
    // to clear a birth date.
    ChampNullable<QDateTime> dateNaissance;
    ChampNullable<QString> provenance;
    Champ<QDateTime> creeLe;
    Champ<QDateTime> modifieLe;

    bool operator==(const TablePatientsCompanion &) const = default;
};

struct TableDevisCompanion {
    Champ<qint64> id;
    Champ<qint64> patientId;
    ChampNullable<QDateTime> dateRdv;
    Champ<Centimes> montantDevis;
    Champ<Centimes> coutElements;
    Champ<qint64> tempsEstimeMin;
    Champ<QString> actes;
    ChampNullable<qint64> correspondantId;
    ChampNullable<QDateTime> dateRdvCorrespondant;
    Champ<bool> dateRdvValidee;
    ChampNullable<QDateTime> dateAccord;
    // Writing a present but inner none puts a quote back to pending, since its status is read from
    // this amount.
    ChampNullable<Centimes> montantAccepte;
    Champ<QString> commentaires;
    Champ<QDateTime> creeLe;
    Champ<QDateTime> modifieLe;

    bool operator==(const TableDevisCompanion &) const = default;
};

struct TableActesCompanion {
    Champ<qint64> id;
    Champ<QString> libelle;

    bool operator==(const TableActesCompanion &) const = default;
};

struct TableCorrespondantsCompanion {
    Champ<qint64> id;
    Champ<QString> nom;
    Champ<QDateTime> creeLe;

    bool operator==(const TableCorrespondantsCompanion &) const = default;
};

struct TablePaiementsCompanion {
    Champ<qint64> id;
    Champ<qint64> devisId;
    Champ<Centimes> montant;
    ChampNullable<QDateTime> datePrevue;
    ChampNullable<QDateTime> datePaiement;
    Champ<QString> commentaire;
    Champ<QDateTime> creeLe;

    bool operator==(const TablePaiementsCompanion &) const = default;
};

struct TableFraisCompanion {
    Champ<qint64> id;
    Champ<int> annee;
    Champ<int> mois;
    Champ<QString> categorie;
    Champ<QString> libelle;
    Champ<Centimes> montant;
    Champ<QDateTime> creeLe;

    bool operator==(const TableFraisCompanion &) const = default;
};

// Joined records delivered by the live queries.
// Records are shared with the practice held in memory: a list of 100 000 rows costs 100 000 pointers.
struct GroupePatient {
    Partage<Patient> patient;
    // The patient's quotes. Their accepted amounts are summed per origin of the patient.
    QList<Partage<Devis>> devis;

    bool operator==(const GroupePatient &) const = default;
};

struct LigneDevis {
    Partage<Devis> devis;
    Partage<Patient> patient;

    bool operator==(const LigneDevis &) const = default;
};

struct DevisAvecPaiements {
    Partage<Devis> devis;
    Partage<Patient> patient;
    // Payments are held by value, unlike the shared quote and patient.
    QList<Paiement> paiements;

    bool operator==(const DevisAvecPaiements &) const = default;
};
