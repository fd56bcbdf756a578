#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace kinlark {

// A font file on this machine, and the face in it (a collection holds several).
struct FallbackFace
{
    QString path;
    int index = 0;
    bool embolden = false; // asked for bold but the face is regular: draw it thickened
};

// The system's sans-serif fonts in the order a desktop program falls back through them for
// characters its first font lacks, found with fontconfig by weight and character coverage. Only
// TrueType-outline faces are offered, the kind a PDF can embed as a subset here. Built once per
// weight and process; read-only afterwards, so it can be used from any thread.
class FontFallback
{
public:
    static const FontFallback &forWeight(bool bold);

    ~FontFallback();
    FontFallback(const FontFallback &) = delete;
    FontFallback &operator=(const FontFallback &) = delete;

    qsizetype faceCount() const;
    const FallbackFace &face(qsizetype index) const;
    // Whether the face draws every code point of `codePoints`.
    bool covers(qsizetype index, const QList<uint> &codePoints) const;

private:
    explicit FontFallback(bool bold);

    struct Candidate
    {
        FallbackFace face;
        std::shared_ptr<void> charset; // the face's FcCharSet
    };
    QList<Candidate> _faces;
};

} // namespace kinlark
