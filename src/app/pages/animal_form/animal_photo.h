#pragma once

#include <QCoroTask>
#include <QFuture>
#include <QString>
#include <QWidget>

#include <optional>

class QPushButton;

namespace kinlark {

class ImageChooser;
class PhotoFrame;
class ScreenOperation;

// The photo of the animal form: the frame (the picture, or the placeholder) and, while a photo is
// set, "Remove Photo". Clicking the frame offers the photo library or the file system; the picked
// file is copied into "animal_images" under the documents folder. The path is the form's to keep:
// the part reports picks and removals and shows what it is given.
class AnimalPhoto : public QWidget
{
    Q_OBJECT

public:
    explicit AnimalPhoto(QWidget *parent = nullptr);

    // Shows the photo at `path` (none: the placeholder and no "Remove Photo").
    void setPhotoPath(const std::optional<QString> &path);

signals:
    // A pick was copied in; `path` is the copy's full path.
    void photoChosen(const QString &path);
    void photoRemoved();

private:
    QCoro::Task<> _showImageSourceDialog();
    QCoro::Task<> _pickImage();
    QCoro::Task<> _pickImageFromFiles();
    // Waits for a picker's answer and, unless cancelled, copies the file in and reports the copy.
    QCoro::Task<> _storePicked(QFuture<std::optional<QString>> picking);
    // The copy's full path, or none after a failure (already reported as "Error saving image: ").
    QCoro::Task<std::optional<QString>> _saveImageToAppStorage(QString sourcePath);
    QCoro::Task<> _loadPhotoPreview(QString path, int generation);

    // The platform's image chooser, looked up when the part is made (again at a pick if missing).
    ImageChooser *_imagePicker = nullptr;
    PhotoFrame *_photoFrame;
    QPushButton *_removePhotoButton;
    ScreenOperation *_galleryPick;
    ScreenOperation *_filesPick;
    // A preview is shown only while its generation is current, so the last path set wins.
    int _previewGeneration = 0;
};

} // namespace kinlark
