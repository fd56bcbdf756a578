/*
 * Tests the photo helpers: choosing the extension of a picked photo, copying it under a name built
 * from clock readings, refusing sources that are not usable images, and making upright square
 * previews. copyPhotoInto returns the new path or throws a PhotoFileError whose text carries the
 * reason. Failed copies must leave no file in the target folder. loadSquarePreview and
 * ThumbnailCache::makeThumbnail must both honour the JPEG orientation tag and crop to the centred
 * square. Each test function and data row starts in a fresh temporary directory made by init.
 */
#include "images/animal_photo_files.h"
#include "images/thumbnail_cache.h"
#include "platform/plugins/gallery_image_chooser.h"
#include "support/file_events.h"
#include "support/file_size_limit.h"
#include "support/photo_files.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace kinlark;
using namespace kinlark::testing;

class TestAnimalPhotoFiles : public QObject
{
    Q_OBJECT

private slots:
    // Replaces the previous row's directory, which removes it, so there is no cleanup slot.
    void init();

    void extensionComesFromTheLastDot_data();
    void extensionComesFromTheLastDot();
    void copyIsNamedFromTwoClockReadings();
    void copiesInARowNeverShareAName();
    void copyCreatesTheFolderWithItsParents();
    void unusableSourcesAreRefused_data();
    void unusableSourcesAreRefused();
    void folderThatCannotBeCreatedIsReported();
    void failedWriteGivesTheSystemsReason();
    void photoWithDataAfterItsPictureIsAccepted();
    void previewIsUprightCentredSquare_data();
    void previewIsUprightCentredSquare();
    void previewOfUnreadableFileIsNull();
    void previewComesFromTheCurrentThumbnail();

private:
    QString writeImage(const QString &name, const QSize &size = QSize(40, 30));

    std::unique_ptr<QTemporaryDir> _dir;
};

void TestAnimalPhotoFiles::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
}

QString TestAnimalPhotoFiles::writeImage(const QString &name, const QSize &size)
{
    // Fails the whole run rather than one test, since every caller depends on the image existing.
    const QString path = _dir->filePath(name);
    // Saved by format name, so that any file name (no extension, several dots) holds a real PNG.
    if (!twoColourImage(size.width(), size.height()).save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestAnimalPhotoFiles::extensionComesFromTheLastDot_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("extension");

    // The extension keeps its dot and its case exactly as in the file name. An empty string means
    // there is none.
    QTest::newRow("upper case kept") << "/photos/Bella.JPG"
                                     << ".JPG";
    QTest::newRow("lower case") << "/photos/rex.png"
                                << ".png";
    QTest::newRow("mixed case") << "/photos/rex.JpEg"
                                << ".JpEg";
    QTest::newRow("several dots") << "/photos/rex.2021.06.best.gif"
                                  << ".gif";
    QTest::newRow("no dot") << "/photos/IMG_0001"
                            << "";
    // A name whose only dot is the leading one counts as having no extension. A trailing dot gives
    // just ".".
    QTest::newRow("only a leading dot") << "/photos/.portrait"
                                        << "";
    QTest::newRow("leading dot and extension") << "/photos/.portrait.png"
                                               << ".png";
    // Only the file name is looked at, so a dot in a folder name does not count.
    QTest::newRow("dot only in the folder") << "/photos/2021.06/portrait"
                                            << "";
    QTest::newRow("trailing dot") << "/photos/portrait."
                                  << ".";
    QTest::newRow("unicode name") << u"/photos/Müsli größe.Png"_qs << ".Png";
}

void TestAnimalPhotoFiles::extensionComesFromTheLastDot()
{
    QFETCH(QString, source);
    QFETCH(QString, extension);
    QCOMPARE(photoExtension(source), extension);
}

void TestAnimalPhotoFiles::copyIsNamedFromTwoClockReadings()
{
    const QString source = writeImage(QStringLiteral("Bella.JPG"));
    const QString folder = _dir->filePath(QStringLiteral("animal_images"));
    // The name's first number must lie between these two readings. For example, before = 1000 and
    // after = 1002 allow 1000, 1001 or 1002.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString copy = copyPhotoInto(source, folder);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    QCOMPARE(QFileInfo(copy).absolutePath(), QFileInfo(folder).absoluteFilePath());
    const auto match = QRegularExpression(QStringLiteral("^(\\d+)_(\\d+)\\.JPG$")).match(QFileInfo(copy).fileName());
    QVERIFY2(match.hasMatch(), qPrintable(copy));
    const qint64 milliseconds = match.captured(1).toLongLong();
    const qint64 microseconds = match.captured(2).toLongLong();
    QVERIFY(milliseconds >= before && milliseconds <= after);
    // The microseconds come from a later reading of the same clock.
    QVERIFY(microseconds >= milliseconds * 1000);
    // Dividing the microseconds by 1000 brings them back to milliseconds, which must not pass the
    // later reading either.
    QVERIFY(microseconds / 1000 <= after);

    QFile original(source), copied(copy);
    QVERIFY(original.open(QIODevice::ReadOnly) && copied.open(QIODevice::ReadOnly));
    // The copy is byte for byte the source, and the source stays where it was.
    QCOMPARE(copied.readAll(), original.readAll());
    QVERIFY(QFile::exists(source));
}

void TestAnimalPhotoFiles::copiesInARowNeverShareAName()
{
    const QString source = writeImage(QStringLiteral("rex.png"));
    const QString folder = _dir->filePath(QStringLiteral("animal_images"));
    QSet<QString> names;
    // Copying 200 times as fast as possible must never reuse a name. Both the returned paths and
    // the files on disk must count 200.
    for (int pick = 0; pick < 200; ++pick)
        names.insert(copyPhotoInto(source, folder));
    QCOMPARE(names.size(), 200);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 200);
}

