/*
 * Qt Test cases for the photo part of the animal form: the photo frame, the remove button, the
 * image source dialog with a gallery and a files entry, and the copy of a picked picture into
 * animal_images under the documents path. FakePlatform's image chooser and file selector answer
 * each pick with a path, an error or nothing, or hold the answer until released. Tests pick
 * through the dialog, then check the copies in the photo folder, the frame, the window's messages
 * and, after a save, the stored photoPath. Helpers that read the form give null or false once it
 * is gone, so polls survive the form closing.
 */
#include "support/register_fixture.h"

#include "pages/animal_form/image_source_dialog.h"
#include "pages/animal_form/photo_frame.h"
#include "platform/plugins/gallery_image_chooser.h"
#include "platform/standard_documents_folder.h"
#include "support/fake_platform.h"
#include "support/photo_files.h"

#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QThreadPool>
#include <QToolButton>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// Which of the source dialog's two entries a pick goes through.
enum class Source { Gallery, Files };

} // namespace

// Registered so Source can be a QTest data column.
Q_DECLARE_METATYPE(Source)

class TestAnimalPhoto : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pickCopiesIntoThePhotoFolder_data();
    void pickCopiesIntoThePhotoFolder();
    void twoPicksInARowKeepBothCopies();
    void cancelKeepsTheCopyAndTheRecord();
    void removePhotoThenSaveStoresNullAndKeepsTheFile();
    void failedPicksLeaveThePhoto_data();
    void failedPicksLeaveThePhoto();
    void sourceDialogClosedWithoutChoicePicksNothing();
    void frameOpensTheDialogFromTheKeyboard();
    void largeGalleryPictureIsStoredScaledDown();
    void photoIsShownUpright();
    void unreadablePhotoShowsThePlaceholder();
    void closingTheFormDuringAPickCopiesNothing();
    void scaledGalleryPictureIsRemovedOnEveryPath_data();
    void scaledGalleryPictureIsRemovedOnEveryPath();

private:
    void openForm(std::optional<Animal> animal = std::nullopt);
    // Stores "Bella" with the given photo path, null by default, and returns the record as read
    // back.
    Animal storeAnimal(const Value &photoPath = {});
    // Reads photoPath straight from the database, independent of the form.
    Value storedPhotoPath(Id id);
    // Null once the form has closed.
    PhotoFrame *frame() const { return _opened->form ? _opened->form->findChild<PhotoFrame *>() : nullptr; }
    QPushButton *removeButton() const
    {
        return _opened->form ? _opened->form->findChild<QPushButton *>(QStringLiteral("removePhotoButton")) : nullptr;
    }
    // For waiting on the frame and the button: each is looked up once, and absent counts as not yet.
    bool framedPhoto() const
    {
        const PhotoFrame *shown = frame();
        return shown && shown->showsPhoto();
    }
    bool framedPlaceholder() const
    {
        const PhotoFrame *shown = frame();
        return shown && !shown->showsPhoto();
    }
    bool framedPhotoOtherThan(qint64 cacheKey) const
    {
        const PhotoFrame *shown = frame();
        return shown && shown->photo().cacheKey() != cacheKey;
    }
    bool removeButtonShown() const
    {
        const QPushButton *button = removeButton();
        return button && button->isVisible();
    }
    bool sourceDialogOpen() const { return _opened->form && _opened->form->findChild<ImageSourceDialog *>(); }
    ImageSourceDialog *openSourceDialog();
    void pick(Source source, const QString &answer);
    void clickFormButton(const QString &text);
    QStringList copies() const;
    // animal_images inside the test environment's documents path.
    QString photoFolder() const { return QDir(_env->documentsPath()).filePath(QStringLiteral("animal_images")); }
    QString writePicture(const QString &name);
    // The photo-library chooser's scaled pictures in the temp folder.
    static QStringList scaledPictures();

    // _pictures is a temporary folder holding the source pictures, removed with it in cleanup.
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<FakePlatform> _platform;
    std::unique_ptr<QTemporaryDir> _pictures;
    std::unique_ptr<OpenedForm> _opened;
};

