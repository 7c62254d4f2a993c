#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

#include <string_view>

// Material icons drawn from the "Material Icons" font. Names are the font's own ("people_outline");
// an unknown name gives a null icon.

// In the palette colour of each mode: muted when normal, the highlighted text colour when selected,
// dimmed when disabled.
QIcon iconeMaterial(std::string_view nom);
// Always in `couleur` (dimmed when disabled).
QIcon iconeMaterial(std::string_view nom, const QColor &couleur);
QIcon iconeMaterial(const QString &nom);
QIcon iconeMaterial(const QString &nom, const QColor &couleur);
inline QIcon iconeMaterial(const char *nom) { return iconeMaterial(std::string_view(nom)); }
inline QIcon iconeMaterial(const char *nom, const QColor &couleur) { return iconeMaterial(std::string_view(nom), couleur); }

// The icon font at a pixel size, without fallback to other fonts.
QFont policeIcones(int pixels);
