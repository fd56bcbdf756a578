#pragma once

#include <QColor>

class QApplication;

namespace kinlark {

// The colour roles of a light Material 3 style scheme.
struct ThemeColors
{
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh, surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, onInverseSurface, inversePrimary;
    QColor shadow, scrim;
};

// Derives the whole light scheme from one seed colour: tonal palettes that keep the seed's hue
// (primary), a muted variant (secondary), a hue turned by 60 degrees (tertiary) and two near-greys
// (neutral, neutral variant), each sampled at the tones the Material scheme assigns to its roles.
ThemeColors themeFromSeed(const QColor &seed);

// The scheme last applied (or the default indigo scheme before the first applyTheme()).
const ThemeColors &currentTheme();

// Makes the scheme of `seed` the application's: Fusion style, a palette from the scheme and a
// small style sheet for the toolkit's controls (title bars, navigation bar, buttons, fields).
void applyTheme(QApplication &application, const QColor &seed);

// The style sheet applyTheme() installs, for a scheme.
QString themeStyleSheet(const ThemeColors &colors);

} // namespace kinlark