void TestAnimalPhoto::init()
{
    _env = std::make_unique<TestEnvironment>();
    _platform = std::make_unique<FakePlatform>();
    _pictures = std::make_unique<QTemporaryDir>();
}

void TestAnimalPhoto::cleanup()
{
    // The form goes first and the environment last, since the form was built from the
    // environment's services.
    _opened.reset();
    _platform.reset();
    _pictures.reset();
    _env.reset();
}

void TestAnimalPhoto::openForm(std::optional<Animal> animal)
{
    _opened = std::make_unique<OpenedForm>(_env->services(), std::move(animal));
    QVERIFY(_opened->loaded());
}

Animal TestAnimalPhoto::storeAnimal(const Value &photoPath)
{
    // The stored date lets a save pass the date check without a date being picked.
    const Id id = insertAnimalRow(*_env, QStringLiteral("Bella"), QStringLiteral("f"),
                                  QStringLiteral("2021-04-09T00:00:00.000"), photoPath);
    return _env->storedAnimal(id);
}

Value TestAnimalPhoto::storedPhotoPath(Id id)
{
    // at(0) expects the animal's row to exist.
    return _env->query(QStringLiteral("SELECT photoPath FROM Animals WHERE id = ?"), {id}).at(0).value(u"photoPath");
}

ImageSourceDialog *TestAnimalPhoto::openSourceDialog()
{
    // A click on the photo frame opens the source dialog.
    QTest::mouseClick(frame(), Qt::LeftButton);
    ImageSourceDialog *dialog = nullptr;
    // The check sits in a void lambda because QTRY_VERIFY returns with no value on failure, which
    // a function returning a pointer cannot do; on a timeout the failure is recorded and the
    // caller gets whatever dialog then holds.
    [&] {
        QTRY_VERIFY(_opened->form && (dialog = _opened->form->findChild<ImageSourceDialog *>()) && dialog->isVisible());
    }();
    return dialog;
}

void TestAnimalPhoto::pick(Source source, const QString &answer)
{
    // Both fakes get the same answer, so either entry finds it.
    _platform->imageChooser->answerPath(answer);
    _platform->fileSelector->answerPath(answer);
    ImageSourceDialog *dialog = openSourceDialog();
    QVERIFY(dialog);
    const char *entry = source == Source::Gallery ? "galleryEntry" : "filesEntry";
    // Entries are found by the object names "galleryEntry" and "filesEntry".
    QTest::mouseClick(dialog->findChild<QToolButton *>(QString::fromLatin1(entry)), Qt::LeftButton);
}

void TestAnimalPhoto::clickFormButton(const QString &text)
{
    for (auto *button : _opened->form->findChildren<QPushButton *>())
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    // QFAIL ends the calling test function when no push button carries the text.
    QFAIL(qPrintable(QStringLiteral("no button ") + text));
}

QStringList TestAnimalPhoto::copies() const
{
    QStringList paths;
    // Sorted by name and given as full paths inside the photo folder.
    for (const QString &name : QDir(photoFolder()).entryList(QDir::Files, QDir::Name))
        paths << QDir(photoFolder()).filePath(name);
    return paths;
}

QStringList TestAnimalPhoto::scaledPictures()
{
    // File names only, for comparing the temp folder before and after a pick.
    return QDir::temp().entryList({QStringLiteral("kinlark_picture_*.jpg")}, QDir::Files);
}

