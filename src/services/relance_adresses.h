#pragma once

#include "modeles/tables.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// One referral to a specialist that the practice should call the patient back about.
struct RelanceAdresse {
    Partage<Patient> patient;
    // The referring quote: a patient with two referring quotes has two lines.
    qint64 devisId = 0;
    // Empty when the specialist's record is gone.
    QString nomCorrespondant;
    std::optional<QDateTime> dateRdvCorrespondant;
    // The patient's first appointment after the specialist's (after now when that date is unknown).
    std::optional<QDateTime> prochainRdv;

    bool operator==(const RelanceAdresse &) const = default;
};

// Every quote naming a specialist whose appointment date is unknown, or is past with no appointment
// of the patient after it. Lines without a specialist date first, then the oldest specialist date
// first; otherwise in delivery order. `noms` maps specialist ids to names.
QList<RelanceAdresse> calculerRelancesAdresses(const QList<GroupePatient> &groupes, const QHash<qint64, QString> &noms,
                                               const QDateTime &maintenant);
