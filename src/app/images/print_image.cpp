/*
 * Turns a picture into the pixels printed in a box at printDotsPerInch: the box in points becomes
 * pixels, the picture is scaled until it just covers them, and the centred excess is cut off.
 * decodeForPrint does this while decoding, printImageOf does it on an image already decoded, and
 * printImageOfPhoto feeds printImageOf from a cached thumbnail.
 */
#include "images/print_image.h"

#include "images/image_decode_error.h"
#include "images/photo_thumbnails.h"
#include "images/picture_reader.h"

#include <algorithm>
#include <cmath>

namespace kinlark {

namespace {

QSize pixelsFor(QSizeF boxPoints)
{
    return QSize(printPixels(boxPoints.width()), printPixels(boxPoints.height()));
}

// The centred part of `full` with the proportions of `target`.
QRect centredCover(QSize full, QSizeF target)
{
    // Example: a 400 by 300 full size and a 100 by 100 target give scale min(4, 3) = 3, a 300 by
    // 300 part, at (50, 0).
    const qreal scale = std::min(full.width() / target.width(), full.height() / target.height());
    const QSize part(std::max(1, qRound(target.width() * scale)), std::max(1, qRound(target.height() * scale)));
    return QRect(QPoint((full.width() - part.width()) / 2, (full.height() - part.height()) / 2), part);
}

} // namespace

QImage decodeForPrint(const QByteArray &bytes, QSizeF boxPoints)
{
    PictureReader picture(bytes);
    QImageReader &reader = picture.reader();
    const QSize stored = picture.storedSize();

    // Scaling and clipping apply to the image as stored, before it is turned upright.
    QSize target = pixelsFor(boxPoints);
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        target.transpose();
    const qreal scale = std::max(qreal(target.width()) / stored.width(), qreal(target.height()) / stored.height());
    // Below 1 the stored picture has more pixels than needed, so it is decoded scaled down and the
    // clip is taken in scaled coordinates; otherwise it is clipped at full size and never
    // enlarged.
    if (scale < 1) {
        const QSize scaled(std::max(1, qRound(stored.width() * scale)), std::max(1, qRound(stored.height() * scale)));
        reader.setScaledSize(scaled);
        reader.setScaledClipRect(centredCover(scaled, target));
    } else {
        reader.setClipRect(centredCover(stored, target));
    }
    return picture.read();
}

int printPixels(qreal points)
{
    // At 72 points per inch, 72 points give 300 pixels; ceil keeps the box fully covered, and the
    // max keeps at least one pixel.
    return std::max(1, int(std::ceil(points * printDotsPerInch / 72)));
}

QImage printImageOf(const QImage &image, QSizeF boxPoints)
{
    if (image.isNull())
        throw ImageDecodeError(QStringLiteral("Cannot read image: the picture is empty"));
    const QSize target = pixelsFor(boxPoints);
    const qreal scale = std::max(qreal(target.width()) / image.width(), qreal(target.height()) / image.height());
    if (scale >= 1)
        return image.copy(centredCover(image.size(), target));
    const QSize scaled(std::max(1, qRound(image.width() * scale)), std::max(1, qRound(image.height() * scale)));
    return image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).copy(centredCover(scaled, target));
}

QImage printImageOfPhoto(const QString &path, QSizeF boxPoints)
{
    // A thumbnail whose shorter side covers the box's longer side covers the box.
    const int side = std::max(printPixels(boxPoints.width()), printPixels(boxPoints.height()));
    return printImageOf(PhotoThumbnails().covering(path, side).image, boxPoints);
}

} // namespace kinlark