QString TestAnimalPhoto::writePicture(const QString &name)
{
    const QString path = _pictures->filePath(name);
    // Always PNG data, 64 by 48, whatever extension name has: "Bella.JPG" holds a PNG.
    if (!twoColourImage(64, 48).save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestAnimalPhoto::pickCopiesIntoThePhotoFolder_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("extension");

    // The copy keeps the source's extension as written, upper case included.
    QTest::newRow("gallery, upper-case extension") << Source::Gallery << "Bella.JPG"
                                                   << ".JPG";
    QTest::newRow("files, upper-case extension") << Source::Files << "Bella.JPG"
                                                 << ".JPG";
    // A name without a dot gives a copy without an extension.
    QTest::newRow("files, no extension") << Source::Files << "IMG_0001"
                                         << "";
    // Only the text after the last dot counts: "bella.2021.06.png" gives ".png".
    QTest::newRow("gallery, several dots") << Source::Gallery << "bella.2021.06.png"
                                           << ".png";
}

void TestAnimalPhoto::pickCopiesIntoThePhotoFolder()
{
    QFETCH(Source, source);
    QFETCH(QString, sourceName);
    QFETCH(QString, extension);
    const Animal animal = storeAnimal();
    openForm(animal);
    QVERIFY(!frame()->showsPhoto());
    QVERIFY(!removeButton()->isVisible());

    const QString picture = writePicture(sourceName);
    pick(source, picture);
    QTRY_COMPARE(copies().size(), 1);
    QTRY_VERIFY(framedPhoto());
    QVERIFY(removeButton()->isVisible());
    QCOMPARE(removeButton()->text(), QStringLiteral("Remove Photo"));

    const QString copy = copies().at(0);
    // A copy's name is 13 digits, an underscore, 16 digits, then the extension.
    const QString namePattern = QStringLiteral("^\\d{13}_\\d{16}") + QRegularExpression::escape(extension) + u'$';
    QVERIFY2(QRegularExpression(namePattern).match(QFileInfo(copy).fileName()).hasMatch(), qPrintable(copy));
    // Picking copies the picture and leaves the source file in place.
    QVERIFY(QFile::exists(picture));
    if (source == Source::Gallery) {
        QCOMPARE(_platform->imageChooser->requests.size(), 1);
        const ImagePickOptions options = _platform->imageChooser->requests.at(0);
        // Gallery requests carry a 1800 by 1800 limit and quality 85.
        QCOMPARE(options.maxWidth, 1800);
        QCOMPARE(options.maxHeight, 1800);
        QCOMPARE(options.quality, 85);
        QCOMPARE(_platform->fileSelector->requests.size(), 0);
    } else {
        QCOMPARE(_platform->fileSelector->requests.size(), 1);
        // The file selector is limited to these five extensions, in this order.
        QCOMPARE(_platform->fileSelector->requests.at(0).extensions, QStringList({"bmp", "gif", "jpeg", "jpg", "png"}));
        QCOMPARE(_platform->imageChooser->requests.size(), 0);
    }

    // Saving stores the copy's full path.
    clickFormButton(QStringLiteral("Save Animal"));
    QTRY_VERIFY(_opened->closed);
    QCOMPARE(storedPhotoPath(*animal.id), Value(copy));
}

void TestAnimalPhoto::twoPicksInARowKeepBothCopies()
{
    const Animal animal = storeAnimal();
    openForm(animal);
    const QString picture = writePicture(QStringLiteral("rex.png"));
    pick(Source::Files, picture);
    QTRY_COMPARE(copies().size(), 1);
    const QString first = copies().at(0);
    QTRY_VERIFY(removeButtonShown());
    QTRY_VERIFY(framedPhoto());
    // The cache key tells the first shown image apart from the next one.
    const qint64 firstShown = frame()->photo().cacheKey();

    pick(Source::Gallery, picture);
    QTRY_COMPARE(copies().size(), 2);
    // The second pick adds a copy and keeps the first.
    QVERIFY(copies().contains(first));
    // The frame shows a picture only once the form holds its copy's path.
    QTRY_VERIFY(framedPhotoOtherThan(firstShown));
    clickFormButton(QStringLiteral("Save Animal"));
    QTRY_VERIFY(_opened->closed);
    QStringList both = copies();
    // With the first copy removed from the list, the one left is the second, and that is what gets
    // stored.
    both.removeOne(first);
    QCOMPARE(storedPhotoPath(*animal.id), Value(both.at(0)));
}

void TestAnimalPhoto::cancelKeepsTheCopyAndTheRecord()
{
    const QString old = writePicture(QStringLiteral("old.png"));
    const Animal animal = storeAnimal(old);
    openForm(animal);
    pick(Source::Files, writePicture(QStringLiteral("new.png")));
    QTRY_COMPARE(copies().size(), 1);

    clickFormButton(QStringLiteral("Cancel"));
    QTRY_VERIFY(_opened->closed);
    QCOMPARE(storedPhotoPath(*animal.id), Value(old));
    // Cancel neither restores nor removes the copy already made; the record keeps the old path.
    QCOMPARE(copies().size(), 1);

    // A new animal that is never saved leaves its copy too, with no record pointing to it.
    openForm();
    pick(Source::Gallery, writePicture(QStringLiteral("newborn.png")));
    QTRY_COMPARE(copies().size(), 2);
    clickFormButton(QStringLiteral("Cancel"));
    QTRY_VERIFY(_opened->closed);
    // Only the first animal's row exists; the never-saved animal left no record.
    QCOMPARE(_env->query(QStringLiteral("SELECT id FROM Animals")).size(), size_t(1));
    QCOMPARE(copies().size(), 2);
}

void TestAnimalPhoto::removePhotoThenSaveStoresNullAndKeepsTheFile()
{
    const QString photo = writePicture(QStringLiteral("bella.png"));
    const Animal animal = storeAnimal(photo);
    openForm(animal);
    QTRY_VERIFY(framedPhoto());
    QVERIFY(removeButton()->isVisible());

    QTest::mouseClick(removeButton(), Qt::LeftButton);
    // Removing takes effect at once, with no polling, but only on the form.
    QVERIFY(!removeButton()->isVisible());
    QVERIFY(!frame()->showsPhoto());
    QCOMPARE(storedPhotoPath(*animal.id), Value(photo)); // only a save changes the record

    clickFormButton(QStringLiteral("Save Animal"));
    QTRY_VERIFY(_opened->closed);
    QCOMPARE(storedPhotoPath(*animal.id), Value());
    // The photo file stays on disk after its path is cleared.
    QVERIFY(QFile::exists(photo));
}

void TestAnimalPhoto::failedPicksLeaveThePhoto_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<QString>("answer"); // a file under the pictures folder; "!text" fails with text; "" cancels
    QTest::addColumn<bool>("blockPhotoFolder");
    QTest::addColumn<QString>("message");

    // Copy failures start with "Error saving image: ", chooser failures with "Error picking image:
    // ".
    QTest::newRow("missing file") << Source::Files << "gone.png" << false << "Error saving image: Cannot read ";
    QTest::newRow("not an image") << Source::Files << "notes.png" << false << "Error saving image: ";
    QTest::newRow("a folder") << Source::Gallery << "folder.png" << false << "Error saving image: ";
    QTest::newRow("truncated JPEG from the files") << Source::Files << "cut.jpg" << false << "Error saving image: ";
    QTest::newRow("truncated JPEG from the gallery") << Source::Gallery << "cut.jpg" << false << "Error saving image: ";
    QTest::newRow("photo folder cannot be made") << Source::Files << "rex.png" << true << "Error saving image: ";
    QTest::newRow("gallery fails") << Source::Gallery << "!Photos access denied" << false
                                   << "Error picking image: Photos access denied";
    QTest::newRow("file dialog fails") << Source::Files << "!portal not running" << false
                                       << "Error picking image: portal not running";
    // A cancelled pick shows no message at all.
    QTest::newRow("cancelled") << Source::Gallery << "" << false << "";
}

