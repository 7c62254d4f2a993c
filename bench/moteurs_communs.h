#pragma once

#include "modeles/tables.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the dashboard, recap, profitability and steering views receive from their live queries.
struct DonneesMoteurs {
    QList<LigneDevis> lignes;     // every quote with its patient
    QList<GroupePatient> groupes; // every patient with their quotes
};

// Reads the file through the database object and waits for the first delivery of both live
// queries. Returns an error message when the file cannot be read.
std::optional<QString> chargerDonneesMoteurs(const QString &chemin, DonneesMoteurs &donnees);

// "--maintenant yyyy-MM-ddTHH:mm:ss" as a local date-time, the current one when absent;
// none when the text does not read as a date-time.
std::optional<QDateTime> maintenantBench(const QStringList &arguments);
