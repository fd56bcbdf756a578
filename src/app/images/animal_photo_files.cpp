#include "images/animal_photo_files.h"

#include "async/background.h"
#include "files/file_copy.h"
#include "files/folder_creation.h"
#include "images/image_decode_error.h"
#include "images/photo_thumbnails.h"
#include "images/print_image.h"
#include "images/scaled_pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>

namespace kinlark {

namespace {

// Enough fresh clock readings to get past any copy made in the same microsecond.
constexpr int maxNameAttempts = 100;
// A small box: the decode for the check is scaled down, yet reads every byte of the picture.
constexpr qreal printCheckPoints = 72;

void checkPrintable(const QByteArray &bytes, const QString &sourcePath);

QString freshCopyPath(const QDir &folder, const QString &extension)
{
    using namespace std::chrono;
    const auto first = system_clock::now();
    const auto second = system_clock::now();
    return folder.filePath(photoCopyName(duration_cast<milliseconds>(first.time_since_epoch()).count(),
                                         duration_cast<microseconds>(second.time_since_epoch()).count(), extension));
}

void checkReadableImage(const QString &sourcePath)
{
    if (QFileInfo(sourcePath).isDir())
        throw PhotoFileError(QStringLiteral("%1 is a folder, not an image").arg(sourcePath));
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        throw PhotoFileError(QStringLiteral("Cannot read %1: %2").arg(sourcePath, source.errorString()));
    QImageReader reader(&source);
    if (!reader.canRead())
        throw PhotoFileError(QStringLiteral("%1 is not an image in a supported format").arg(sourcePath));
    source.seek(0);
    checkPrintable(source.readAll(), sourcePath);
}

// The whole picture is decoded now, the way the pedigree chart will decode it, so a damaged or
// truncated file is refused when picked rather than failing every pedigree that shows it.
void checkPrintable(const QByteArray &bytes, const QString &sourcePath)
{
    try {
        decodeForPrint(bytes, QSizeF(printCheckPoints, printCheckPoints));
    } catch (const ImageDecodeError &error) {
        throw PhotoFileError(QStringLiteral("%1: %2").arg(sourcePath, QString::fromUtf8(error.what())));
    }
}

} // namespace

QString photoExtension(const QString &sourcePath)
{
    const QString name = QFileInfo(sourcePath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot) : QString();
}

QString photoCopyName(std::int64_t milliseconds, std::int64_t microseconds, const QString &extension)
{
    return QString::number(milliseconds) + u'_' + QString::number(microseconds) + extension;
}

QString copyPhotoInto(const QString &sourcePath, const QString &folder)
{
    // A scaled picture of the photo-library chooser is not needed once copied or refused.
    const auto discard = qScopeGuard([&sourcePath] { discardScaledPicture(sourcePath); });
    checkReadableImage(sourcePath);
    const QString folderPath = QDir(folder).absolutePath();
    if (const std::optional<QString> reason = createFolder(folderPath))
        throw PhotoFileError(QStringLiteral("Cannot create the folder %1: %2").arg(folderPath, *reason));

    const QDir target(folderPath);
    const QString extension = photoExtension(sourcePath);
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt) {
        const QString copyPath = freshCopyPath(target, extension);
        try {
            // Never overwrites: another copy may have taken the name in the meantime.
            if (copyToNewFile(sourcePath, copyPath))
                return copyPath;
        } catch (const FileCopyError &error) {
            throw PhotoFileError(
                QStringLiteral("Cannot copy %1 to %2: %3").arg(sourcePath, copyPath, QString::fromUtf8(error.what())));
        }
    }
    throw PhotoFileError(QStringLiteral("Cannot find a free file name in %1").arg(folderPath));
}

QFuture<QString> copyPhotoIntoInBackground(QString sourcePath, QString folder)
{
    return runInBackground([sourcePath, folder] { return copyPhotoInto(sourcePath, folder); });
}

QImage loadSquarePreview(const QString &path, int side)
{
    // From the photo's thumbnail: a camera's photo takes far longer to decode than its thumbnail.
    QImage picture;
    try {
        picture = PhotoThumbnails().covering(path, side).image;
    } catch (const ImageDecodeError &) {
        return {};
    }
    const int square = std::min(picture.width(), picture.height());
    if (square <= 0)
        return {};
    // A centred square is the same in every EXIF orientation.
    return picture.copy((picture.width() - square) / 2, (picture.height() - square) / 2, square, square)
        .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QFuture<QImage> loadSquarePreviewInBackground(QString path, int side)
{
    return runInBackground([path, side] { return loadSquarePreview(path, side); });
}

} // namespace kinlark