void TestAnimalPhoto::failedPicksLeaveThePhoto()
{
    QFETCH(Source, source);
    QFETCH(QString, answer);
    QFETCH(bool, blockPhotoFolder);
    QFETCH(QString, message);

    const QString photo = writePicture(QStringLiteral("bella.png"));
    writePicture(QStringLiteral("rex.png"));
    // A folder named "folder.png", for a pick that answers with a directory.
    QDir(_pictures->path()).mkdir(QStringLiteral("folder.png"));
    QFile notes(_pictures->filePath(QStringLiteral("notes.png")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    QVERIFY(writeTruncatedJpeg(_pictures->filePath(QStringLiteral("cut.jpg")), QSize(64, 48)));
    // A plain file at the photo folder's path keeps the folder from being made; blocker closes at
    // the end of the block.
    if (blockPhotoFolder) {
        QFile blocker(photoFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const Animal animal = storeAnimal(photo);
    openForm(animal);
    QTRY_VERIFY(framedPhoto());

    // The operation watched depends on the entry: "pickImage" for the gallery,
    // "pickImageFromFiles" for files.
    const OperationWatch picks(
        _opened->form, source == Source::Gallery ? QStringLiteral("pickImage") : QStringLiteral("pickImageFromFiles"));
    if (answer.startsWith(u'!')) {
        _platform->imageChooser->answerError(answer.mid(1));
        _platform->fileSelector->answerError(answer.mid(1));
        ImageSourceDialog *dialog = openSourceDialog();
        QTest::mouseClick(dialog->findChild<QToolButton *>(source == Source::Gallery ? "galleryEntry" : "filesEntry"),
                          Qt::LeftButton);
    } else if (answer.isEmpty()) {
        _platform->imageChooser->answerNone();
        _platform->fileSelector->answerNone();
        ImageSourceDialog *dialog = openSourceDialog();
        QTest::mouseClick(dialog->findChild<QToolButton *>(source == Source::Gallery ? "galleryEntry" : "filesEntry"),
                          Qt::LeftButton);
    } else {
        pick(source, _pictures->filePath(answer));
    }
    // Waits for the pick's operation to end, so the checks below see its final state.
    QVERIFY(picks.waitFor());

    if (message.isEmpty()) {
        QCOMPARE(_opened->window.messages->count(), 0);
    } else {
        QCOMPARE(_opened->window.messages->count(), 1);
        const QString shown = _opened->window.messageTexts().at(0);
        // "Error saving image: " is 20 characters; each message must be longer, so a detail
        // follows the prefix.
        QVERIFY2(shown.startsWith(message) && shown.size() > QStringLiteral("Error saving image: ").size(),
                 qPrintable(shown));
    }
    // A failed or cancelled pick keeps the old photo and leaves no copy behind.
    QVERIFY(frame()->showsPhoto());
    QVERIFY(removeButton()->isVisible());
    QVERIFY(copies().isEmpty());

    clickFormButton(QStringLiteral("Save Animal"));
    QTRY_VERIFY(_opened->closed);
    // The original path is still what gets saved.
    QCOMPARE(storedPhotoPath(*animal.id), Value(photo));
}

void TestAnimalPhoto::sourceDialogClosedWithoutChoicePicksNothing()
{
    openForm(storeAnimal());
    ImageSourceDialog *dialog = openSourceDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose Image Source"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("imageSourceTitle"))->text(),
             QStringLiteral("Choose Image Source"));
    const auto entries = dialog->findChildren<QToolButton *>();
    // Exactly two entries, gallery first and files second, and no push button such as a Cancel.
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0)->text(), QStringLiteral("Choose from Gallery"));
    QCOMPARE(entries.at(1)->text(), QStringLiteral("Browse Files"));
    QVERIFY(dialog->findChildren<QPushButton *>().isEmpty());

    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(_opened->form && !sourceDialogOpen());
    QVERIFY(!_opened->closed); // Escape closes the dialog, not the form under it
    // Neither chooser was asked for anything.
    QCOMPARE(_platform->imageChooser->requests.size(), 0);
    QCOMPARE(_platform->fileSelector->requests.size(), 0);
    QVERIFY(!frame()->showsPhoto());
}

void TestAnimalPhoto::frameOpensTheDialogFromTheKeyboard()
{
    openForm(storeAnimal());
    // Space opens the dialog from the focused frame, and Return does below after Escape closed it.
    frame()->setFocus();
    QTest::keyClick(frame(), Qt::Key_Space);
    QTRY_VERIFY(sourceDialogOpen());
    QTest::keyClick(_opened->form->findChild<ImageSourceDialog *>(), Qt::Key_Escape);
    QTRY_VERIFY(_opened->form && !sourceDialogOpen());

    QTest::keyClick(frame(), Qt::Key_Return);
    QTRY_VERIFY(sourceDialogOpen());
}

void TestAnimalPhoto::largeGalleryPictureIsStoredScaledDown()
{
    // The desktop's photo-library chooser, with its open-file dialog answered by the test.
    PlatformServices::instance().setImageChooser(std::make_shared<GalleryImageChooser>());
    const QString camera = _pictures->filePath(QStringLiteral("DSC_0042.JPG"));
    // 6000 by 4000 at JPEG quality 60; clearing large frees its 72,000,000 bytes of pixel data
    // before the pick.
    QImage large(6000, 4000, QImage::Format_RGB888);
    large.fill(Qt::darkGreen);
    QVERIFY(large.save(camera, "JPEG", 60));
    large = QImage();

    // Scaled pictures already in the temp folder, to tell the ones this pick makes.
    const QStringList scaledBefore = scaledPictures();
    const Animal animal = storeAnimal();
    openForm(animal);
    ImageSourceDialog *source = openSourceDialog();
    QTest::mouseClick(source->findChild<QToolButton *>(QStringLiteral("galleryEntry")), Qt::LeftButton);
    QFileDialog *files = nullptr;
    // The chooser shows a modal QFileDialog, polled for as the active modal widget.
    QTRY_VERIFY((files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())));
    // Typed into the dialog's file name box, as a user may do.
    auto *fileName = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(fileName);
    fileName->setText(camera);
    QCOMPARE(files->selectedFiles(), QStringList{camera});
    // accept is invoked as a slot, as the dialog's OK would.
    QMetaObject::invokeMethod(files, "accept");

    QTRY_COMPARE(copies().size(), 1);
    QTRY_VERIFY(framedPhoto());
    const QString copy = copies().at(0);
    QImageReader stored(copy);
    // The stored copy is JPEG whatever the source was.
    QCOMPARE(stored.format(), QByteArray("jpeg"));
    // 6000 by 4000 fitted inside 1800 by 1800 keeps 3:2, giving 1800 by 1200.
    QCOMPARE(stored.size(), QSize(1800, 1200));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+_\\d+\\.jpg$"), QRegularExpression::CaseInsensitiveOption)
                .match(QFileInfo(copy).fileName())
                .hasMatch());
    // The camera original stays in place.
    QVERIFY(QFile::exists(camera));
    // The scaled picture the chooser wrote to the temp folder is gone once copied.
    QTRY_COMPARE(scaledPictures(), scaledBefore);
}

