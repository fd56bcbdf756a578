#include "chart/pedigree_file.h"

#include <QTextBoundaryFinder>

namespace kinlark {

namespace {

bool isPathSeparator(QChar character)
{
#ifdef Q_OS_WIN
    return character == QLatin1Char('/') || character == QLatin1Char('\\');
#else
    return character == QLatin1Char('/');
#endif
}

// Most file systems take names of at most 255 bytes (UTF-8 on macOS and Linux). The document
// is first written under a short temporary name of its own (see writeDocumentFile), so the final
// name may use them all.
constexpr qsizetype maximumFileNameBytes = 255;

// The name cut at a whole character (a letter keeps its accents) so that `fixedBytes` more
// bytes still fit in a file name.
QString fitFileName(const QString &name, qsizetype fixedBytes)
{
    if (name.toUtf8().size() + fixedBytes <= maximumFileNameBytes)
        return name;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
    qsizetype fits = 0;
    // The whole beginning is measured each time: a character's bytes on its own can differ from its
    // bytes in the name (an unpaired surrogate is encoded with its neighbour's help).
    for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary()) {
        if (QStringView(name).left(end).toUtf8().size() + fixedBytes > maximumFileNameBytes)
            break;
        fits = end;
    }
    return name.left(fits);
}

} // namespace

QString pedigreeFileName(const QString &animalName, std::int64_t milliseconds)
{
    return safeFileName(QStringLiteral("pedigree_"), animalName, QStringLiteral("_%1.pdf").arg(milliseconds));
}

QString safeFileName(const QString &prefix, const QString &text, const QString &suffix)
{
    QString safeText = text;
    for (QChar &character : safeText) {
        if (isPathSeparator(character) || character.category() == QChar::Other_Control)
            character = QLatin1Char('_');
    }
    return prefix + fitFileName(safeText, prefix.toUtf8().size() + suffix.toUtf8().size()) + suffix;
}

} // namespace kinlark
