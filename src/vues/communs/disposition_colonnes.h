#pragma once

#include <QList>
#include <QRect>

// Where the cells of a painted list stand in a row. Each column has a width and a rank of need;
// in a narrow row the least needed go first, whole, rather than every column being cut. Columns
// that stretch take that width at least and share what is left.
struct ColonneDisposee
{
    int colonne = 0;     // the model's column
    int largeur = 0;     // fixed width, or least width of a stretching column
    int besoin = 0;      // 0 the most needed; kept while a more needed column is kept
    bool extensible = false;
};

// `colonnes` in the order shown; `ecart` between two shown columns. The result holds one rectangle
// per model column up to `nombreColonnes`, empty for a column not shown.
QList<QRect> disposerColonnes(const QList<ColonneDisposee> &colonnes, const QRect &zone, int ecart, int nombreColonnes);
