#include "pages/animal_form/animal_photo.h"

#include "chart/pedigree_chart.h"
#include "images/animal_photo_files.h"
#include "images/photo_thumbnails.h"
#include "images/scaled_pictures.h"
#include "pages/animal_form/image_source_dialog.h"
#include "pages/animal_form/photo_frame.h"
#include "platform/platform_services.h"
#include "services/documents_layout.h"
#include "toolkit/dialogs.h"
#include "toolkit/icons.h"
#include "toolkit/screen_operation.h"
#include "toolkit/theme.h"

#include <QCoroFuture>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QtMath>

namespace kinlark {

namespace {

const ImagePickOptions galleryLimits{1800, 1800, 85};
const QStringList browsableImageTypes{QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpeg"),
                                      QStringLiteral("jpg"), QStringLiteral("png")};
const QString pickFailure = QStringLiteral("Error picking image: ");

} // namespace

AnimalPhoto::AnimalPhoto(QWidget *parent)
    : QWidget(parent),
      _photoFrame(new PhotoFrame(this)),
      _removePhotoButton(new QPushButton(materialIcon(QStringLiteral("delete"), currentTheme().primary),
                                         QStringLiteral("Remove Photo"), this)),
      _galleryPick(new ScreenOperation(this, pickFailure, [this] { return _pickImage(); })),
      _filesPick(new ScreenOperation(this, pickFailure, [this] { return _pickImageFromFiles(); }))
{
    setObjectName(QStringLiteral("photoSlot"));
    _galleryPick->setObjectName(QStringLiteral("pickImage"));
    _filesPick->setObjectName(QStringLiteral("pickImageFromFiles"));
    try {
        _imagePicker = &PlatformServices::instance().imageChooser();
    } catch (const std::exception &) {
        // None registered yet: a gallery pick looks it up again and reports its absence.
    }
    connect(_photoFrame, &PhotoFrame::clicked, this, [this] { _showImageSourceDialog(); });

    _removePhotoButton->setObjectName(QStringLiteral("removePhotoButton"));
    // A text button: no outline unless it has the focus.
    _removePhotoButton->setStyleSheet(QStringLiteral("QPushButton:!focus { border-color: transparent; }"));
    connect(_removePhotoButton, &QPushButton::clicked, this, [this] {
        // The copy stays on disk; the record changes only when the form is saved.
        setPhotoPath(std::nullopt);
        emit photoRemoved();
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_photoFrame, 0, Qt::AlignHCenter);
    column->addWidget(_removePhotoButton, 0, Qt::AlignHCenter);
    setPhotoPath(std::nullopt);
}

void AnimalPhoto::setPhotoPath(const std::optional<QString> &path)
{
    const int generation = ++_previewGeneration;
    _removePhotoButton->setVisible(path.has_value());
    if (!path) {
        _photoFrame->setPhoto({});
        return;
    }
    _loadPhotoPreview(*path, generation);
}

QCoro::Task<> AnimalPhoto::_loadPhotoPreview(QString path, int generation)
{
    QPointer self(this);
    const qreal pixelRatio = devicePixelRatioF();
    QImage preview;
    try {
        auto loading = loadSquarePreviewInBackground(path, qCeil(PhotoFrame::side * pixelRatio));
        preview = co_await loading;
    } catch (...) {
        // A file that cannot be read shows the placeholder.
    }
    if (!self || generation != _previewGeneration)
        co_return;
    preview.setDevicePixelRatio(pixelRatio);
    _photoFrame->setPhoto(preview);
}

QCoro::Task<> AnimalPhoto::_showImageSourceDialog()
{
    QPointer self(this);
    QPointer<ImageSourceDialog> dialog = new ImageSourceDialog(this);
    auto choosing = execAsync(dialog);
    const int choice = co_await choosing;
    if (dialog)
        dialog->deleteLater();
    if (!self)
        co_return;
    // The pick runs on its own; the dialog is gone already.
    if (choice == ImageSourceDialog::Gallery)
        _galleryPick->start();
    else if (choice == ImageSourceDialog::Files)
        _filesPick->start();
}

QCoro::Task<> AnimalPhoto::_pickImage()
{
    if (!_imagePicker)
        _imagePicker = &PlatformServices::instance().imageChooser();
    return _storePicked(_imagePicker->pickImage(galleryLimits));
}

QCoro::Task<> AnimalPhoto::_pickImageFromFiles()
{
    return _storePicked(
        PlatformServices::instance().fileSelector().openFile(QStringLiteral("Images"), browsableImageTypes));
}

QCoro::Task<> AnimalPhoto::_storePicked(QFuture<std::optional<QString>> picking)
{
    QPointer self(this);
    const std::optional<QString> picked = co_await picking;
    if (!picked)
        co_return;
    // A scaled copy the gallery chooser made for this pick is not needed after it, whatever
    // happens: the form closed while the picture was scaled, the documents folder is missing, the
    // copy failed or succeeded. A picked original is never touched.
    const auto discard = qScopeGuard([path = *picked] { discardScaledPicture(path); });
    if (!self)
        co_return;
    auto saving = _saveImageToAppStorage(*picked);
    const std::optional<QString> copy = co_await saving;
    if (!self || !copy)
        co_return;
    setPhotoPath(copy);
    emit photoChosen(*copy);
}

QCoro::Task<std::optional<QString>> AnimalPhoto::_saveImageToAppStorage(QString sourcePath)
{
    QPointer self(this);
    try {
        auto folderLookup = PlatformServices::instance().documentsFolder().path();
        const QString documents = co_await folderLookup;
        if (!self)
            co_return std::nullopt;
        auto copying = copyPhotoIntoInBackground(sourcePath, documents_layout::photoFolder(documents));
        const QString copy = co_await copying;
        // The chart and the list print and show the copy from its thumbnail: made now, in the
        // background, the first chart need not decode the photo.
        PhotoThumbnails().coveringInBackground(copy, pedigreePhotoPixels());
        if (!self)
            co_return std::nullopt;
        co_return copy;
    } catch (...) {
        if (self)
            reportFailure(this, QStringLiteral("Error saving image: "), std::current_exception());
        co_return std::nullopt;
    }
}

} // namespace kinlark
