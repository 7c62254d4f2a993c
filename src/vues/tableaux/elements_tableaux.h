#pragma once

#include <QString>

class QLabel;
class QWidget;

// Small pieces shared by the analysis views.
namespace elements_tableaux {

// The title of a card, up to two lines.
QLabel *titreCarte(QWidget *parent);
// A muted small note that wraps.
QLabel *noteMuette(QWidget *parent);
// A warning row: the warning icon and its text, both in the warning colour.
QWidget *ligneAvertissement(QWidget *parent, QLabel **texte);
// A card: filled, rounded, with 16-pixel padding.
QWidget *nouvelleCarte(QWidget *parent);
// A whole percentage of a rate: 0.456 gives "46 %".
QString pourcentageEntier(double taux);

} // namespace elements_tableaux
