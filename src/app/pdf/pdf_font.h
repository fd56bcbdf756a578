#pragma once

#include <QByteArray>
#include <QColor>

namespace kinlark {

// The standard PDF fonts a text may ask for; they are never embedded. Characters they cannot
// show are drawn in a system font of the same weight role (see PdfFonts).
enum class PdfFont { Helvetica, HelveticaBold };

struct PdfTextStyle
{
    PdfFont font = PdfFont::Helvetica;
    qreal size = 10;
    QColor color = Qt::black;
};

// A piece of text drawn in one face of a document's PdfFonts: its bytes in the face's encoding
// and its width per point of size.
struct PdfRun
{
    int face = 0;
    QByteArray bytes;
    qreal width = 0;
};

} // namespace kinlark