void TestAnimalPhoto::photoIsShownUpright()
{
    // A phone photo stored sideways, with the EXIF orientation "turned 90° clockwise": the red
    // left half of the stored picture is the top of the upright one.
    const QString phonePhoto = _pictures->filePath(QStringLiteral("IMG_2041.JPG"));
    QVERIFY(writeJpegWithOrientation(phonePhoto, twoColourImage(600, 400), 6));
    openForm(storeAnimal());
    pick(Source::Gallery, phonePhoto);
    QTRY_VERIFY(framedPhoto());

    const QImage shown = frame()->photo();
    // Sampled on the middle column at a fifth and four fifths of the height: red on top, blue
    // below.
    QVERIFY(looksLike(shown.pixelColor(shown.width() / 2, shown.height() / 5), Qt::red));
    QVERIFY(looksLike(shown.pixelColor(shown.width() / 2, shown.height() * 4 / 5), Qt::blue));
}

void TestAnimalPhoto::unreadablePhotoShowsThePlaceholder()
{
    // A path to a file that does not exist.
    const Animal animal = storeAnimal(QStringLiteral("/nowhere/deleted.png"));
    openForm(animal);
    // The button shows because a path is stored, even though the frame cannot show the picture.
    QVERIFY(removeButton()->isVisible());
    QTRY_VERIFY(framedPlaceholder());
}

