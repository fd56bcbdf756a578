/*
 * Builds image files for photo tests: a two-colour picture whose halves show where its left side
 * ended up, a JPEG carrying an EXIF orientation, and a JPEG cut short. The JPEG is encoded into
 * memory first, so the hand-built APP1 segment can be spliced in before the file is written.
 */
#include "support/photo_files.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QtEndian>

#include <cstdlib>

namespace kinlark::testing {

namespace {

// Most significant byte first, as the "MM" TIFF header and JPEG segment lengths require.
void appendBigEndian16(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value >> 8)).append(char(value & 0xff));
}

void appendBigEndian32(QByteArray &bytes, quint32 value)
{
    appendBigEndian16(bytes, quint16(value >> 16));
    appendBigEndian16(bytes, quint16(value & 0xffff));
}

// An APP1 segment with a big-endian TIFF header and one IFD holding only the orientation tag.
QByteArray exifOrientationSegment(int orientation)
{
    // The TIFF block comes to 26 bytes: 8 of header, 2 for the count, 12 for the one entry and 4
    // for the next-IFD offset, so the IFD starts at 8, right after the header.
    QByteArray tiff("MM\0*", 4);
    appendBigEndian32(tiff, 8); // offset of the first IFD
    appendBigEndian16(tiff, 1); // one entry
    appendBigEndian16(tiff, 0x0112); // Orientation
    appendBigEndian16(tiff, 3); // SHORT
    appendBigEndian32(tiff, 1); // one value
    appendBigEndian16(tiff, quint16(orientation));
    appendBigEndian16(tiff, 0); // padding of the value field
    appendBigEndian32(tiff, 0); // no next IFD

    QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    // The length counts its own two bytes but not the marker, so the 6 + 26 = 32 payload bytes
    // give 34.
    appendBigEndian16(segment, quint16(payload.size() + 2));
    return segment + payload;
}

} // namespace

QImage twoColourImage(int width, int height, const QColor &left, const QColor &right)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // Odd widths give the extra column to the right: width 5 paints columns 0–1 left and 2–4
    // right.
    painter.fillRect(0, 0, width / 2, height, left);
    painter.fillRect(width / 2, 0, width - width / 2, height, right);
    return image;
}

bool writeJpegWithOrientation(const QString &path, const QImage &image, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 95))
        return false;
    // The EXIF segment goes right after the start-of-image marker.
    jpeg.insert(2, exifOrientationSegment(orientation));

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
}

bool looksLike(const QColor &colour, const QColor &reference)
{
    // Each channel must differ by less than 60, so (210, 30, 20) still looks like red (255, 0, 0).
    return std::abs(colour.red() - reference.red()) < 60 && std::abs(colour.green() - reference.green()) < 60
        && std::abs(colour.blue() - reference.blue()) < 60;
}

bool writeTruncatedJpeg(const QString &path, const QSize &size)
{
    QImage image = twoColourImage(size.width(), size.height());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG", 90))
        return false;
    QFile file(path);
    // Keeps the first two thirds, rounded down: 3000 bytes are cut to 2000, and success needs
    // exactly that many written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes.left(bytes.size() * 2 / 3)) == bytes.size() * 2 / 3;
}

} // namespace kinlark::testing
