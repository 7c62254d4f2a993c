#pragma once

#include <QColor>
#include <QRgb>

#include <string_view>

// Material 3 "tonal spot" roles generated from the seed teal #009688, light scheme.
// The seed never changes, so the scheme is a constant.
namespace Couleurs {

inline constexpr QRgb primary = 0xFF006A60;
inline constexpr QRgb onPrimary = 0xFFFFFFFF;
inline constexpr QRgb primaryContainer = 0xFF9EF2E4;
inline constexpr QRgb onPrimaryContainer = 0xFF005048;
inline constexpr QRgb secondary = 0xFF4A635F;
inline constexpr QRgb secondaryContainer = 0xFFCCE8E2;
inline constexpr QRgb onSecondaryContainer = 0xFF334B47;
inline constexpr QRgb tertiary = 0xFF456179;
inline constexpr QRgb error = 0xFFBA1A1A;
inline constexpr QRgb onError = 0xFFFFFFFF;
inline constexpr QRgb errorContainer = 0xFFFFDAD6;
inline constexpr QRgb surface = 0xFFF4FBF8;
inline constexpr QRgb surfaceContainerLowest = 0xFFFFFFFF;
inline constexpr QRgb surfaceContainerLow = 0xFFEFF5F2;
inline constexpr QRgb surfaceContainer = 0xFFE9EFED;
inline constexpr QRgb surfaceContainerHigh = 0xFFE3EAE7;
inline constexpr QRgb surfaceContainerHighest = 0xFFDDE4E1;
inline constexpr QRgb onSurface = 0xFF161D1C;
inline constexpr QRgb onSurfaceVariant = 0xFF3F4947;
inline constexpr QRgb outline = 0xFF6F7977;
inline constexpr QRgb outlineVariant = 0xFFBEC9C6;
inline constexpr QRgb inversePrimary = 0xFF82D5C8;
inline constexpr QRgb inverseSurface = 0xFF2B3230;
inline constexpr QRgb inverseOnSurface = 0xFFECF2EF;
inline constexpr QRgb scrim = 0xFF000000;

// Fixed colours named by the screens.
inline constexpr QRgb ambre700 = 0xFFFFA000;
inline constexpr QRgb orange500 = 0xFFFF9800;
// Orange 800: the inconsistent-date lines of the incomplete records.
inline constexpr QRgb orange800 = 0xFFEF6C00;
inline constexpr QRgb vert500 = 0xFF4CAF50;
// Green 800: the "up to date" check of the update section.
inline constexpr QRgb vert800 = 0xFF388E3C;
inline constexpr QRgb bleu500 = 0xFF2196F3;
inline constexpr QRgb rouge500 = 0xFFF44336;
// Tone 20 of the error palette: the focus ring drawn on the error colour.
inline constexpr QRgb erreur20 = 0xFF690005;
// The quote form: block title pills (text on the fill at 32 %) and the highlighted suggestion (35 %).
inline constexpr QRgb vertTitreBloc = 0xFF0B5E29;
inline constexpr QRgb vertFondTitreBloc = 0xFF12A642;
inline constexpr QRgb vertSuggestion = 0xFF3BE86A;
// The steering figures: the negative tone (red 700) and the tint of a card toned below green.
inline constexpr QRgb rouge700 = 0xFFD32F2F;
inline constexpr QRgb bleuTeinteCarte = 0xFFA6B8DC;

// Every colour above by name, as style sheets spell them.
struct Role {
    std::string_view nom;
    QRgb rgb;
};
inline constexpr Role kRoles[] = {
    {"primary", primary},
    {"onPrimary", onPrimary},
    {"primaryContainer", primaryContainer},
    {"onPrimaryContainer", onPrimaryContainer},
    {"secondary", secondary},
    {"secondaryContainer", secondaryContainer},
    {"onSecondaryContainer", onSecondaryContainer},
    {"tertiary", tertiary},
    {"error", error},
    {"onError", onError},
    {"errorContainer", errorContainer},
    {"surface", surface},
    {"surfaceContainerLowest", surfaceContainerLowest},
    {"surfaceContainerLow", surfaceContainerLow},
    {"surfaceContainer", surfaceContainer},
    {"surfaceContainerHigh", surfaceContainerHigh},
    {"surfaceContainerHighest", surfaceContainerHighest},
    {"onSurface", onSurface},
    {"onSurfaceVariant", onSurfaceVariant},
    {"outline", outline},
    {"outlineVariant", outlineVariant},
    {"inversePrimary", inversePrimary},
    {"inverseSurface", inverseSurface},
    {"inverseOnSurface", inverseOnSurface},
    {"scrim", scrim},
    {"ambre700", ambre700},
    {"orange500", orange500},
    {"orange800", orange800},
    {"vert500", vert500},
    {"vert800", vert800},
    {"bleu500", bleu500},
    {"rouge500", rouge500},
    {"erreur20", erreur20},
    {"vertTitreBloc", vertTitreBloc},
    {"vertFondTitreBloc", vertFondTitreBloc},
    {"vertSuggestion", vertSuggestion},
    {"rouge700", rouge700},
    {"bleuTeinteCarte", bleuTeinteCarte},
};

// State layers: opacity of the content colour laid over its container on hover and press.
inline constexpr qreal survol = 0.08;
inline constexpr qreal pression = 0.14;

// `dessus` laid over the opaque `fond` at `opacite`, flattened to one opaque colour: the state
// layer of a filled control, whose border must take the same colour as its background.
constexpr QRgb etat(QRgb fond, QRgb dessus, qreal opacite)
{
    const auto canal = [opacite](int f, int d) { return int(f * (1 - opacite) + d * opacite + 0.5); };
    return qRgb(canal(qRed(fond), qRed(dessus)), canal(qGreen(fond), qGreen(dessus)),
                canal(qBlue(fond), qBlue(dessus)));
}

inline QColor couleur(QRgb rgb) { return QColor::fromRgba(rgb); }
// The role colour at an opacity, as Material draws state layers and disabled content.
inline QColor couleur(QRgb rgb, qreal opacite)
{
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(float(opacite));
    return c;
}

} // namespace Couleurs
