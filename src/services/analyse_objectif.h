#pragma once

#include "modeles/pilotage.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AppLocalizations;

// One text of the catalogue as shown: its key, its parameters as written into it, and the result.
struct TexteCatalogue {
    QString cle;
    QStringList parametres;
    QString texte;

    bool operator==(const TexteCatalogue &) const = default;
};

enum class GenreElementAnalyse {
    espace,      // an empty gap of `espace` pixels
    titre,       // bold
    verdict,     // bold, after a flag
    paragraphe,
    italique,
    puce,        // a lever line after an arrow
    note,        // italic, indented under the lever line before it
    total,       // bold
    alerte,      // amber, after a warning sign
    information, // neutral box: nothing to analyse yet
};

// One line of the objective analysis panel; a lever line may carry its contribution as a second text.
struct ElementAnalyse {
    GenreElementAnalyse genre = GenreElementAnalyse::paragraphe;
    QList<TexteCatalogue> morceaux;
    int espace = 0;

    QString texte() const;
    bool operator==(const ElementAnalyse &) const = default;
};

// "gap", "title", "verdict"…: how benchmarks and tests name a kind of line.
QString nomGenre(GenreElementAnalyse genre);

// Number forms of the analysis, the same in every language.
// Hours: one decimal under 10, none from 10 up, always a decimal comma ("6,8", "12").
QString formaterHeures(double heures);
// A margin per hour in whole euros, grouped like amounts and signed when negative ("-1 250").
QString formaterRentaHoraire(double euros);

// The variant kept for a seed: the same figures always give the same wording.
qint64 indiceVariante(qint64 graine, qint64 nombre);

// The objective is far above the best earlier year while the projection stays below it.
bool alerteRecord(const StatsPilotage &stats);
// The comments' tone, from the one decision on the objective (services/decision_objectif.h):
// demanding (or out of reach), and out of reach this year.
bool objTresExigeant(const StatsPilotage &stats, const QDateTime &maintenant);
bool objHorsDatteinte(const StatsPilotage &stats, const QDateTime &maintenant);

// The analysis panel of an objective above 0, from the figures computed with that objective.
QList<ElementAnalyse> analyserObjectif(const AppLocalizations &l, Centimes objectif, Centimes projection,
                                       const StatsPilotage &stats, const QDateTime &maintenant);
// How the three levers would reach the objective of one simulation; empty when there is nothing to say.
QList<ElementAnalyse> combinaisonLeviers(const AppLocalizations &l, const SimulationObjectif &sim,
                                         Centimes objectif, bool alerte, const QDateTime &maintenant,
                                         bool impossibleAdmis = true);
// The acceptance rate alone, when times or margins are not recorded; empty when it cannot help.
QList<ElementAnalyse> leviersTauxSeul(const AppLocalizations &l, const SimulationObjectif &sim, Centimes objectif);

// The comments under the steering figures.
TexteCatalogue comObjectif(const AppLocalizations &l, qint64 pctObjectif, qint64 pctAnnee, bool horsDatteinte,
                           bool tresExigeant);
TexteCatalogue comReste(const AppLocalizations &l, Centimes rythme, Centimes besoin, bool horsDatteinte,
                        bool tresExigeant);
TexteCatalogue comPrevision(const AppLocalizations &l, Centimes projection, Centimes ecart, Centimes objectif,
                            bool horsDatteinte, bool tresExigeant);
TexteCatalogue comMarge(const AppLocalizations &l, qint64 pctMarge, qint64 pctAnnee, bool tresExigeant);

// What must come in each remaining month, and the monthly pace so far (achieved + expected).
Centimes besoinParMoisRestant(const StatsPilotage &stats);
Centimes rythmeMensuel(const StatsPilotage &stats);
// A fraction as the whole percentage the screen shows: 0.455 gives 46.
qint64 pourcentageArrondi(double fraction);

// The comments the steering view shows with analyses on and an objective above 0; each is absent
// when its block is not shown.
struct CommentairesPilotage {
    std::optional<TexteCatalogue> objectif;
    std::optional<TexteCatalogue> reste;
    std::optional<TexteCatalogue> prevision;
    std::optional<TexteCatalogue> marge;
};
CommentairesPilotage commenterPilotage(const AppLocalizations &l, const StatsPilotage &stats,
                                       const QDateTime &maintenant);
