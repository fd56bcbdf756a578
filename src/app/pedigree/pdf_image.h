#pragma once

#include "pedigree/pdf_element.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

namespace kinlark {

// An image of a fixed size from the bytes of an image file: it covers its box, centred, with
// the overflow cut off, and is embedded at print resolution rather than as the original file.
// Laying it out decodes it and throws PdfError when the bytes are no readable image.
class PdfImage : public PdfElement
{
public:
    PdfImage(QByteArray bytes, QSizeF size) : _bytes(std::move(bytes)), _fixed(size) {}
    // The image of a file whose bytes are read when it is laid out (throws PdfError when the
    // file cannot be read), so that a document with many photos can be built without waiting
    // for the disk and laid out on another thread.
    static std::unique_ptr<PdfImage> fromFile(const QString &path, QSizeF size);

    // What the image shows, in words ("the photo of Bella"): a failure to read or decode it
    // names it, "<what> cannot be printed: <reason>".
    void setDescription(QString description) { _description = std::move(description); }

    QSizeF layout(const PdfFonts &fonts, QSizeF room) override;
    void paint(PdfCanvas &canvas, QPointF topLeft) const override;

private:
    void load();

    QString _path;
    QString _description;
    QByteArray _bytes;
    QSizeF _fixed;
    QImage _decoded;
};

} // namespace kinlark
