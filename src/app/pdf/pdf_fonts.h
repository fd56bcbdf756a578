#pragma once

#include "pdf/pdf_font.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <hpdf.h>

#include <array>
#include <optional>
#include <vector>

namespace kinlark {

class HaruDocument;

// The widths and vertical extent of one standard font, per point of size, read from the font.
class PdfFontMetrics
{
public:
    PdfFontMetrics() = default;
    explicit PdfFontMetrics(HPDF_Font font);

    // Width of WinAnsi-encoded text.
    qreal width(QByteArrayView text, qreal size) const;
    qreal ascent(qreal size) const { return _ascent * size; }
    qreal lineHeight(qreal size) const { return (_ascent - _descent) * size; }

private:
    std::array<qreal, 256> _widths{};
    qreal _ascent = 0;
    qreal _descent = 0;
};

// The faces of one document. Text the standard fonts can show is drawn in Helvetica or
// Helvetica-Bold (WinAnsi, not embedded). Any other character is drawn in the first system font
// that has it, in the same weight role, embedded as a subset and addressed in UTF-8; such a face
// is loaded into the document only when a text first needs it. A character no font has is drawn
// as "?".
class PdfFonts
{
public:
    explicit PdfFonts(HaruDocument &document);
    ~PdfFonts();
    PdfFonts(const PdfFonts &) = delete;
    PdfFonts &operator=(const PdfFonts &) = delete;

    // The runs that draw one user-perceived character (a letter with its combining marks) in the
    // weight of `font`. Loading a face is part of laying text out, hence const.
    QList<PdfRun> runsFor(QStringView cluster, PdfFont font) const;

    const PdfFontMetrics &metrics(PdfFont font) const { return _metrics[standardFace(font)]; }
    HPDF_Font handle(int face) const { return _faces[face].handle; }
    // Whether the face stands in for a bold one and is drawn thickened.
    bool isEmboldened(int face) const { return _faces[face].embolden; }

    // Leaves out of the system fonts' descriptions what no text has asked of them; call once all
    // pages are drawn, before the document is saved.
    void prepareForSaving();

private:
    struct Face
    {
        HPDF_Font handle = nullptr;
        bool embolden = false;
        QHash<QString, qreal> widths; // per cluster, per point of size
        QSet<uint> codes; // the characters asked of it
    };

    static int standardFace(PdfFont font) { return font == PdfFont::HelveticaBold ? 1 : 0; }
    PdfRun standardRun(PdfFont font, const QByteArray &bytes) const;
    PdfRun fallbackRun(int face, QStringView text) const;
    std::optional<int> fallbackFace(const QString &characters, bool bold) const;
    std::optional<int> loadFace(const QString &path, int index, bool embolden) const;

    HaruDocument &_document;
    std::array<PdfFontMetrics, 2> _metrics;
    mutable std::vector<Face> _faces;
    // Caches of the lazy loading: the chosen face per characters and weight (none: -1), the
    // font name per loaded file (empty when the file could not be loaded) and the face per font
    // name and thickening.
    mutable QHash<QString, int> _faceOfCharacters;
    mutable QHash<QString, QByteArray> _fontOfFile;
    mutable QHash<QByteArray, int> _faceOfFont;
    mutable bool _utfEncodingsEnabled = false;
};

} // namespace kinlark
