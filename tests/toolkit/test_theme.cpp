/*
 * Checks that themeFromSeed derives colour roles whose text and background pairs meet the WCAG
 * minimum contrast for normal text, that primary keeps the seed's hue, and that applyTheme puts
 * the derived colours into the application palette and style sheet. luminance and contrast follow
 * the WCAG relative-luminance and contrast-ratio formulas.
 */
#include "toolkit/theme.h"

#include <QApplication>
#include <QTest>

#include <cmath>

using namespace kinlark;

namespace {

double luminance(const QColor &color)
{
    // sRGB channel in [0, 1] turned linear: the straight segment below 0.04045, the 2.4 power
    // curve above it.
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // The ratio runs from 1 (same colour) to 21: black on white gives (1 + 0.05) / (0 + 0.05) =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void textIsReadableOnEveryRole_data()
    {
        QTest::addColumn<QColor>("seed");
        QTest::newRow("indigo") << QColor(63, 81, 181);
        QTest::newRow("yellow") << QColor(255, 235, 59);
        QTest::newRow("grey") << QColor(128, 128, 128);
        QTest::newRow("red") << QColor(244, 67, 54);
        // Black and grey seeds have no hue, so the scheme must stay readable without one.
        QTest::newRow("black") << QColor(0, 0, 0);
    }
    void textIsReadableOnEveryRole()
    {
        QFETCH(QColor, seed);
        const ThemeColors c = themeFromSeed(seed);
        const QList<std::pair<QColor, QColor>> pairs = {
            {c.onPrimary, c.primary}, {c.onPrimaryContainer, c.primaryContainer},
            {c.onSurface, c.surface}, {c.onSurfaceVariant, c.surfaceVariant},
            {c.onError, c.error},     {c.onSecondaryContainer, c.secondaryContainer},
            {c.primary, c.surface},   {c.onInverseSurface, c.inverseSurface},
        };
        for (const auto &[text, background] : pairs)
            QVERIFY2(contrast(text, background) >= 4.5, qPrintable(text.name() + " on " + background.name()));
        QVERIFY(luminance(c.primaryContainer) > luminance(c.primary)); // a light scheme
    }

    void primaryKeepsTheSeedsHue()
    {
        const ThemeColors c = themeFromSeed(QColor(63, 81, 181));
        QVERIFY2(std::abs(c.primary.hsvHue() - QColor(63, 81, 181).hsvHue()) <= 15, qPrintable(c.primary.name()));
        // The seed (63, 81, 181) has hue 240 + 60 * (63 - 81) / 118 ≈ 231, so the container must
        // stay in that blue band.
        QVERIFY(c.primaryContainer.hsvHue() >= 215 && c.primaryContainer.hsvHue() <= 260);
    }

    void applyThemeSetsTheApplicationPalette()
    {
        applyTheme(*qApp, QColor(63, 81, 181));
        // currentTheme must return what applyTheme has just derived.
        QCOMPARE(qApp->palette().color(QPalette::Highlight), currentTheme().primary);
        QCOMPARE(qApp->palette().color(QPalette::Window), currentTheme().surface);
        QVERIFY(qApp->styleSheet().contains(currentTheme().primaryContainer.name()));
        QVERIFY(!qApp->styleSheet().contains(QLatin1Char('@'))); // every placeholder replaced
    }
};

QTEST_MAIN(TestTheme)
#include "test_theme.moc"
