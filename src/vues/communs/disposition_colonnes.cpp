/*
 * Lays out a row of painted cells in two passes. First, columns are admitted in order of need
 * while the row has width left. Then the admitted columns are placed left to right in display
 * order, and the stretching ones share the leftover width. The result is indexed by model column.
 */
#include "vues/communs/disposition_colonnes.h"

#include <algorithm>
#include <numeric>

QList<QRect> disposerColonnes(const QList<ColonneDisposee> &colonnes, const QRect &zone, int ecart, int nombreColonnes)
{
    // The most needed first, as long as they fit: a column never shows while a more needed one
    // is left out.
    QList<int> parBesoin(colonnes.size());
    std::iota(parBesoin.begin(), parBesoin.end(), 0);
    // A stable sort keeps display order among equal needs, so on a tie the leftmost column is
    // admitted first.
    std::stable_sort(parBesoin.begin(), parBesoin.end(),
                     [&](int a, int b) { return colonnes.at(a).besoin < colonnes.at(b).besoin; });
    QList<bool> montrees(colonnes.size(), false);
    int occupe = 0;
    int extensibles = 0;
    for (int i : parBesoin) {
        const int place = colonnes.at(i).largeur + (occupe > 0 ? ecart : 0);
        // Stops rather than skipping: once one column does not fit, no less needed column is
        // shown, even a narrower one.
        if (occupe + place > zone.width())
            break;
        occupe += place;
        montrees[i] = true;
        extensibles += colonnes.at(i).extensible ? 1 : 0;
    }
    int reste = zone.width() - occupe;

    QList<QRect> zones(nombreColonnes);
    int x = zone.left();
    for (int i = 0; i < colonnes.size(); ++i) {
        if (!montrees.at(i))
            continue;
        const ColonneDisposee &c = colonnes.at(i);
        int largeur = c.largeur;
        if (c.extensible && extensibles > 0) {
            // The divisor shrinks at each step. For example, 10 pixels among 3 columns gives 3,
            // then 7/2 gives 3, then 4/1 gives 4, so the last stretching column takes the
            // remainder and the row is filled exactly.
            const int part = reste / extensibles--;
            largeur += part;
            reste -= part;
        }
        // A model column out of range gets no rectangle, yet still takes its width in the row.
        if (c.colonne >= 0 && c.colonne < nombreColonnes)
            zones[c.colonne] = QRect(x, zone.top(), largeur, zone.height());
        x += largeur + ecart;
    }
    return zones;
}
