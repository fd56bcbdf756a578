// Thumbnails of photos: found in the shared cache when current, made from the photo otherwise.
#include "images/image_decode_error.h"
#include "images/photo_thumbnails.h"
#include "images/thumbnail_attributes.h"
#include "images/thumbnail_picture.h"
#include "images/thumbnail_writer.h"
#include "support/file_events.h"
#include "support/file_size_limit.h"
#include "support/photo_files.h"

#include <QDir>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <utime.h>

#include <thread>
#include <vector>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// The side of the chart's printed photo square in pixels at print resolution.
constexpr int printSide = 167;

// Sets the access and modification times both to the given seconds since the epoch, so a test can
// name the exact MTime it expects a stored thumbnail to carry.
void setModified(const QString &path, qint64 seconds)
{
    const utimbuf times{seconds, seconds};
    utime(QFile::encodeName(path).constData(), &times);
}

// Hidden files are listed too, so a leftover dot-named temporary file in a cache folder makes the
// lists compared below differ.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Each slot works on a fresh temporary folder, so every cache file it meets was made by that slot
// alone.
class TestPhotoThumbnails : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _folder;
    // Built in init with its cache inside the temporary folder, so no test reads or writes a real
    // user cache.
    std::unique_ptr<PhotoThumbnails> _thumbnails;

    QString photo(const QString &name) const { return _folder->filePath(name); }
    const ThumbnailLocation &cache() const { return _thumbnails->location(); }
    // The file a thumbnail of the given size would take, named from the photo's file URI.
    QString thumbnailPath(ThumbnailSize size, const QString &photoPath) const
    {
        return cache().path(size, ThumbnailLocation::fileUri(photoPath));
    }
    // Writes a JPEG at quality 90 whose left and right parts take the two colours; the tests later
    // look for the left colour near x = 10 and the right near x = 245 of a 256-wide thumbnail.
    QString writePhoto(const QString &name, QSize size, const QColor &left = Qt::red, const QColor &right = Qt::blue)
    {
        const QString path = photo(name);
        twoColourImage(size.width(), size.height(), left, right).save(path, "JPEG", 90);
        return path;
    }

