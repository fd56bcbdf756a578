#include "chart/pedigree_file.h"

#include "files/folder_creation.h"
#include "platform/folder_sync.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextBoundaryFinder>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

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
// is first written under a short temporary name of its own, so the final name may use them all.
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

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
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

QString writePedigreeFile(const QString &folder, const QString &fileName, const QByteArray &bytes)
{
    if (const std::optional<QString> reason = createFolder(folder))
        fail(QStringLiteral("Cannot create the folder %1: %2").arg(folder, *reason));
    const QString path = folder + QLatin1Char('/') + fileName;
    // Removed again by its destructor unless it has become the document.
    QTemporaryFile file(folder + QStringLiteral("/.pedigree-XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    // The bytes must be on the disk before the name points at them.
    if (::fsync(file.handle()) != 0)
        fail(QStringLiteral("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    file.close();
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(), QFile::encodeName(path).toStdString(),
                            error);
    if (error)
        fail(QStringLiteral("Cannot write %1: %2").arg(path, QString::fromStdString(error.message())));
    file.setAutoRemove(false);
    // The rename is durable only once the folder's entry is on the disk.
    syncFolder(folder);
    return path;
}

} // namespace kinlark
