#pragma once

#include <QFont>
#include <QPalette>
#include <QString>
#include <Qt>

class QAbstractButton;
class QApplication;
class QWidget;

// The program's look: Fusion drawn from a Material 3 palette, Roboto, and one small style sheet.
namespace Theme {

// Style, palette, fonts and style sheet for the whole application. Call once, before any window.
void appliquer(QApplication &application);

// The program's images (logo, icon) in the resource system.
void chargerRessources();

QPalette palette();
QString feuilleDeStyle();
// A style sheet whose colours are named from the table: `$role` is the role, `$role:0.12` the role
// at that opacity, `$fond+dessus:survol` a state layer flattened onto its container (`survol`
// and `pression` name the state opacities).
QString feuille(QStringView modele);
// "Material Icons", registered from the system fonts when the platform did not list it.
QString familleIcones();

// Material 3 type scale.
enum class Texte {
    titreSection, // headline small
    titreGrand,   // title large
    titreMoyen,   // title medium
    titrePetit,   // title small
    corpsGrand,   // body large
    corps,        // body medium, the application's default
    corpsPetit,   // body small
    etiquette,    // label large
    etiquettePetite,
};
QFont police(Texte texte);

// Button looks; the style sheet picks them up through the "variante" property.
enum class VarianteBouton { contour, texte, tonal, rempli, destructif };
void definirVariante(QAbstractButton *bouton, VarianteBouton variante);
// A checkable filter chip.
void definirPuce(QAbstractButton *bouton);
// A filled card on the surface (rounded, tinted).
void definirCarte(QWidget *widget);
// A 1-pixel divider in the outline-variant colour, horizontal or vertical.
QWidget *separateur(Qt::Orientation orientation, QWidget *parent);
// Re-applies the style sheet after a style property changed.
void repolir(QWidget *widget);

} // namespace Theme
