/*
 * Asks fontconfig, once per weight, for the sans-serif fonts sorted by how well they match, and
 * keeps each TrueType face together with its own reference to that face's character set. face()
 * and covers() take an index below faceCount(), and the faces keep fontconfig's sort order.
 */
#include "pdf/font_fallback.h"

#include <QFile>

#include <fontconfig/fontconfig.h>

namespace kinlark {

namespace {

FcPattern *sansSerifPattern(bool bold)
{
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

QString stringOf(FcPattern *pattern, const char *key)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, key, 0, &value) != FcResultMatch)
        return {};
    return QFile::decodeName(reinterpret_cast<const char *>(value));
}

} // namespace

FontFallback::FontFallback(bool bold)
{
    // If fontconfig cannot start, the list stays empty and faceCount() is 0.
    if (!FcInit())
        return;
    FcPattern *pattern = sansSerifPattern(bold);
    FcResult result = FcResultNoMatch;
    // Trimmed: a font that adds no character to those before it is left out.
    FcFontSet *sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    for (int index = 0; sorted && index < sorted->nfont; ++index) {
        // Merges the request with the matched font, so that properties such as FC_EMBOLDEN
        // describe asking for this weight from this face.
        FcPattern *font = FcFontRenderPrepare(nullptr, pattern, sorted->fonts[index]);
        FcCharSet *charset = nullptr;
        int faceIndex = 0;
        FcBool embolden = FcFalse;
        FcPatternGetInteger(font, FC_INDEX, 0, &faceIndex);
        FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden);
        const QString path = stringOf(font, FC_FILE);
        // CFF-outline OpenType and bitmap fonts cannot be embedded by the PDF library.
        if (stringOf(font, FC_FONTFORMAT) == QLatin1String("TrueType") && !path.isEmpty()
            && FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch) {
            // The copy takes its own reference, so the charset outlives the font pattern destroyed
            // below; the shared_ptr releases that reference.
            std::shared_ptr<void> owned(FcCharSetCopy(charset),
                                        [](void *set) { FcCharSetDestroy(static_cast<FcCharSet *>(set)); });
            _faces.append(Candidate{FallbackFace{path, faceIndex, embolden == FcTrue}, std::move(owned)});
        }
        FcPatternDestroy(font);
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
}

FontFallback::~FontFallback() = default;

const FontFallback &FontFallback::forWeight(bool bold)
{
    // Function-local statics are built once, on first use, with thread-safe initialisation.
    static const FontFallback regular(false);
    static const FontFallback boldFaces(true);
    return bold ? boldFaces : regular;
}

qsizetype FontFallback::faceCount() const
{
    return _faces.size();
}

const FallbackFace &FontFallback::face(qsizetype index) const
{
    return _faces[index].face;
}

bool FontFallback::covers(qsizetype index, const QList<uint> &codePoints) const
{
    // An empty list of code points is covered by every face.
    auto *charset = static_cast<FcCharSet *>(_faces[index].charset.get());
    for (uint codePoint : codePoints) {
        if (!FcCharSetHasChar(charset, codePoint))
            return false;
    }
    return true;
}

} // namespace kinlark
