#pragma once

#include "modeles/tables.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The patient follow-up lists: incomplete records, new patients per month, birthdays of the month.
// Pure functions over the patients with their quotes.

// What an incomplete-record line reports missing; a line without one flags a quote's date.
enum class Manque { dateNaissance, provenance };

struct EntreeFiche {
    Partage<Patient> patient;
    std::optional<Manque> manque;
    // Present only for a date line.
    std::optional<Partage<Devis>> devis;
    // The display name in lower case, the sort key.
    QString cle;

    bool operator==(const EntreeFiche &) const = default;
};

struct CriteresFiches {
    bool dateNaissance = true;
    bool provenance = true;
    bool dateAberrante = true;

    bool aucun() const { return !dateNaissance && !provenance && !dateAberrante; }
};

// Patients without a birth date, patients without an origin (an empty text is an origin), and quotes
// whose appointment date is inconsistent, for the criteria ticked. By lower-cased name, then birth
// date, origin and date lines; a patient's lines stay together when names are alike.
QList<EntreeFiche> calculerFichesIncompletes(const QList<GroupePatient> &groupes, const CriteresFiches &criteres);

struct MoisNouveaux {
    int annee = 0;
    int mois = 0;
    // Patients whose earliest dated quote falls in the month.
    int nouveauxPatients = 0;
    int nombreDevis = 0;
    Centimes propose = 0;
    Centimes accepte = 0;

    bool operator==(const MoisNouveaux &) const = default;
};

// Each month holding a dated quote, latest first.
QList<MoisNouveaux> calculerNouveauxPatients(const QList<GroupePatient> &groupes);

// Patients born in the month of `aujourdhui`, by day of birth, then in delivery order.
QList<Partage<Patient>> calculerAnniversaires(const QList<GroupePatient> &groupes, const QDate &aujourdhui);
