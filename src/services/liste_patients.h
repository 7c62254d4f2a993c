#pragma once

#include "modeles/tables.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The rules of the patient list: which patients a search finds, and the flat list of headings,
// quote rows and empty rows it shows, by patient or by appointment day.

// What each keystroke needs, computed once per delivery: accent-free name keys and the two orders.
struct IndexPatients
{
    struct DevisDuJour
    {
        int groupe = 0;
        int devis = 0;
    };

    QList<GroupePatient> groupes;
    QList<QString> clesNom;    // sansAccents(nom)
    QList<QString> clesPrenom; // sansAccents(prenom)
    QList<QString> nomsComplets;
    // Patients by full name in lower case, plain character order.
    QList<int> ordrePatients;
    // Every quote: by appointment day, most recent first, undated last; in a day by patient name.
    QList<DevisDuJour> ordreJours;
};

IndexPatients indexerPatients(QList<GroupePatient> groupes);

struct EntreePatients
{
    enum class Genre { entete, devis, vide };

    Genre genre = Genre::entete;
    // Heading: the patient's full name, or (day view) empty with `jour` set or not ("No date").
    QString libelle;
    std::optional<QDate> jour;
    int nombreDevis = 0;
    // The heading's patient (patient view) or the patient of a quote or empty row.
    std::optional<Patient> patient;
    std::optional<Devis> devis;
    // Quote row: the patient's full name and number of quotes (0 in the day view).
    QString nomPatient;
    int nombreDevisPatient = 0;
    bool vueJour = false;

    bool operator==(const EntreePatients &) const = default;
};

struct ListePatientsCalculee
{
    QList<EntreePatients> entrees;
    // Patients that match the search, with or without quotes (the date range plays no part).
    int nombrePatients = 0;
};

// Accent and case-free start of the family or given name; an empty query finds everyone.
bool patientCorrespond(const IndexPatients &index, int groupe, const QString &requete);
// `recherche` as typed; the bounds are days, compared from their local midnight, both inclusive.
ListePatientsCalculee calculerListePatients(const IndexPatients &index, const QString &recherche, bool vueJour,
                                            std::optional<QDate> depuis, std::optional<QDate> jusqua);
