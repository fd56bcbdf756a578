#pragma once

#include <QByteArray>
#include <QMarginsF>
#include <QSizeF>

#include <memory>

namespace kinlark {

class HaruDocument;
class PdfElement;
class PdfFonts;

// A PDF document of one or more pages, without descriptive metadata. Each page's content is
// laid out in the page's content area (the page less its margins), then painted; nothing is
// drawn outside that area. Every step throws PdfError when it fails.
class PdfDocument
{
public:
    PdfDocument();
    ~PdfDocument();

    // US Letter turned to landscape, in points.
    static constexpr QSizeF letterLandscape{792, 612};

    void addPage(QSizeF pageSize, QMarginsF margins, PdfElement &content);
    // The finished document.
    QByteArray bytes();

private:
    std::unique_ptr<HaruDocument> _haru;
    std::unique_ptr<PdfFonts> _fonts;
};

} // namespace kinlark
