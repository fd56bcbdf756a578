/*
 * Turns one seed colour into a light colour scheme and installs it in the application. The seed is
 * converted from sRGB to CIELAB, and its hue and chroma are read as polar coordinates of a and b.
 * Each role is then taken from a tonal palette, which pairs a hue with a chroma cap. The palette
 * searches at the requested lightness for the highest chroma that sRGB can still show. The
 * finished ThemeColors lives in one function-local static: applyTheme() overwrites it before
 * building the QPalette and the style sheet from it, and currentTheme() hands out a reference to
 * it.
 */
#include "toolkit/theme.h"

#include "toolkit/desktop_manners.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>

namespace kinlark {
namespace {

// CIELAB (D65) <-> sRGB. A palette's tone is L*, as in Material's HCT colour space; hue and
// chroma are taken in CIE LCh, which is close enough for a light scheme.
struct Lab
{
    double l, a, b;
};

// D65 white in XYZ with Y scaled to 1. Dividing by it maps sRGB white to exactly Lab (100, 0, 0).
constexpr double whiteX = 0.95047, whiteY = 1.0, whiteZ = 1.08883;
// The CIE threshold and slope. Below epsilon the cube root becomes a straight line, so dark
// colours keep a finite slope; labF and labFInverse use the same pair so that they undo each
// other.
constexpr double epsilon = 216.0 / 24389.0, kappa = 24389.0 / 27.0;

double toLinear(double channel)
{
    // Decodes a gamma-encoded sRGB channel in 0..1 to linear light. Example: 0.5 gives ((0.5 +
    // 0.055) / 1.055)^2.4 ≈ 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double fromLinear(double channel)
{
    // Inverse of toLinear: 0.214 encodes back to about 0.5.
    return channel <= 0.0031308 ? 12.92 * channel : 1.055 * std::pow(channel, 1.0 / 2.4) - 0.055;
}

double labF(double t)
{
    // The cube root above the threshold and the linear segment below it meet at the threshold, so
    // the curve has no jump.
    return t > epsilon ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

double labFInverse(double f)
{
    const double cube = f * f * f;
    // Tests the cube, not f, against epsilon, because epsilon bounds the t that labF received.
    return cube > epsilon ? cube : (116.0 * f - 16.0) / kappa;
}

Lab labFromColor(const QColor &color)
{
    // The XYZ matrix applies to linear light, so each channel is decoded first.
    const double r = toLinear(color.redF()), g = toLinear(color.greenF()), b = toLinear(color.blueF());
    // This is the standard sRGB-to-XYZ (D65) matrix, and its rows sum to the white point. For
    // white (1, 1, 1) it yields x ≈ 0.95047, y ≈ 1.0 and z ≈ 1.08883, and therefore L 100 with a =
    // b = 0.
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = labF(x / whiteX), fy = labF(y / whiteY), fz = labF(z / whiteZ);
    // L depends on Y alone; a weighs X against Y, and b weighs Y against Z.
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Linear sRGB of a Lab colour; false when it lies outside the sRGB gamut.
bool linearFromLab(const Lab &lab, double rgb[3])
{
    // Runs labFromColor backwards: from L, a and b to fx, fy, fz, then to XYZ and finally to
    // linear RGB.
    const double fy = (lab.l + 16.0) / 116.0;
    const double fx = fy + lab.a / 500.0, fz = fy - lab.b / 200.0;
    const double x = whiteX * labFInverse(fx), y = whiteY * labFInverse(fy), z = whiteZ * labFInverse(fz);
    // This XYZ-to-linear-sRGB matrix is the inverse of the one in labFromColor.
    rgb[0] = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    rgb[1] = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    rgb[2] = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
    // The slack keeps colours that sit exactly on the gamut edge (white at tone 100, for instance)
    // from being rejected for rounding. The caller clamps the small excess away.
    constexpr double tolerance = 1e-4;
    // Returns true only when all three channels lie within [-1e-4, 1 + 1e-4]. rgb is filled in
    // either case.
    return std::all_of(rgb, rgb + 3, [](double c) { return c >= -tolerance && c <= 1.0 + tolerance; });
}

// A colour of tone `tone` and hue `hueDegrees` with the highest chroma up to `chroma` that sRGB can show.
QColor colorFromLch(double tone, double chroma, double hueDegrees)
{
    const double hue = qDegreesToRadians(hueDegrees);
    // Bisection on chroma. low always holds a chroma known to fit and starts at grey (a = b = 0),
    // which fits for tones 0 to 100. high starts at the requested cap.
    double low = 0.0, high = chroma, rgb[3];
    // 24 halvings narrow the interval to chroma / 2^24. With a cap of 48 that is about 3e-6.
    for (int step = 0; step < 24; ++step) {
        const double middle = (low + high) / 2.0;
        if (linearFromLab({tone, middle * std::cos(hue), middle * std::sin(hue)}, rgb))
            low = middle;
        else
            high = middle;
    }
    // Recomputed because rgb still holds the last middle tried, and that value may have been out
    // of gamut.
    linearFromLab({tone, low * std::cos(hue), low * std::sin(hue)}, rgb);
    // Clamps before encoding so that fromLinear never sees a negative value or one above 1, then
    // clamps again to guard the encoded result.
    auto channel = [](double c) { return std::clamp(fromLinear(std::clamp(c, 0.0, 1.0)), 0.0, 1.0); };
    return QColor::fromRgbF(float(channel(rgb[0])), float(channel(rgb[1])), float(channel(rgb[2])));
}

// Fixes a hue and a chroma cap. Every tone() call reruns the search in colorFromLch; nothing is
// cached.
class TonalPalette
{
public:
    TonalPalette(double hue, double chroma) : _hue(hue), _chroma(chroma) {}
    QColor tone(double tone) const { return colorFromLch(tone, _chroma, _hue); }

private:
    double _hue, _chroma;
};

// Initialised on first use from a fixed seed. Later calls to applyTheme() assign into this object,
// so references already returned by currentTheme() stay valid and see the new colours.
ThemeColors &storedTheme()
{
    static ThemeColors theme = themeFromSeed(QColor(63, 81, 181));
    return theme;
}

QPalette paletteFor(const ThemeColors &c)
{
    // setColor without a group sets every colour group. The Disabled entries below must therefore
    // come after these calls, or these calls would overwrite them.
    QPalette palette;
    palette.setColor(QPalette::Window, c.surface);
    palette.setColor(QPalette::WindowText, c.onSurface);
    palette.setColor(QPalette::Base, c.surfaceContainerLowest);
    palette.setColor(QPalette::AlternateBase, c.surfaceContainerLow);
    palette.setColor(QPalette::Text, c.onSurface);
    palette.setColor(QPalette::PlaceholderText, c.onSurfaceVariant);
    palette.setColor(QPalette::Button, c.surfaceContainerLow);
    palette.setColor(QPalette::ButtonText, c.primary);
    palette.setColor(QPalette::BrightText, c.error);
    palette.setColor(QPalette::Highlight, c.primary);
    palette.setColor(QPalette::HighlightedText, c.onPrimary);
    palette.setColor(QPalette::Link, c.primary);
    palette.setColor(QPalette::LinkVisited, c.tertiary);
    palette.setColor(QPalette::ToolTipBase, c.inverseSurface);
    palette.setColor(QPalette::ToolTipText, c.onInverseSurface);
    palette.setColor(QPalette::Light, c.surfaceContainerLowest);
    palette.setColor(QPalette::Midlight, c.surfaceContainerHigh);
    palette.setColor(QPalette::Mid, c.outlineVariant);
    palette.setColor(QPalette::Dark, c.outline);
    palette.setColor(QPalette::Shadow, c.shadow);
    // Disabled content is the on-surface colour at 38 % opacity, as in Material.
    QColor disabled = c.onSurface;
    // A translucent colour: disabled text blends into whatever background it sits on.
    disabled.setAlphaF(0.38f);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
        palette.setColor(QPalette::Disabled, role, disabled);
    // A disabled selection is shown in the outline grey instead of primary.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, c.outline);
    return palette;
}

} // namespace

ThemeColors themeFromSeed(const QColor &seed)
{
    const Lab lab = labFromColor(seed.toRgb());
    // atan2 returns -180..180 degrees; negative hues are moved into 0..360.
    double hue = qRadiansToDegrees(std::atan2(lab.b, lab.a));
    if (hue < 0)
        hue += 360.0;
    // Chroma is the distance from the grey axis. A pure grey seed gives chroma 0 and hue 0,
    // because atan2(0, 0) is 0.
    const double chroma = std::hypot(lab.a, lab.b);

    // Primary's chroma cap is at least 48, so a greyish seed still produces a coloured primary. A
    // more saturated seed keeps its own chroma, within what the gamut allows.
    const TonalPalette primary(hue, std::max(48.0, chroma));
    const TonalPalette secondary(hue, 16.0);
    // fmod wraps the turned hue: a seed hue of 330 gives a tertiary hue of 30.
    const TonalPalette tertiary(std::fmod(hue + 60.0, 360.0), 24.0);
    const TonalPalette neutral(hue, 4.0);
    const TonalPalette neutralVariant(hue, 8.0);
    // The error palette ignores the seed, so error colours are the same in every scheme.
    const TonalPalette error(25.0, 84.0);

    ThemeColors c;
    // Each accent palette is sampled at four tones: 40 for the role, 100 for content on it, 90 for
    // its container and 10 for content on the container.
    c.primary = primary.tone(40);
    c.onPrimary = primary.tone(100);
    c.primaryContainer = primary.tone(90);
    c.onPrimaryContainer = primary.tone(10);
    c.secondary = secondary.tone(40);
    c.onSecondary = secondary.tone(100);
    c.secondaryContainer = secondary.tone(90);
    c.onSecondaryContainer = secondary.tone(10);
    c.tertiary = tertiary.tone(40);
    c.onTertiary = tertiary.tone(100);
    c.tertiaryContainer = tertiary.tone(90);
    c.onTertiaryContainer = tertiary.tone(10);
    c.error = error.tone(40);
    c.onError = error.tone(100);
    c.errorContainer = error.tone(90);
    c.onErrorContainer = error.tone(10);
    c.surface = neutral.tone(98);
    c.onSurface = neutral.tone(10);
    c.surfaceVariant = neutralVariant.tone(90);
    c.onSurfaceVariant = neutralVariant.tone(30);
    // The surface containers step down in lightness from Lowest (100) to Highest (90).
    c.surfaceContainerLowest = neutral.tone(100);
    c.surfaceContainerLow = neutral.tone(96);
    c.surfaceContainer = neutral.tone(94);
    c.surfaceContainerHigh = neutral.tone(92);
    c.surfaceContainerHighest = neutral.tone(90);
    c.outline = neutralVariant.tone(50);
    c.outlineVariant = neutralVariant.tone(80);
    c.inverseSurface = neutral.tone(20);
    c.onInverseSurface = neutral.tone(95);
    c.inversePrimary = primary.tone(80);
    // Shadow and scrim are plain black whatever the seed.
    c.shadow = QColor(0, 0, 0);
    c.scrim = QColor(0, 0, 0);
    return c;
}

const ThemeColors &currentTheme()
{
    return storedTheme();
}

void applyTheme(QApplication &application, const QColor &seed)
{
    // Stored first, because the palette and the style sheet below read the scheme through
    // currentTheme().
    storedTheme() = themeFromSeed(seed);
    // If the factory returns no Fusion style, the current style is kept; the palette and the style
    // sheet are still applied.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        application.setStyle(fusion);
    application.setPalette(paletteFor(currentTheme()));
    application.setStyleSheet(themeStyleSheet(currentTheme()));
    DesktopManners::install(application);
}

} // namespace kinlark
