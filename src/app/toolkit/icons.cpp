/*
 * Loads SVG icons from resources into an icon engine that renders them with QSvgRenderer and
 * caches each rendered pixmap by size, scale and mode. materialIcon first recolours the SVG text
 * by adding a fill to its root element, and keeps the resulting icons in a process-wide cache
 * keyed by name and colour. svgIcon draws the file unchanged, with no cache beyond the engine's
 * own.
 */
#include "toolkit/icons.h"

#include "toolkit/theme.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace kinlark {
namespace {

// Draws an SVG document; each size is rendered once and then served from the engine's cache,
// since a QIconEngine of its own gets no pixmap caching from QIcon.
class SvgIconEngine : public QIconEngine
{
public:
    explicit SvgIconEngine(const QByteArray &svg) : _svg(svg) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // A new renderer is parsed on each paint; the cache in scaledPixmap keeps this to once per
        // size, scale and mode.
        QSvgRenderer renderer(_svg);
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * 0.38);
        renderer.render(painter, QRectF(rect));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // A 24×24 icon at scale 2 in Normal mode gets the key "24x24@2/0"; the state is left out
        // because paint ignores it.
        const QString key =
            QStringLiteral("%1x%2@%3/%4").arg(size.width()).arg(size.height()).arg(scale).arg(int(mode));
        if (const auto cached = _pixmaps.constFind(key); cached != _pixmaps.constEnd())
            return *cached;
        // The pixmap holds size × scale device pixels, for example 48×48 for 24×24 at scale 2, and
        // is then marked with that ratio so it lays out at 24×24.
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            paint(&painter, QRect(QPoint(0, 0), pixmap.size()), mode, state);
        }
        pixmap.setDevicePixelRatio(scale);
        _pixmaps.insert(key, pixmap);
        return pixmap;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine *clone() const override { return new SvgIconEngine(_svg); }
    QString key() const override { return QStringLiteral("kinlark-svg"); }
    bool isNull() override { return _svg.isEmpty(); }

private:
    QByteArray _svg;
    QHash<QString, QPixmap> _pixmaps;
};

// The symbols carry no fill of their own, so a fill on the root element colours every path.
QByteArray recoloured(QByteArray svg, const QColor &color)
{
    // Opaque red, for example, puts `<svg fill="#ff0000" fill-opacity="1.000" ` in place of `<svg
    // `; the alpha needs its own attribute because HexRgb drops it.
    const QByteArray fill = "<svg fill=\"" + color.name(QColor::HexRgb).toLatin1() + "\" fill-opacity=\""
        + QByteArray::number(color.alphaF(), 'f', 3) + "\" ";
    return svg.replace("<svg ", fill);
}

} // namespace

QIcon materialIcon(const QString &name, const QColor &color)
{
    static QHash<QString, QIcon> cache;
    const QColor drawn = color.isValid() ? color : currentTheme().onSurfaceVariant;
    // HexArgb keeps the alpha in the key, so one colour at two opacities gives two cache entries.
    const QString key = name + QLatin1Char('|') + drawn.name(QColor::HexArgb);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    QFile file(QStringLiteral(":/icons/%1.svg").arg(name));
    // A failed open is not cached, so an unknown name reads the resource again on each call.
    if (!file.open(QIODevice::ReadOnly))
        return QIcon();
    const QIcon icon(new SvgIconEngine(recoloured(file.readAll(), drawn)));
    cache.insert(key, icon);
    return icon;
}

QIcon svgIcon(const QString &resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return QIcon();
    return QIcon(new SvgIconEngine(file.readAll()));
}

} // namespace kinlark
