#include "pdf/embedded_image.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>

namespace kinlark {

namespace {

// Above this many pixels an image is embedded as JPEG; below it raw RGB is as small.
constexpr int jpegFromPixels = 64 * 64;
constexpr int jpegQuality = 85;

// The image without transparency, on white as on paper.
QImage opaqueRgb(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB888);
    QImage flattened(image.size(), QImage::Format_RGB888);
    flattened.fill(Qt::white);
    QPainter painter(&flattened);
    painter.drawImage(0, 0, image);
    painter.end();
    return flattened;
}

} // namespace

EmbeddedImage EmbeddedImage::encode(const QImage &image)
{
    const QImage rgb = opaqueRgb(image);
    EmbeddedImage embedded;
    embedded.size = rgb.size();
    if (rgb.width() * rgb.height() >= jpegFromPixels) {
        embedded.kind = Kind::Jpeg;
        QBuffer buffer(&embedded.bytes);
        buffer.open(QIODevice::WriteOnly);
        rgb.save(&buffer, "JPEG", jpegQuality);
        return embedded;
    }
    // libharu wants tightly packed rows; QImage pads each row to 4 bytes.
    embedded.kind = Kind::Rgb;
    const qsizetype rowBytes = qsizetype(rgb.width()) * 3;
    embedded.bytes = QByteArray(rowBytes * rgb.height(), Qt::Uninitialized);
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), rowBytes, embedded.bytes.data() + y * rowBytes);
    return embedded;
}

} // namespace kinlark
