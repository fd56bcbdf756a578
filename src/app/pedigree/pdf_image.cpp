/*
 * Handles an image element whose file is read, and whose bytes are decoded for print, only when
 * layout runs. paint then draws the decoded image clipped to the element's box. load keeps
 * whatever it has read and decoded, so a second layout reuses it.
 */
#include "pedigree/pdf_image.h"

#include "pedigree/pdf_canvas.h"
#include "pedigree/pdf_error.h"
#include "pedigree/print_image.h"

#include <QFile>

namespace kinlark {

std::unique_ptr<PdfImage> PdfImage::fromFile(const QString &path, QSizeF size)
{
    // The bytes stay empty until load reads the file during layout.
    auto image = std::make_unique<PdfImage>(QByteArray(), size);
    image->_path = path;
    return image;
}

QSizeF PdfImage::layout(const PdfFonts &, QSizeF)
{
    try {
        load();
    } catch (const PdfError &error) {
        // Without a description, the original error passes through unchanged.
        if (_description.isEmpty())
            throw;
        throw PdfError(QStringLiteral("%1 cannot be printed: %2").arg(_description, QString::fromUtf8(error.what())));
    }
    return remember(_fixed);
}

void PdfImage::load()
{
    // A file is read only once. Bytes given to the constructor leave the path empty, so this step
    // is skipped.
    if (!_path.isEmpty() && _bytes.isEmpty()) {
        QFile file(_path);
        if (!file.open(QIODevice::ReadOnly))
            throw PdfError(QStringLiteral("Cannot read image file %1: %2").arg(_path, file.errorString()));
        _bytes = file.readAll();
    }
    // A null image marks decoding as not yet done.
    if (_decoded.isNull())
        _decoded = decodeForPrint(_bytes, _fixed);
}

void PdfImage::paint(PdfCanvas &canvas, QPointF topLeft) const
{
    const QRectF rect(topLeft, size());
    // The clip cuts off whatever part of the decoded image lies outside the box.
    canvas.pushClip(rect);
    canvas.drawImage(rect, _decoded);
    canvas.popClip();
}

} // namespace kinlark
