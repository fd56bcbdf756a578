/*
 * Maps each character cluster to runs in one of the document's faces: faces 0 and 1 are the
 * standard Helvetica pair in WinAnsi, and later faces are system TrueType fonts loaded lazily into
 * the document under UTF-8 and appended to _faces. runsFor() tries the standard font first, then
 * one fallback face for the whole cluster, then each character on its own. Each Face caches its
 * measured widths and the characters asked of it, and prepareForSaving() hands those characters to
 * keepOnlyCharacters. Face and file lookups are memoised in mutable hashes, which is how const
 * methods can load.
 */
#include "pdf/pdf_fonts.h"

#include "pdf/font_fallback.h"
#include "pdf/haru_document.h"
#include "pdf/haru_type0_font.h"
#include "pdf/win_ansi.h"

#include <QFile>

#include <algorithm>

namespace kinlark {

namespace {

// libharu's UTF-8 encoder addresses glyphs by 16-bit code, so a face can only stand in for
// characters of the basic plane.
bool inBasicPlane(const QList<uint> &codePoints)
{
    for (uint codePoint : codePoints) {
        if (codePoint > 0xFFFF)
            return false;
    }
    return true;
}

// A character that may be left out when no font draws it: a combining mark (its base letter
// still shows) or an invisible format character such as a joiner or a variation selector.
bool isDispensable(uint codePoint)
{
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing
        || category == QChar::Mark_SpacingCombining || category == QChar::Other_Format
        || (codePoint >= 0xFE00 && codePoint <= 0xFE0F) || (codePoint >= 0xE0100 && codePoint <= 0xE01EF);
}

bool isCollection(const QString &path)
{
    QFile file(path);
    // A TrueType collection file begins with the tag "ttcf"; a file that cannot be opened counts
    // as a single font.
    return file.open(QIODevice::ReadOnly) && file.read(4) == "ttcf";
}

} // namespace

PdfFontMetrics::PdfFontMetrics(HPDF_Font font)
{
    // Widths are read in the font's 1/1000 em units and kept per point of size; bytes below 0x20
    // keep width 0.
    for (int byte = 0x20; byte < 256; ++byte) {
        const auto character = static_cast<HPDF_BYTE>(byte);
        _widths[byte] = HPDF_Font_TextWidth(font, &character, 1).width / 1000.0;
    }
    _ascent = HPDF_Font_GetAscent(font) / 1000.0;
    _descent = HPDF_Font_GetDescent(font) / 1000.0;
}

qreal PdfFontMetrics::width(QByteArrayView text, qreal size) const
{
    qreal total = 0;
    for (char byte : text)
        total += _widths[static_cast<unsigned char>(byte)];
    return total * size;
}

PdfFonts::PdfFonts(HaruDocument &document) : _document(document)
{
    // This order fixes faces 0 and 1, which standardFace() relies on.
    for (const char *name : {"Helvetica", "Helvetica-Bold"})
        _faces.push_back(Face{HPDF_GetFont(document.handle(), name, "WinAnsiEncoding"), false, {}, {}});
    document.check("loading the fonts");
    _metrics[0] = PdfFontMetrics(_faces[0].handle);
    _metrics[1] = PdfFontMetrics(_faces[1].handle);
    document.check("reading the font metrics");
}

PdfFonts::~PdfFonts() = default;

QList<PdfRun> PdfFonts::runsFor(QStringView cluster, PdfFont font) const
{
    const QList<uint> codePoints = cluster.toUcs4();
    QByteArray bytes;
    for (uint codePoint : codePoints) {
        // A zero byte means the character has no WinAnsi byte; the scan stops there, and the
        // cluster becomes one standard run only when every code point got a byte.
        const char byte = winAnsiByte(codePoint);
        if (!byte)
            break;
        bytes.append(byte);
    }
    if (bytes.size() == codePoints.size())
        return {standardRun(font, bytes)};

    const bool bold = font == PdfFont::HelveticaBold;
    // A single system face covering the whole cluster keeps a letter and its marks together in one
    // run.
    if (const std::optional<int> face = fallbackFace(cluster.toString(), bold))
        return {fallbackRun(*face, cluster)};

    // No one font draws all of it: each character on its own.
    QList<PdfRun> runs;
    for (uint codePoint : codePoints) {
        if (const char byte = winAnsiByte(codePoint))
            runs.append(standardRun(font, QByteArray(1, byte)));
        else if (const QString character = QStringView(QChar::fromUcs4(codePoint)).toString();
                 const std::optional<int> face = fallbackFace(character, bold))
            runs.append(fallbackRun(*face, character));
        else if (!isDispensable(codePoint))
            runs.append(standardRun(font, QByteArrayLiteral("?")));
    }
    return runs;
}

PdfRun PdfFonts::standardRun(PdfFont font, const QByteArray &bytes) const
{
    return PdfRun{standardFace(font), bytes, metrics(font).width(bytes, 1)};
}

PdfRun PdfFonts::fallbackRun(int face, QStringView text) const
{
    // Widths are cached per cluster text, so each distinct cluster is measured once; that first
    // measurement also records its characters for trimming.
    const QString key = text.toString();
    const QByteArray utf8 = key.toUtf8();
    auto width = _faces[face].widths.constFind(key);
    if (width == _faces[face].widths.cend()) {
        const HPDF_TextWidth measured =
            HPDF_Font_TextWidth(_faces[face].handle, reinterpret_cast<const HPDF_BYTE *>(utf8.constData()),
                                static_cast<HPDF_UINT>(utf8.size()));
        width = _faces[face].widths.insert(key, measured.width / 1000.0);
        for (uint code : key.toUcs4())
            _faces[face].codes.insert(code);
    }
    return PdfRun{face, utf8, *width};
}

void PdfFonts::prepareForSaving()
{
    // A face and its thickened twin share one font of the document.
    QHash<HPDF_Font, QSet<uint>> codesOfFont;
    // Faces that share a handle are merged, so each font is trimmed once, with every character
    // asked of any of its faces.
    for (const Face &face : _faces) {
        if (!face.codes.isEmpty())
            codesOfFont[face.handle].unite(face.codes);
    }
    for (auto font = codesOfFont.cbegin(); font != codesOfFont.cend(); ++font) {
        QList<uint> codes(font.value().cbegin(), font.value().cend());
        std::sort(codes.begin(), codes.end());
        keepOnlyCharacters(font.key(), codes);
    }
    _document.check("preparing the fonts");
}

std::optional<int> PdfFonts::fallbackFace(const QString &characters, bool bold) const
{
    const QList<uint> codePoints = characters.toUcs4();
    if (!inBasicPlane(codePoints))
        return std::nullopt;
    // The weight is part of the key because FontFallback::forWeight picks the list by weight; a
    // miss is stored as -1 so a failed search is not repeated.
    const QString key = characters + (bold ? u'b' : u'r');
    if (const auto known = _faceOfCharacters.constFind(key); known != _faceOfCharacters.cend())
        return *known < 0 ? std::nullopt : std::optional<int>(*known);

    std::optional<int> chosen;
    const FontFallback &system = FontFallback::forWeight(bold);
    // Candidates are tried in the system list's order; a covering face that fails to load is
    // skipped, and the search goes on.
    for (qsizetype index = 0; index < system.faceCount() && !chosen; ++index) {
        if (system.covers(index, codePoints)) {
            const FallbackFace &candidate = system.face(index);
            chosen = loadFace(candidate.path, candidate.index, candidate.embolden);
        }
    }
    _faceOfCharacters.insert(key, chosen.value_or(-1));
    return chosen;
}

std::optional<int> PdfFonts::loadFace(const QString &path, int index, bool embolden) const
{
    // A file and its index within a collection identify one font, which is loaded into the
    // document at most once.
    const QString fileKey = path + QLatin1Char('#') + QString::number(index);
    auto font = _fontOfFile.constFind(fileKey);
    if (font == _fontOfFile.cend()) {
        HPDF_Doc doc = _document.handle();
        // libharu needs UTF encodings enabled before a font is requested in UTF-8; this is done
        // once per document.
        if (!_utfEncodingsEnabled) {
            HPDF_UseUTFEncodings(doc);
            _utfEncodingsEnabled = true;
        }
        const QByteArray encodedPath = QFile::encodeName(path);
        const char *name = isCollection(path)
            ? HPDF_LoadTTFontFromFile2(doc, encodedPath.constData(), static_cast<HPDF_UINT>(index), HPDF_TRUE)
            : HPDF_LoadTTFontFromFile(doc, encodedPath.constData(), HPDF_TRUE);
        // A font libharu cannot read (no TrueType outlines, embedding forbidden) is passed over.
        const bool failed = _document.discardError() || !name;
        font = _fontOfFile.insert(fileKey, failed ? QByteArray() : QByteArray(name));
    }
    if (font->isEmpty())
        return std::nullopt;

    // One loaded font can serve as two faces, plain and emboldened, which share the handle but
    // differ in the embolden flag.
    const QByteArray faceKey = *font + (embolden ? "+embolden" : "");
    if (const auto known = _faceOfFont.constFind(faceKey); known != _faceOfFont.cend())
        return *known;
    HPDF_Font handle = HPDF_GetFont(_document.handle(), font->constData(), "UTF-8");
    if (_document.discardError() || !handle) {
        // A font that loads but cannot be got in UTF-8 is marked as failed for its file, so later
        // requests skip it.
        _fontOfFile.insert(fileKey, QByteArray());
        return std::nullopt;
    }
    repairToUnicodeMap(handle);
    _faces.push_back(Face{handle, embolden, {}, {}});
    const int face = int(_faces.size()) - 1;
    _faceOfFont.insert(faceKey, face);
    return face;
}

} // namespace kinlark
