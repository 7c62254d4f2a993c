#pragma once

#include "modeles/statistiques.h"
#include "vues/tableaux/sens_colonne.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

#include <array>
#include <optional>

class AppLocalizations;

// The rows of the annual recap and the colouring of their extremes, computed apart from the screen.

enum class TypeLigneRecap { general, annee, mois };

struct LigneRecap {
    QString libelle;
    qint64 nombre = 0;
    Centimes emis = 0;
    Centimes facture = 0;
    Centimes attente = 0;
    Centimes cout = 0;
    qint64 tempsMin = 0;
    TypeLigneRecap type = TypeLigneRecap::mois;
    int annee = 0; // 0 on the grand total
    int mois = 0;  // 1 to 12 on a month row, 0 otherwise

    std::optional<double> parHeure() const;
    bool operator==(const LigneRecap &) const = default;
};

// Columns 1 to 8 after the label: count, quoted, billed, pending, billed %, pending %, net margin, per hour.
inline constexpr int kColonnesRecap = 9;

// The figure compared in `colonne` (1 to 8); none where the row has no value there.
std::optional<double> valeurComparaisonRecap(const LigneRecap &ligne, int colonne);
// The cell's text as shown (without the highlight's asterisk).
QString texteCelluleRecap(const LigneRecap &ligne, int colonne);

// Grand total, then each year (latest first) and its months (latest first); none without a dated quote.
QList<LigneRecap> construireLignesRecap(const RecapAgrege &recap, const AppLocalizations &l, const QLocale &locale);

enum class MarqueRecap { aucune = 0, hautAnnee, basAnnee, hautGlobal, basGlobal };
using MarquesLigneRecap = std::array<MarqueRecap, kColonnesRecap>;

// Which end of a column (1 to 8) is the better one: the lowest for what is still pending.
SensColonne sensColonneRecap(int colonne);

// One mark per cell, only on month rows. Across all years a single row per column holds the largest
// (and the smallest): the most recent on a tie. Within a year, every month equal to its extreme.
// The month under way (`enCours`, year and month) is not ranked against complete ones.
QList<MarquesLigneRecap> colorationsRecap(const QList<LigneRecap> &lignes, std::optional<QDate> enCours = std::nullopt);
