/*
 * Lets the user pick a picture through a non-blocking open-file dialog. Then, off the UI thread,
 * it reads the picture's upright size. When the size is over the width or height limit, it decodes
 * the picture scaled and writes it as a temporary JPEG, whose path replaces the original. Read and
 * write failures are thrown as std::runtime_error. Truncated JPEG data is passed on unscaled, and
 * each written copy is recorded with rememberScaledPicture.
 */
#include "platform/plugins/gallery_image_chooser.h"

#include "async/background.h"
#include "images/image_bytes.h"
#include "images/scaled_pictures.h"
#include "platform/plugins/file_dialog_answer.h"
#include "platform/plugins/plugin_registry.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <stdexcept>

namespace kinlark {

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// The size the picture shows at once turned upright.
QSize uprightSize(const QImageReader &reader)
{
    const QSize stored = reader.size();
    // With auto-transform on, a photo stored as 4000×3000 with a 90-degree orientation reports
    // 3000×4000 here.
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? stored.transposed() : stored;
}

QImage readScaled(QImageReader &reader, const QSize &upright)
{
    // The reader scales while decoding (libjpeg does it cheaply), then turns the picture upright.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    // The scaled size applies to the stored orientation, before the turn. So an upright target of
    // 750×1000 on a turned picture is requested as 1000×750.
    reader.setScaledSize(turned ? upright.transposed() : upright);
    QImage image = reader.read();
    if (image.isNull())
        fail(QStringLiteral("the picture \"%1\" cannot be read: %2").arg(reader.fileName(), reader.errorString()));
    return image;
}

// A picture whose data ends early decodes with grey rows: it is handed on unscaled, so the copy
// step refuses it with its reason instead of storing the grey.
bool isTruncatedPicture(const QString &path, const QImageReader &reader)
{
    // Only JPEG is checked. The check reads the whole file into memory.
    if (reader.format() != "jpeg")
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && isTruncatedJpeg(file.readAll());
}

QString writeTemporaryJpeg(const QImage &image, int quality)
{
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("kinlark_picture_XXXXXX.jpg")));
    // Auto-remove is off because the returned path must outlive this QTemporaryFile. A failed
    // write removes the file here instead.
    file.setAutoRemove(false);
    if (!file.open())
        fail(QStringLiteral("the scaled picture cannot be saved: %1").arg(file.errorString()));
    QImageWriter writer(&file, "jpg");
    writer.setQuality(quality);
    if (!writer.write(image)) {
        file.remove();
        fail(QStringLiteral("the scaled picture cannot be saved: %1").arg(writer.errorString()));
    }
    rememberScaledPicture(file.fileName());
    return file.fileName();
}

} // namespace

QString fitImageWithinLimits(const QString &path, const ImagePickOptions &options)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = uprightSize(reader);
    // An invalid size means the header could not be read, so the reader's error text goes into the
    // message.
    if (!size.isValid())
        fail(QStringLiteral("the picture \"%1\" cannot be read: %2").arg(path, reader.errorString()));
    const QSize limits(options.maxWidth, options.maxHeight);
    // A picture exactly at the limits comes back as is. The truncation check only runs for
    // pictures that would otherwise be scaled.
    if ((size.width() <= limits.width() && size.height() <= limits.height()) || isTruncatedPicture(path, reader))
        return path;
    // 4000×3000 within 1000×1000 becomes 1000×750. A 10000×1 strip would round to 1000×0, and
    // expandedTo raises it to 1000×1.
    const QSize fitted = size.scaled(limits, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return writeTemporaryJpeg(readScaled(reader, fitted), options.quality);
}

QFuture<std::optional<QString>> GalleryImageChooser::pickImage(ImagePickOptions options)
{
    auto *dialog = new QFileDialog(_view, QStringLiteral("Choose a Picture"),
                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                   QStringLiteral("Images (*.jpg *.jpeg *.png *.gif *.bmp)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    auto choosing = openFileDialog(dialog);
    // Decoding and scaling a large photo takes a while: keep it off the UI thread.
    return continueInBackground(choosing, [options](std::optional<QString> picked) -> std::optional<QString> {
        // A cancelled dialog gives no path, so nothing is read.
        if (!picked)
            return std::nullopt;
        return fitImageWithinLimits(*picked, options);
    });
}

void registerFilePickerPlugin(PluginRegistrar &registrar)
{
    registrar.services().setImageChooser(std::make_shared<GalleryImageChooser>(registrar.view()));
}

} // namespace kinlark