void TestAnimalPhotoFiles::copyCreatesTheFolderWithItsParents()
{
    const QString source = writeImage(QStringLiteral("IMG_0001"));
    const QString folder = _dir->filePath(QStringLiteral("missing/documents/animal_images"));
    const QString copy = copyPhotoInto(source, folder);
    QVERIFY(QFileInfo(copy).isFile());
    // The source has no extension, so the copy's name has none either.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+_\\d+$")).match(QFileInfo(copy).fileName()).hasMatch());
    // An existing folder is fine too.
    QVERIFY(QFileInfo(copyPhotoInto(source, folder)).isFile());
}

void TestAnimalPhotoFiles::unusableSourcesAreRefused_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << "gone.png"
                             << "No such file";
    QTest::newRow("folder") << "folder.png"
                            << "is a folder";
    QTest::newRow("not an image") << "notes.png"
                                  << "not an image";
    QTest::newRow("truncated JPEG") << "cut.jpg"
                                    << "Cannot read image";
    // The small truncated JPEG is refused with the image reader's message. The large one, after
    // going through the chooser, must be refused with the more specific truncation reason.
    QTest::newRow("large truncated JPEG handed on by the gallery chooser") << "large cut.jpg"
                                                                           << "the JPEG data is truncated";
}

void TestAnimalPhotoFiles::unusableSourcesAreRefused()
{
    QFETCH(QString, sourceName);
    QFETCH(QString, reason);
    // Every row builds all the fixtures, then uses only the one its row names.
    QDir(_dir->path()).mkdir(QStringLiteral("folder.png"));
    QFile notes(_dir->filePath(QStringLiteral("notes.png")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("just some text, not a picture");
    notes.close();
    QVERIFY(writeTruncatedJpeg(_dir->filePath(QStringLiteral("cut.jpg")), QSize(64, 48)));
    QVERIFY(writeTruncatedJpeg(_dir->filePath(QStringLiteral("large cut.jpg")), QSize(2400, 1600)));
    // The gallery chooser's fitImageWithinLimits returns a new path. Only its file name is kept
    // and joined back onto the temporary directory, so this relies on the chooser writing its
    // output there.
    if (sourceName.startsWith(QStringLiteral("large")))
        sourceName = fitImageWithinLimits(_dir->filePath(sourceName), ImagePickOptions{}).section(u'/', -1);

    const QString folder = _dir->filePath(QStringLiteral("animal_images"));
    try {
        copyPhotoInto(_dir->filePath(sourceName), folder);
        QFAIL("the copy should have been refused");
    } catch (const PhotoFileError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(reason), error.what());
    }
    // A refused copy leaves no files. If the folder was never created, the entry list is also
    // empty, so this holds either way.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 0);
}

void TestAnimalPhotoFiles::folderThatCannotBeCreatedIsReported()
{
    const QString source = writeImage(QStringLiteral("rex.png"));
    // A plain file named animal_images sits where the target folder should be, so creating the
    // folder fails with the system's "Not a directory".
    QFile blocker(_dir->filePath(QStringLiteral("animal_images")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        copyPhotoInto(source, blocker.fileName());
        QFAIL("a copy was made");
    } catch (const PhotoFileError &error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Cannot create the folder %1: Not a directory").arg(blocker.fileName()));
    }
}

// A write that fails (the file size limit stands in for a disk that fills up: both fail the
// write with the system's reason) is reported with that reason, and leaves no partial copy.
void TestAnimalPhotoFiles::failedWriteGivesTheSystemsReason()
{
    // Random pixels from a fixed seed compress poorly, so the PNG stays over 64 KiB, well above
    // the 16 KiB limit set below, and the failure is reproducible.
    QImage noisy(400, 400, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y, random.generate());
    const QString source = _dir->filePath(QStringLiteral("noisy.png"));
    QVERIFY(noisy.save(source, "PNG"));
    QVERIFY(QFileInfo(source).size() > 64 * 1024);
    const QString folder = _dir->filePath(QStringLiteral("animal_images"));
    // The folder is made beforehand so the failure can only come from the write.
    QVERIFY(QDir().mkpath(folder));

    try {
        const FileSizeLimit limit(16 * 1024);
        copyPhotoInto(source, folder);
        QFAIL("the copy was made");
    } catch (const PhotoFileError &error) {
        // The reason alone, as the system gives it (QFile::copy says "Failure to write block: "
        // and then whatever errno holds by then, often "Unknown error").
        const QRegularExpression expected(
            QStringLiteral("^Cannot copy %1 to %2/\\d+_\\d+\\.png: File too large$")
                .arg(QRegularExpression::escape(source), QRegularExpression::escape(folder)));
        QVERIFY2(expected.match(QString::fromUtf8(error.what())).hasMatch(), error.what());
    }
    // Hidden entries are listed too, so a leftover temporary file would also fail the check.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A phone's motion photo: a whole JPEG with a video after it. The picture is complete, so it is
// taken as it is, trailer and all.
void TestAnimalPhotoFiles::photoWithDataAfterItsPictureIsAccepted()
{
    const QString plain = _dir->filePath(QStringLiteral("plain.jpg"));
    QVERIFY(twoColourImage(320, 240).save(plain, "JPEG", 90));
    QFile picture(plain);
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QByteArray video(256 * 1024, Qt::Uninitialized);
    // Fills the video with random 32-bit words from a fixed seed, size / 4 of them, which covers
    // all 256 KiB.
    QRandomGenerator(1).fillRange(reinterpret_cast<quint32 *>(video.data()), video.size() / 4);
    // Video data is any bytes; these end with what looks like a JPEG start-of-scan marker.
    const QByteArray motionPhoto = picture.readAll()
        + QByteArray("\0\0\0\x18"
                     "ftypmp42",
                     12)
        + video
        + QByteArray("\0\0\0\x10"
                     "mdat\xFF\xDA\x00\x08\x11\x22\x33\x44",
                     16);
    const QString source = _dir->filePath(QStringLiteral("PXL_20240501_MP.jpg"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(motionPhoto);
    file.close();

    const QString copy = copyPhotoInto(source, _dir->filePath(QStringLiteral("animal_images")));
    QFile copied(copy);
    QVERIFY(copied.open(QIODevice::ReadOnly));
    // The whole file is copied unchanged, trailer included, rather than being cut at the end of
    // the picture.
    QCOMPARE(copied.readAll(), motionPhoto);
}

void TestAnimalPhotoFiles::previewIsUprightCentredSquare_data()
{
    // The colours of the preview's quarters: top left, top right, bottom left, bottom right.
    QTest::addColumn<QList<QColor>>("quarters");
    // The orientation is the JPEG's EXIF tag: 1 upright, 6 and 8 turned a quarter, 3 turned half
    // round.
    QTest::addColumn<int>("orientation");
    const QColor red(Qt::red), blue(Qt::blue);

    // The stored picture is red on the left and blue on the right.
    QTest::newRow("upright") << QList<QColor>{red, blue, red, blue} << 1;
    // With tag 6, the stored left side, red, is shown at the top, so both top quarters are red and
    // both bottom quarters blue.
    QTest::newRow("turned 90 clockwise") << QList<QColor>{red, red, blue, blue} << 6;
    QTest::newRow("turned 180") << QList<QColor>{blue, red, blue, red} << 3;
    QTest::newRow("turned 90 anticlockwise") << QList<QColor>{blue, blue, red, red} << 8;
}

void TestAnimalPhotoFiles::previewIsUprightCentredSquare()
{
    QFETCH(QList<QColor>, quarters);
    QFETCH(int, orientation);

    const QString path = _dir->filePath(QStringLiteral("phone.jpg"));
    // The 600 by 400 picture is cropped to its centred 400 square before scaling to 100. The
    // red-left, blue-right split therefore still falls in the middle of the square.
    QVERIFY(writeJpegWithOrientation(path, twoColourImage(600, 400), orientation));
    // The form's frame and the animals list's thumbnail both show it upright.
    const QImage frame = loadSquarePreview(path, 100);
    const QImage thumbnail = ThumbnailCache::makeThumbnail(path, QSize(100, 100), 4);
    for (const QImage &preview : {frame, thumbnail}) {
        QCOMPARE(preview.size(), QSize(100, 100));
        // Each probe sits 20 pixels inside its quarter, clear of the split where scaling blends
        // the two colours.
        const QList<QPoint> probes{{20, 20}, {80, 20}, {20, 80}, {80, 80}};
        for (int quarter = 0; quarter < 4; ++quarter) {
            const QColor seen = preview.pixelColor(probes.at(quarter));
            QVERIFY2(looksLike(seen, quarters.at(quarter)),
                     qPrintable(QStringLiteral("quarter %1 is %2").arg(quarter).arg(seen.name())));
        }
    }
}

void TestAnimalPhotoFiles::previewOfUnreadableFileIsNull()
{
    // A missing file and a file that is not an image both give a null image instead of throwing.
    QVERIFY(loadSquarePreview(_dir->filePath(QStringLiteral("gone.jpg")), 100).isNull());
    QFile notes(_dir->filePath(QStringLiteral("notes.jpg")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    QVERIFY(loadSquarePreview(notes.fileName(), 100).isNull());
}

void TestAnimalPhotoFiles::previewComesFromTheCurrentThumbnail()
{
    const QString path = _dir->filePath(QStringLiteral("camera.jpg"));
    QVERIFY(writeJpegWithOrientation(path, twoColourImage(1600, 1200), 1));
    const QImage first = loadSquarePreview(path, 200);
    // Counts the open events on the file from here on, so the second preview must come without
    // reading the file again.
    FileEvents opens(path, IN_OPEN);
    const QImage again = loadSquarePreview(path, 200);
    QCOMPARE(opens.count(), 0);
    QCOMPARE(again.size(), QSize(200, 200));
    // The same picture: red on the left, blue on the right.
    QVERIFY(looksLike(first.pixelColor(40, 100), Qt::red) && looksLike(first.pixelColor(160, 100), Qt::blue));
    QVERIFY(looksLike(again.pixelColor(40, 100), Qt::red) && looksLike(again.pixelColor(160, 100), Qt::blue));
}

QTEST_MAIN(TestAnimalPhotoFiles)
#include "test_animal_photo_files.moc"