private slots:
    // Qt Test calls this before every slot, so the folder and the PhotoThumbnails object never
    // carry state from one test into the next.
    void init()
    {
        _folder = std::make_unique<QTemporaryDir>();
        _thumbnails = std::make_unique<PhotoThumbnails>(ThumbnailLocation(_folder->filePath("cache/thumbnails")));
    }

    // The chosen thumbnail is the smallest whose shorter side reaches the side asked for. Example:
    // 1000 × 750 at 167 gives normal 128 × 96 (96 < 167), then large 256 × 192 (192 ≥ 167). At
    // 1600 × 900, large gives 256 × 144, still short, so x-large 512 × 288 is taken. A 3000 × 500
    // panorama reaches only 85 in x-large, so the picture is decoded at 167 / 500 of its size,
    // 1002 × 167.
    void sizeIsTheSmallestThatCoversTheSide_data()
    {
        QTest::addColumn<QSize>("photoSize");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QSize>("thumbnailSize");
        QTest::addColumn<QSize>("pictureSize"); // of the picture given for the side
        QTest::newRow("landscape, printed")
            << QSize(1000, 750) << printSide << "large" << QSize(256, 192) << QSize(256, 192);
        QTest::newRow("portrait, printed")
            << QSize(750, 1000) << printSide << "large" << QSize(192, 256) << QSize(192, 256);
        QTest::newRow("wide, printed") << QSize(1600, 900) << printSide << "x-large" << QSize(512, 288)
                                       << QSize(512, 288);
        // No thumbnail has the side: the picture is decoded for it each time.
        QTest::newRow("panorama, printed")
            << QSize(3000, 500) << printSide << "x-large" << QSize(512, 85) << QSize(1002, 167);
        // A photo smaller than the size is stored as it is, never enlarged, and counts as the
        // whole picture.
        QTest::newRow("small: the whole photo")
            << QSize(200, 150) << printSide << "large" << QSize(200, 150) << QSize(200, 150);
        QTest::newRow("tiny: the whole photo")
            << QSize(120, 90) << printSide << "large" << QSize(120, 90) << QSize(120, 90);
        QTest::newRow("tiny, list row: the whole photo")
            << QSize(120, 90) << 56 << "normal" << QSize(120, 90) << QSize(120, 90);
        QTest::newRow("list row") << QSize(1000, 750) << 56 << "normal" << QSize(128, 96) << QSize(128, 96);
        QTest::newRow("list row, twice the density")
            << QSize(1000, 750) << 112 << "large" << QSize(256, 192) << QSize(256, 192);
    }
    void sizeIsTheSmallestThatCoversTheSide()
    {
        QFETCH(QSize, photoSize);
        QFETCH(int, side);
        QFETCH(QString, folder);
        QFETCH(QSize, thumbnailSize);
        QFETCH(QSize, pictureSize);
        const QString path = writePhoto("photo.jpg", photoSize);
        const Thumbnail made = _thumbnails->covering(path, side);
        QCOMPARE(made.image.size(), pictureSize);
        // wholePicture must be set exactly when nothing was scaled away.
        QCOMPARE(made.wholePicture, pictureSize == photoSize);
        // Only the expected size folder may hold a thumbnail for this photo.
        for (const ThumbnailSize size : thumbnailSizes)
            QCOMPARE(QFileInfo::exists(thumbnailPath(size, path)), folderNameOf(size) == folder);
        // Reads the stored file straight from its folder to check its own size, which can differ
        // from the picture handed back, as in the panorama row.
        QCOMPARE(
            QImage(cache().root() + "/" + folder + "/" + ThumbnailLocation::fileName(ThumbnailLocation::fileUri(path)))
                .size(),
            thumbnailSize);
        // and it is where the next request for the same side finds it, when it has the side
        FileEvents opens(path, IN_OPEN);
        QCOMPARE(_thumbnails->covering(path, side).image.size(), pictureSize);
        // The photo is opened again only when the stored thumbnail falls short of the side and the
        // picture must be decoded anew.
        QCOMPARE(opens.count(), thumbnailSize == pictureSize ? 0 : 1);
    }

    void currentThumbnailIsUsedWithoutOpeningThePhoto()
    {
        const QString path = writePhoto("photo.jpg", QSize(1000, 750));
        _thumbnails->covering(path, printSide);
        const QString large = thumbnailPath(ThumbnailSize::Large, path);
        // Kept so the end of the test can show the current thumbnail was read and not written
        // again.
        const QDateTime written = QFileInfo(large).lastModified();

        FileEvents opens(path, IN_OPEN);
        const Thumbnail again = _thumbnails->covering(path, printSide);
        QCOMPARE(opens.count(), 0);
        QCOMPARE(again.image.size(), QSize(256, 192));
        QVERIFY(looksLike(again.image.pixelColor(10, 96), Qt::red));
        QVERIFY(looksLike(again.image.pixelColor(245, 96), Qt::blue));
        QCOMPARE(QFileInfo(large).lastModified(), written);
    }

    // A PNG holding only the URI and MTime keys, as another program might leave, must be taken as
    // current; its green fill tells it apart from anything made from the red and blue photo.
    void thumbnailAnotherProgramMadeIsUsed()
    {
        const QString path = writePhoto("photo.jpg", QSize(1000, 750));
        QImage theirs(256, 192, QImage::Format_RGB32);
        theirs.fill(Qt::green);
        theirs.setText(thumb::uri, QString::fromLatin1(ThumbnailLocation::fileUri(path)));
        theirs.setText(thumb::modified, QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch()));
        const QString large = thumbnailPath(ThumbnailSize::Large, path);
        QVERIFY(QDir().mkpath(QFileInfo(large).path()));
        QVERIFY(QImageWriter(large, "png").write(theirs));

        FileEvents opens(path, IN_OPEN);
        const Thumbnail found = _thumbnails->covering(path, printSide);
        QCOMPARE(opens.count(), 0);
        QCOMPARE(found.image.pixelColor(128, 96), QColor(Qt::green));
    }

    void unusableThumbnailIsMadeAgain_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"not a PNG", "cut short", "wrong size", "other URI", "old MTime", "no MTime"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    // Each planted large thumbnail fails one check: wrong format, truncated, 300 × 225 beyond the
    // large size, another URI, an MTime a minute off, or no MTime. Each must be replaced by one
    // made from the photo with correct keys.
    void unusableThumbnailIsMadeAgain()
    {
        QFETCH(QString, kind);
        const QString path = writePhoto("photo.jpg", QSize(1000, 750));
        const QByteArray uri = ThumbnailLocation::fileUri(path);
        const qint64 modified = QFileInfo(path).lastModified().toSecsSinceEpoch();
        QImage bad(kind == "wrong size" ? QSize(300, 225) : QSize(256, 192), QImage::Format_RGB32);
        bad.fill(Qt::green);
        bad.setText(thumb::uri,
                    kind == "other URI" ? QStringLiteral("file:///tmp/other.jpg") : QString::fromLatin1(uri));
        if (kind != "no MTime")
            bad.setText(thumb::modified, QString::number(kind == "old MTime" ? modified - 60 : modified));
        const QString large = thumbnailPath(ThumbnailSize::Large, path);
        QVERIFY(QDir().mkpath(QFileInfo(large).path()));
        // For "not a PNG" the JPEG bytes still sit under the thumbnail's name.
        QVERIFY(bad.save(large, kind == "not a PNG" ? "JPEG" : "PNG"));
        if (kind == "cut short")
            QVERIFY(QFile::resize(large, QFileInfo(large).size() / 2));

        const Thumbnail made = _thumbnails->covering(path, printSide);
        QCOMPARE(made.image.size(), QSize(256, 192));
        QVERIFY(looksLike(made.image.pixelColor(10, 96), Qt::red));
        // Read back from disk to show the bad file was overwritten, not merely bypassed.
        const QImage stored(large);
        QCOMPARE(stored.size(), QSize(256, 192));
        QCOMPARE(stored.text(thumb::uri), QString::fromLatin1(uri));
        QCOMPARE(stored.text(thumb::modified), QString::number(modified));
        QVERIFY(looksLike(stored.pixelColor(10, 96), Qt::red));
    }

    void changedPhotoGetsANewThumbnail()
    {
        const QString path = writePhoto("photo.jpg", QSize(1000, 750));
        setModified(path, 1700000000);
        _thumbnails->covering(path, printSide);
        writePhoto("photo.jpg", QSize(1000, 750), Qt::green, Qt::yellow);
        setModified(path, 1600000000); // older than before: only equality makes a thumbnail current

        // The MTime differs from the stored key, so the thumbnail is made again from the green and
        // yellow picture.
        const Thumbnail remade = _thumbnails->covering(path, printSide);
        QVERIFY(looksLike(remade.image.pixelColor(10, 96), Qt::green));
        const QImage stored(thumbnailPath(ThumbnailSize::Large, path));
        // The stored MTime key now matches the photo's current time.
        QCOMPARE(stored.text(thumb::modified), QStringLiteral("1600000000"));
        QVERIFY(looksLike(stored.pixelColor(245, 96), Qt::yellow));
    }

    void turnedPhotoIsThumbnailedUpright()
    {
        // Stored 1000 × 750 with red on the left; orientation 6 shows it turned clockwise, red on top.
        const QString path = photo("turned.jpg");
        QVERIFY(writeJpegWithOrientation(path, twoColourImage(1000, 750), 6));
        const Thumbnail made = _thumbnails->covering(path, printSide);
        // Upright the picture is portrait, so the large thumbnail is 192 × 256 with the red half
        // at the top.
        QCOMPARE(made.image.size(), QSize(192, 256));
        QVERIFY(looksLike(made.image.pixelColor(96, 10), Qt::red));
        QVERIFY(looksLike(made.image.pixelColor(96, 245), Qt::blue));
        // The stored width key is the upright width, 750, not the 1000 the file stores.
        QCOMPARE(QImage(thumbnailPath(ThumbnailSize::Large, path)).text(thumb::imageWidth), QStringLiteral("750"));
    }

    void cacheThatTakesNothingStillGivesThePicture_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("cache folder is a file") << "cache file";
        QTest::newRow("size folder is a file") << "size file";
        QTest::newRow("disk full") << "full";
    }
    // When the cache cannot take a file, the decoded picture must still be returned and no
    // thumbnail left behind.
    void cacheThatTakesNothingStillGivesThePicture()
    {
        QFETCH(QString, kind);
        const QString path = writePhoto("photo.jpg", QSize(1000, 750));
        const QString large = thumbnailPath(ThumbnailSize::Large, path);
        QVERIFY(QDir().mkpath(cache().root()));
        if (kind == "cache file")
            QVERIFY(QDir(cache().root()).removeRecursively() && QFile(cache().root()).open(QIODevice::WriteOnly));
        if (kind == "size file")
            QVERIFY(QFile(cache().folder(ThumbnailSize::Large)).open(QIODevice::WriteOnly));
        if (kind == "full")
            QVERIFY(QDir().mkpath(cache().folder(ThumbnailSize::Large)));

        Thumbnail made;
        {
            // Set only for the full case and dropped at the closing brace, so the limit covers
            // just the request and not the checks after it.
            std::optional<FileSizeLimit> full;
            if (kind == "full")
                full.emplace(100);
            made = _thumbnails->covering(path, printSide);
        }
        QCOMPARE(made.image.size(), QSize(256, 192));
        QVERIFY(looksLike(made.image.pixelColor(10, 96), Qt::red));
        QVERIFY(!QFileInfo(large).isFile());
        if (kind == "full")
            QCOMPARE(filesIn(cache().folder(ThumbnailSize::Large)), QStringList());
    }

    void undecodablePhotoIsRecordedAsFailed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("truncated JPEG") << "truncated";
        QTest::newRow("not an image") << "text";
    }
    // A photo that cannot be decoded throws and leaves a failure record; once the photo changes,
    // the record no longer counts.
    void undecodablePhotoIsRecordedAsFailed()
    {
        QFETCH(QString, kind);
        const QString path = photo("broken.jpg");
        if (kind == "truncated") {
            QVERIFY(writeTruncatedJpeg(path, QSize(1000, 750)));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("no picture");
        }
        // A fixed MTime, so the later change to 1700000100 makes the photo's time differ from the
        // recorded one.
        setModified(path, 1700000000);
        QVERIFY(!_thumbnails->hasFailed(path));
        QVERIFY_THROWS_EXCEPTION(ImageDecodeError, _thumbnails->covering(path, printSide));
        const QString record = cache().failurePath(ThumbnailLocation::fileUri(path));
        QVERIFY(QFileInfo(record).isFile());
        QVERIFY(_thumbnails->hasFailed(path));
        // A failed decode leaves no thumbnail beside the record.
        QVERIFY(!QFileInfo::exists(thumbnailPath(ThumbnailSize::Large, path)));

        // Once the file is mended it is no longer taken for a failure.
        writePhoto("broken.jpg", QSize(1000, 750));
        setModified(path, 1700000100);
        QVERIFY(!_thumbnails->hasFailed(path));
        QCOMPARE(_thumbnails->covering(path, printSide).image.size(), QSize(256, 192));
    }

    // A missing photo throws too, but nothing is written: not even the cache root is made.
    void missingPhotoLeavesNoRecord()
    {
        const QString path = photo("missing.jpg");
        QVERIFY_THROWS_EXCEPTION(ImageDecodeError, _thumbnails->covering(path, printSide));
        QVERIFY(!QFileInfo::exists(cache().root()));
    }

    // Six threads ask for the same thumbnail at once; each writes only its own element of sizes,
    // and all are joined before any is read.
    void makersAtOnceLeaveOneWholeFile()
    {
        const QString path = writePhoto("photo.jpg", QSize(1000, 750));
        std::vector<QSize> sizes(6);
        std::vector<std::thread> makers;
        for (QSize &size : sizes)
            makers.emplace_back([this, path, &size] { size = _thumbnails->covering(path, printSide).image.size(); });
        for (std::thread &maker : makers)
            maker.join();
        for (const QSize &size : sizes)
            QCOMPARE(size, QSize(256, 192));
        const QString large = thumbnailPath(ThumbnailSize::Large, path);
        // Exactly one file remains, the named thumbnail, so concurrent writers left no temporary
        // or duplicate files.
        QCOMPARE(filesIn(cache().folder(ThumbnailSize::Large)), QStringList{QFileInfo(large).fileName()});
        QVERIFY(_thumbnails->find(path, printSide));
    }

    // Two separate processes thumbnail the same 15 photos at once, given the cache root, the side
    // and the photo paths.
    void processesAtOnceLeaveOneWholeFileEach()
    {
        QStringList photos;
        for (int i = 0; i < 15; ++i)
            photos << writePhoto(QStringLiteral("photo_%1.jpg").arg(i), QSize(1200, 900));
        QProcess first, second;
        for (QProcess *maker : {&first, &second})
            maker->start(QStringLiteral(THUMBNAIL_MAKER),
                         QStringList{cache().root(), QString::number(printSide)} + photos);
        for (QProcess *maker : {&first, &second}) {
            QVERIFY(maker->waitForFinished(60000));
            QCOMPARE(maker->exitCode(), 0);
            // One output line per photo is expected from each process.
            QCOMPARE(maker->readAllStandardOutput().count('\n'), 15);
        }
        // Both processes together leave one file per photo, 15 in all.
        QCOMPARE(filesIn(cache().folder(ThumbnailSize::Large)).size(), 15);
        for (const QString &path : photos)
            QVERIFY(_thumbnails->find(path, printSide));
    }
};

QTEST_MAIN(TestPhotoThumbnails)
#include "test_photo_thumbnails.moc"
