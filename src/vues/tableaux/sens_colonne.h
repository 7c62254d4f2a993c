#pragma once

// Colours of the tables say good and bad, not high and low: each coloured column states which of
// its extremes is the better one.
enum class SensColonne {
    plusHautMeilleur, // amounts accepted, margins, shares billed
    plusBasMeilleur,  // what is still pending, the cost of items
    neutre,           // neither end is better (time spent): not coloured
};

// Whether the extreme `haut` (the largest value) or its opposite is the good one of the column.
inline bool extremeFavorable(SensColonne sens, bool haut)
{
    return haut == (sens == SensColonne::plusHautMeilleur);
}
