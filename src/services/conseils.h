#pragma once

#include "modeles/periode.h"
#include "modeles/tables.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class AppLocalizations;

// Written advice on the quotes: observations, one trend block per indicator and a synthesis
// paragraph, for an analysis period of 1, 3 or 12 months ending at the start of today. Pure
// functions of the catalogue, the period length, the current date-time and the rows.

// In display order of importance: good news, something to watch, plain information.
enum class TonConseil { positif = 0, attention, info };

struct Conseil {
    QString categorie; // the category or indicator it is shown under
    TonConseil ton = TonConseil::info;
    QString texte;

    bool operator==(const Conseil &) const = default;
};

struct BlocTendance {
    QString titre; // the indicator's name
    QList<Conseil> conseils; // the verdict first; empty when nothing could be said
    std::optional<QList<ValeurPeriode>> serie; // the four periods, oldest first; none below two values

    bool operator==(const BlocTendance &) const = default;
};

// The calendar date n months before `date`, at midnight: year, month - n and day, a day beyond the
// month's end carried into the next month (31 March minus one month is 3 March, 2 March in a leap year).
QDateTime moinsMois(const QDateTime &date, int n);

// The observations, in display order.
QList<Conseil> genererConstats(const AppLocalizations &l, int mois, const QDateTime &maintenant,
                               const QList<LigneDevis> &lignes);
// Revenue, acceptance rate, profitability, acceptance time: always four blocks.
QList<BlocTendance> genererTendances(const AppLocalizations &l, int mois, const QDateTime &maintenant,
                                     const QList<LigneDevis> &lignes);
// None when there are no rows at all.
std::optional<QString> genererSynthese(const AppLocalizations &l, int mois, const QDateTime &maintenant,
                                       const QList<LigneDevis> &lignes);

// The three at once, sorting the quotes into periods only once; the observations and trends are
// empty when there are no rows.
struct AnalyseConseils {
    QList<Conseil> constats;
    QList<BlocTendance> tendances;
    std::optional<QString> synthese;

    bool operator==(const AnalyseConseils &) const = default;
};
AnalyseConseils genererAnalyse(const AppLocalizations &l, int mois, const QDateTime &maintenant,
                               const QList<LigneDevis> &lignes);
