#pragma once

#include <QColor>

namespace kinlark {

// The standard PDF fonts a document may use; they are never embedded.
enum class PdfFont { Helvetica, HelveticaBold };

struct PdfTextStyle
{
    PdfFont font = PdfFont::Helvetica;
    qreal size = 10;
    QColor color = Qt::black;
};

} // namespace kinlark
