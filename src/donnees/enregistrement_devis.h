#pragma once

#include "modeles/tables.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A patient typed in the quote form, created together with the quote.
struct NouveauPatientDevis {
    QString nom;
    QString prenom;
    std::optional<QDateTime> dateNaissance;

    bool operator==(const NouveauPatientDevis &) const = default;
};

// Everything one save of the quote form writes. The writes happen in this order, all in one
// transaction: the patient's origin (or the new patient with it), the referrer named in the form,
// then the quote.
struct EnregistrementDevis {
    // The existing patient; unused when `nouveauPatient` is given.
    qint64 patientId = 0;
    std::optional<NouveauPatientDevis> nouveauPatient;
    // The origin code written on the patient; none clears it.
    std::optional<QString> provenance;
    // A referrer to find by this trimmed name or create; its id goes into the quote.
    std::optional<QString> nouveauCorrespondant;
    // The quote to update; none creates one.
    std::optional<qint64> devisId;
    // The quote's columns; `patientId` and, with `nouveauCorrespondant`, `correspondantId` are
    // filled in by the operation.
    TableDevisCompanion devis;

    bool operator==(const EnregistrementDevis &) const = default;
};

// What the save wrote.
struct DevisEnregistre {
    qint64 patientId = 0;
    qint64 devisId = 0;
    std::optional<qint64> correspondantId;

    bool operator==(const DevisEnregistre &) const = default;
};
