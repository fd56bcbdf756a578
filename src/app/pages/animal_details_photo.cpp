// The animal's photo on the animal form.
#include "pages/animal_details.h"

#include "database/database_error.h"
#include "pages/animal_photo_files.h"
#include "pages/image_source_dialog.h"
#include "pages/photo_frame.h"
#include "platform/platform_services.h"
#include "toolkit/brief_message.h"
#include "toolkit/dialogs.h"
#include "toolkit/icons.h"
#include "toolkit/theme.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtMath>

namespace kinlark {

namespace {

// Picked photos are copied into this folder under the documents folder.
const QString photoFolderName = QStringLiteral("animal_images");
const ImagePickOptions galleryLimits{1800, 1800, 85};
// The file selector offers only these extensions.
const QStringList browsableImageTypes{QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpeg"),
                                      QStringLiteral("jpg"), QStringLiteral("png")};

} // namespace

void AnimalDetails::_buildPhotoFrame()
{
    try {
        // Looking up the chooser can throw; _imagePicker is then left unset and _pickImage tries
        // again.
        _imagePicker = &PlatformServices::instance().imageChooser();
    } catch (const std::exception &) {
        // None registered yet: a gallery pick looks it up again and reports its absence.
    }

    _photoFrame = new PhotoFrame(_photoSlot);
    connect(_photoFrame, &PhotoFrame::clicked, this, [this] { _showImageSourceDialog(); });

    _removePhotoButton = new QPushButton(materialIcon(QStringLiteral("delete"), currentTheme().primary),
                                         QStringLiteral("Remove Photo"), _photoSlot);
    _removePhotoButton->setObjectName(QStringLiteral("removePhotoButton"));
    // A text button: no outline unless it has the focus.
    _removePhotoButton->setStyleSheet(QStringLiteral("QPushButton:!focus { border-color: transparent; }"));
    connect(_removePhotoButton, &QPushButton::clicked, this, [this] {
        // The copy stays on disk; the record changes only when the form is saved.
        _photoPath.reset();
        _refreshPhoto();
    });

    _photoSlotLayout->addWidget(_photoFrame, 0, Qt::AlignHCenter);
    _photoSlotLayout->addWidget(_removePhotoButton, 0, Qt::AlignHCenter);
    _refreshPhoto();
}

void AnimalDetails::_refreshPhoto()
{
    // Each refresh bumps the generation, so a preview load that ends after a newer refresh finds a
    // different number and drops its result: a load started at 3, then a removal making 4, is
    // ignored when it returns.
    const int generation = ++_photoGeneration;
    _removePhotoButton->setVisible(_photoPath.has_value());
    if (!_photoPath) {
        _photoFrame->setPhoto({});
        return;
    }
    // The load is not awaited; it finishes on its own and checks the generation itself.
    _loadPhotoPreview(*_photoPath, generation);
}

QCoro::Task<> AnimalDetails::_loadPhotoPreview(QString path, int generation)
{
    // The QPointer tells whether the form was destroyed while the load was awaited; no member is
    // touched after a co_await until it is checked.
    QPointer self(this);
    const qreal pixelRatio = devicePixelRatioF();
    try {
        // The preview is asked for in device pixels, rounded up: a side of 120 at a pixel ratio of
        // 1.5 asks for 180.
        auto loading = loadSquarePreviewInBackground(path, qCeil(PhotoFrame::side * pixelRatio));
        QImage preview = co_await loading;
        if (!self || generation != _photoGeneration)
            co_return;
        // A file that cannot be read shows the placeholder.
        preview.setDevicePixelRatio(pixelRatio);
        _photoFrame->setPhoto(preview);
    } catch (...) {
        // A failure from an outdated load leaves the current photo alone, just like an outdated
        // success.
        if (!self || generation != _photoGeneration)
            co_return;
        _photoFrame->setPhoto({});
    }
}

QCoro::Task<> AnimalDetails::_showImageSourceDialog()
{
    QPointer self(this);
    try {
        // The dialog is tracked by a QPointer because it can be destroyed while it runs; it is
        // deleted later only if it still exists.
        QPointer<ImageSourceDialog> dialog = new ImageSourceDialog(this);
        auto choosing = execAsync(dialog);
        const int choice = co_await choosing;
        if (dialog)
            dialog->deleteLater();
        if (!self)
            co_return;
        // The pick runs on its own; the dialog is gone already.
        if (choice == ImageSourceDialog::Gallery)
            _pickImage();
        else if (choice == ImageSourceDialog::Files)
            _pickImageFromFiles();
    } catch (...) {
        if (!self)
            co_return;
        showBriefMessage(this, QStringLiteral("Error picking image: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<> AnimalDetails::_pickImage()
{
    return _pickAndStoreImage([this] {
        // The chooser is looked up on first use; a throw here reaches _pickAndStoreImage's catch
        // and shows as a brief message.
        if (!_imagePicker)
            _imagePicker = &PlatformServices::instance().imageChooser();
        return _imagePicker->pickImage(galleryLimits);
    });
}

QCoro::Task<> AnimalDetails::_pickImageFromFiles()
{
    return _pickAndStoreImage([] {
        return PlatformServices::instance().fileSelector().openFile(QStringLiteral("Images"), browsableImageTypes);
    });
}

// The flow is pick, then copy into app storage, then take the copy as the photo path and refresh;
// a cancelled pick or a failed copy stops without changing the path.
QCoro::Task<> AnimalDetails::_pickAndStoreImage(std::function<QFuture<std::optional<QString>>()> pick)
{
    QPointer self(this);
    try {
        auto picking = pick();
        const std::optional<QString> picked = co_await picking;
        if (!self || !picked)
            co_return;
        auto saving = _saveImageToAppStorage(*picked);
        // _saveImageToAppStorage reports its own failures and returns none, so no second message
        // shows here.
        const std::optional<QString> copy = co_await saving;
        if (!self || !copy)
            co_return;
        _photoPath = copy;
        _refreshPhoto();
    } catch (...) {
        if (!self)
            co_return;
        showBriefMessage(this, QStringLiteral("Error picking image: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<std::optional<QString>> AnimalDetails::_saveImageToAppStorage(QString sourcePath)
{
    QPointer self(this);
    try {
        // The copy lands in the photo folder under the documents folder, and the copy's path, not
        // the source's, is returned.
        auto folderLookup = PlatformServices::instance().documentsFolder().path();
        const QString documents = co_await folderLookup;
        if (!self)
            co_return std::nullopt;
        auto copying = copyPhotoIntoInBackground(sourcePath, QDir(documents).filePath(photoFolderName));
        const QString copy = co_await copying;
        if (!self)
            co_return std::nullopt;
        co_return copy;
    } catch (...) {
        // The message shows only while the form still exists; none is returned either way.
        if (self)
            showBriefMessage(this, QStringLiteral("Error saving image: ") + errorText(std::current_exception()));
        co_return std::nullopt;
    }
}

} // namespace kinlark