void TestAnimalPhoto::closingTheFormDuringAPickCopiesNothing()
{
    openForm(storeAnimal());
    // While holding, the file selector keeps its answer back until releaseHeld.
    _platform->fileSelector->setHolding(true);
    pick(Source::Files, writePicture(QStringLiteral("rex.png")));
    // One request is waiting, so the pick has started before the form closes.
    QTRY_COMPARE(_platform->fileSelector->heldCount(), 1);

    clickFormButton(QStringLiteral("Cancel"));
    QTRY_VERIFY(_opened->closed);
    // The form object itself is gone, not just closed, before the answer arrives.
    QTRY_VERIFY(!_opened->form);
    _platform->fileSelector->releaseHeld();
    // The pick's answer reaches the closed form's operation, which must stop there; a copy it
    // started would be finished once the pool is done.
    deliverArrivedAnswers();
    QThreadPool::globalInstance()->waitForDone();
    // No copy and no message come from a form that is gone.
    QVERIFY(copies().isEmpty());
    QCOMPARE(_opened->window.messages->count(), 0);
}

void TestAnimalPhoto::scaledGalleryPictureIsRemovedOnEveryPath_data()
{
    QTest::addColumn<QString>("path");
    // The chooser's answer is held until after the form is gone.
    QTest::newRow("form closed while the picture is scaled") << "closed";
    // The documents folder path points at a plain file.
    QTest::newRow("documents folder cannot be found") << "no documents";
}

