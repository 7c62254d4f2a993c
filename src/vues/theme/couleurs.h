#pragma once

#include <QColor>
#include <QRgb>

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
inline constexpr QRgb vert500 = 0xFF4CAF50;
inline constexpr QRgb bleu500 = 0xFF2196F3;
inline constexpr QRgb rouge500 = 0xFFF44336;

inline QColor couleur(QRgb rgb) { return QColor::fromRgba(rgb); }
// The role colour at an opacity, as Material draws state layers and disabled content.
inline QColor couleur(QRgb rgb, qreal opacite)
{
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(float(opacite));
    return c;
}

} // namespace Couleurs
