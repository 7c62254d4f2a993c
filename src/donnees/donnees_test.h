#pragma once

#include "modeles/tables.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Session;

// A demonstration practice: 1200 fictitious patients with quotes over the current year and the two
// before it, added to what the file holds.
namespace donnees_test {

inline constexpr int kNombrePatients = 1200;

// A procedure's price, cost of elements and chair time for demonstration quotes.
struct BaremeActe {
    Centimes montant = 0;
    Centimes cout = 0;
    qint64 minutes = 0;

    bool operator==(const BaremeActe &) const = default;
};

// Default labels of any language are priced as their French form; other labels by a hash of their text.
BaremeActe baremeActeTest(const QString &libelle);

struct OptionsDonneesTest {
    // None draws an unpredictable series.
    std::optional<quint64> graine;
    // The present moment; none for the clock.
    std::optional<QDateTime> maintenant;
};

struct ResultatDonneesTest {
    int patients = 0;
    int devis = 0;
    // Referrers that were not there before.
    int correspondants = 0;
};

// Generates and writes, in one transaction: the views refresh once, at the end.
ResultatDonneesTest genererPatientsTest(Session &s, const OptionsDonneesTest &options = {});

} // namespace donnees_test