// The scaled picture the photo-library chooser writes to the temp folder goes, also when the form
// closes before the chooser answers or when there is no documents folder to copy it into.
void TestAnimalPhoto::scaledGalleryPictureIsRemovedOnEveryPath()
{
    QFETCH(QString, path);
    const QString camera = _pictures->filePath(QStringLiteral("DSC_0043.JPG"));
    QVERIFY(twoColourImage(2400, 1600).save(camera, "JPEG", 60));
    // The file the fake chooser returns in place of the real chooser's output; with default
    // options it must be a new file, not camera.
    const QString scaled = fitImageWithinLimits(camera, ImagePickOptions{});
    QVERIFY(scaled != camera);
    QVERIFY(QFile::exists(scaled));
    openForm(storeAnimal());

    if (path == QLatin1String("closed")) {
        _platform->imageChooser->setHolding(true);
        pick(Source::Gallery, scaled);
        QTRY_COMPARE(_platform->imageChooser->heldCount(), 1);
        clickFormButton(QStringLiteral("Cancel"));
        QTRY_VERIFY(_opened->closed);
        QTRY_VERIFY(!_opened->form);
        _platform->imageChooser->releaseHeld();
    } else {
        const QString notAFolder = _pictures->filePath(QStringLiteral("Documents"));
        QFile blocker(notAFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The documents folder is set to a plain file, so the photo folder cannot be made inside
        // it.
        PlatformServices::instance().setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(notAFolder));
        pick(Source::Gallery, scaled);
        QTRY_COMPARE(_opened->window.messageTexts().size(), 1);
        // The message names the folder and the system's "Not a directory" reason.
        QCOMPARE(_opened->window.messageTexts().front(),
                 QStringLiteral("Error saving image: the documents folder \"%1\" cannot be created: Not a directory")
                     .arg(notAFolder));
    }
    // On both paths the scaled file is deleted, while the camera original stays and nothing
    // reaches the photo folder.
    QTRY_VERIFY(!QFile::exists(scaled));
    QVERIFY(QFile::exists(camera));
    QVERIFY(copies().isEmpty());
}

// QTEST_MAIN supplies main(), and the .moc include is needed because the Q_OBJECT class lives in
// this .cpp file.
QTEST_MAIN(TestAnimalPhoto)
#include "test_animal_photo.moc"
