#pragma once

#include "pdf/embedded_image.h"
#include "pdf/pdf_element.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kinlark {

// An image of a fixed size from the bytes of an image file: it covers its box, centred, with
// the overflow cut off, and is embedded at print resolution rather than as the original file.
//
// Decoding (and encoding for the PDF) starts on a pool of decoder threads as soon as the image is
// made, so the photos of a document decode in parallel while it is being built; laying it out
// waits for the result and throws PdfError when the bytes are no readable image.
class PdfImage : public PdfElement
{
public:
    // Turns a picture file into its print image for a box (decodeForPrint's result); throws
    // std::exception with the reason when it cannot.
    using FileDecoder = std::function<QImage(const QString &path, QSizeF boxPoints)>;

    PdfImage(QByteArray bytes, QSizeF size);
    // The image of a file whose bytes are read on the decoder thread (laying it out throws
    // PdfError when the file cannot be read), so building a document never waits for the disk.
    // A file decoded for this size before and unchanged since is not decoded again (DecodedImages).
    // `decoder` makes the print image; by default it is decodeForPrint of the whole file.
    static std::unique_ptr<PdfImage> fromFile(const QString &path, QSizeF size, FileDecoder decoder = {});

    // What the image shows, in words ("the photo of Bella"): a failure to read or decode it
    // names it, "<what> cannot be printed: <reason>".
    void setDescription(QString description) { _description = std::move(description); }

    QSizeF layout(const PdfFonts &fonts, QSizeF room) override;
    void paint(PdfCanvas &canvas, QPointF topLeft) const override;

private:
    PdfImage(QFuture<EmbeddedImage> decoding, QSizeF size) : _fixed(size), _decoding(std::move(decoding)) {}

    QString _description;
    QSizeF _fixed;
    QFuture<EmbeddedImage> _decoding;
    std::optional<EmbeddedImage> _decoded;
};

} // namespace kinlark
