/*
 * Starts each image's decoding and PDF encoding on a private thread pool as soon as the element is
 * made, keeps the future, and waits for it in layout(), which turns any failure into a PdfError
 * named by the description. fromFile() first looks in the DecodedImages cache and stores each
 * fresh result there, so a repeated file and size is encoded once.
 */
#include "pdf/pdf_image.h"

#include "images/print_image.h"
#include "pdf/decoded_images.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_error.h"

#include "async/background.h"

#include <QFile>

namespace kinlark {

namespace {

// A pool of its own: a layout running on Qt's global pool waits for these without taking the
// threads they need.
BackgroundPool &decoders()
{
    static BackgroundPool pool;
    return pool;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PdfError(QStringLiteral("Cannot read image file %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

} // namespace

PdfImage::PdfImage(QByteArray bytes, QSizeF size)
    : PdfImage(
        decoders().run([bytes = std::move(bytes), size] { return EmbeddedImage::encode(decodeForPrint(bytes, size)); }),
        size)
{}

std::unique_ptr<PdfImage> PdfImage::fromFile(const QString &path, QSizeF size, FileDecoder decoder)
{
    if (!decoder)
        decoder = [](const QString &file, QSizeF box) { return decodeForPrint(readFile(file), box); };
    const std::optional<DecodedImages::Key> key = DecodedImages::keyOf(path, size);
    if (key) {
        // A cached image becomes a ready future, so layout() does not wait on it.
        if (const std::optional<EmbeddedImage> decoded = DecodedImages::find(*key))
            return std::unique_ptr<PdfImage>(new PdfImage(QtFuture::makeReadyFuture(*decoded), size));
    }
    auto decoding = decoders().run([path, size, key, decoder = std::move(decoder)] {
        EmbeddedImage image = EmbeddedImage::encode(decoder(path, size));
        // Without a key, the result is not cached.
        if (key)
            DecodedImages::insert(*key, image);
        return image;
    });
    return std::unique_ptr<PdfImage>(new PdfImage(std::move(decoding), size));
}

QSizeF PdfImage::layout(const PdfFonts &, QSizeF)
{
    try {
        // The result is taken only once; a later layout reuses it instead of asking the future
        // again.
        if (!_decoded)
            _decoded = _decoding.result();
    } catch (const std::exception &error) {
        // The file could not be read, or its bytes are no image.
        const QString reason = QString::fromUtf8(error.what());
        if (_description.isEmpty())
            throw PdfError(reason);
        throw PdfError(QStringLiteral("%1 cannot be printed: %2").arg(_description, reason));
    }
    return remember(_fixed);
}

void PdfImage::paint(PdfCanvas &canvas, QPointF topLeft) const
{
    const QRectF rect(topLeft, size());
    // The clip keeps whatever drawImage draws within the element's own box.
    canvas.pushClip(rect);
    canvas.drawImage(rect, *_decoded);
    canvas.popClip();
}

} // namespace kinlark
