#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace kinlark {

// An image in the form a PDF embeds it: a JPEG stream above a few thousand pixels, below that
// tightly packed RGB rows (as small, and sharper); transparency flattened onto white as on paper.
// Encoding takes a few milliseconds for a photo, so it is done where the photo is decoded, on a
// decoder thread, rather than while the page is drawn.
struct EmbeddedImage
{
    enum class Kind { Jpeg, Rgb };

    static EmbeddedImage encode(const QImage &image);

    Kind kind = Kind::Rgb;
    QByteArray bytes;
    QSize size;
};

} // namespace kinlark
