#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace kinlark {

// An encoded picture in memory, read turned upright by its EXIF orientation, once it is known to
// be readable: its size can be read and, for a JPEG, its data is whole. Scaling and clipping are
// set on reader() before read().
class PictureReader
{
public:
    // Throws ImageDecodeError when the picture's size cannot be read or a JPEG is cut short.
    explicit PictureReader(const QByteArray &bytes);
    PictureReader(const PictureReader &) = delete;
    PictureReader &operator=(const PictureReader &) = delete;

    QImageReader &reader() { return _reader; }
    // The size as stored, before the picture is turned upright.
    QSize storedSize() const { return _storedSize; }
    // Throws ImageDecodeError when the picture cannot be decoded.
    QImage read();

private:
    QBuffer _buffer;
    QImageReader _reader;
    QSize _storedSize;
};

} // namespace kinlark
