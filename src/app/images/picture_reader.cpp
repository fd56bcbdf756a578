/*
 * Wraps the bytes in a buffer-backed QImageReader and rejects them in the constructor when no size
 * can be read or a JPEG is truncated, so that read() decodes only data that passed both checks.
 */
#include "images/picture_reader.h"

#include "images/image_bytes.h"
#include "images/image_decode_error.h"

namespace kinlark {

PictureReader::PictureReader(const QByteArray &bytes)
{
    _buffer.setData(bytes);
    // The reader keeps a pointer to this buffer, which is why both are members and copying is
    // deleted.
    _buffer.open(QIODevice::ReadOnly);
    _reader.setDevice(&_buffer);
    _reader.setAutoTransform(true);
    _storedSize = _reader.size();
    if (!_storedSize.isValid() || _storedSize.isEmpty())
        throw ImageDecodeError(QStringLiteral("Cannot read image: ") + _reader.errorString());
    if (_reader.format() == "jpeg" && isTruncatedJpeg(bytes))
        throw ImageDecodeError(QStringLiteral("Cannot read image: the JPEG data is truncated"));
}

QImage PictureReader::read()
{
    QImage image = _reader.read();
    if (image.isNull())
        throw ImageDecodeError(QStringLiteral("Cannot read image: ") + _reader.errorString());
    return image;
}

} // namespace kinlark
