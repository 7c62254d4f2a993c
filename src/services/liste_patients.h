#pragma once

#include "modeles/tables.h"
#include "services/recherche_patients.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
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

    // As delivered and never written: the delivery is shared, and a write would copy it whole.
    QList<GroupePatient> groupes;
    IndexNoms noms; // the words of each patient's names, for the search
    QList<QString> nomsComplets;
    // Patients by full name in lower case, plain character order.
    QList<int> ordrePatients;
    // Each patient's quotes, most recent first, undated last: the k-th is
    // groupes[g].devis[rangsDevis[premierDevis[g] + k]].
    QList<int> premierDevis;
    QList<int> rangsDevis;
    // Every quote: by appointment day, most recent first, undated last; in a day by patient name.
    // `devis` is the quote's place in groupes[groupe].devis.
    QList<DevisDuJour> ordreJours;
};

// `precedent`, the index of the previous delivery, lends its name keys and order when the patients
// and their names are unchanged, as after a quote is saved.
IndexPatients indexerPatients(QList<GroupePatient> groupes, const IndexPatients *precedent = nullptr);

// One row of the list. It reads its patient and quote in the index it was computed from, which it
// keeps alive: a row costs a few words however many rows the list has.
struct EntreePatients
{
    enum class Genre { entete, devis, vide };

    Genre genre = Genre::entete;
    // Day-view heading: the day, or none for "No date".
    std::optional<QDate> jour;
    int nombreDevis = 0;
    // Quote row: the patient's number of quotes (0 in the day view).
    int nombreDevisPatient = 0;
    bool vueJour = false;
    std::shared_ptr<const IndexPatients> source;
    // The row's patient group and quote in `source`, -1 for none.
    int groupe = -1;
    int rang = -1;
    // The id the row is known by across deliveries, kept here so that comparing two deliveries
    // does not reach into the index for each row: the patient of a heading or empty row, the quote
    // of a quote row, the Julian day of a day heading (none for "No date").
    qint64 id = 0;

    // The heading's patient (patient view) or the patient of a quote or empty row.
    const Patient *patient() const { return source && groupe >= 0 ? &*source->groupes.at(groupe).patient : nullptr; }
    const Devis *devis() const { return source && rang >= 0 ? &*source->groupes.at(groupe).devis.at(rang) : nullptr; }
    // A patient heading's text: the full name; empty for a day heading.
    QString libelle() const;
    // A quote row's patient, full name.
    QString nomPatient() const;

    // Same row as shown: same kind, counts and record values, whichever index they come from.
    friend bool operator==(const EntreePatients &a, const EntreePatients &b);
};

struct ListePatientsCalculee
{
    QList<EntreePatients> entrees;
    // Patients that match the search, with or without quotes (the date range plays no part).
    int nombrePatients = 0;
};

// Every word of the search starts a different word of the patient's names, accents and case
// ignored (services/recherche_patients.h); an empty search finds everyone.
bool patientCorrespond(const IndexPatients &index, int groupe, const RequeteNom &requete);
// `recherche` as typed; the bounds are days, compared from their local midnight, both inclusive.
ListePatientsCalculee calculerListePatients(const std::shared_ptr<const IndexPatients> &index, const QString &recherche, bool vueJour,
                                            std::optional<QDate> depuis, std::optional<QDate> jusqua);
