#pragma once

#include "platform/platform_services.h"

#include <QPointer>
#include <QWidget>

namespace kinlark {

class PluginRegistrar;

// Picks a picture from the user's Pictures folder with the desktop's open-file dialog. A picture
// larger than the limits comes back as a scaled JPEG copy in the temp folder.
class GalleryImageChooser final : public ImageChooser
{
public:
    explicit GalleryImageChooser(QWidget *view = nullptr) : _view(view) {}

    QFuture<std::optional<QString>> pickImage(ImagePickOptions options) override;

private:
    QPointer<QWidget> _view;
};

// The picture at `path` when it fits within options.maxWidth × options.maxHeight; otherwise a
// new JPEG file in the temp folder holding it scaled to fit, proportions kept, at
// options.quality. The picture is turned upright by its EXIF orientation first. Throws when the
// picture cannot be read or the copy cannot be written. The copy is deleted by
// discardScaledPicture once it has been copied; JPEG data that ends early is handed on unscaled.
QString fitImageWithinLimits(const QString &path, const ImagePickOptions &options);

// The file picker plug-in: registers a GalleryImageChooser.
void registerFilePickerPlugin(PluginRegistrar &registrar);

} // namespace kinlark
