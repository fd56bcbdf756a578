// Naming, writing and reading of thumbnails in the desktop's shared cache.
#include "images/thumbnail_attributes.h"
#include "images/thumbnail_location.h"
#include "images/thumbnail_reader.h"
#include "images/thumbnail_writer.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

#include <map>

using namespace kinlark;

namespace {

using Texts = std::map<QString, QString>;

// The photo identity every test here describes: its file URI and its modification time in seconds.
const PhotoIdentity picture{"file:///home/breeder/Documents/animal_images/1700000000000_1700000000000000.jpg",
                            1700000000};

// Exactly the URI and MTime keys of the picture, the least a thumbnail needs in these tests to be
// current.
Texts currentTexts()
{
    return {{thumb::uri, QString::fromLatin1(picture.uri)}, {thumb::modified, QString::number(picture.modified)}};
}

// ARGB32 so the PNG carries an alpha channel; each text entry becomes a PNG text chunk.
QByteArray pngOf(QSize size, const Texts &texts, const QColor &colour = Qt::darkGreen)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    for (const auto &[key, value] : texts)
        image.setText(key, value);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

QByteArray jpegOf(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// The same PNG with its text chunks moved behind the image data, where the format allows them too.
QByteArray textsAfterImageData(const QByteArray &png)
{
    // The first 8 bytes are the PNG signature. Each chunk is a 4-byte big-endian length, a 4-byte
    // type, the data and a 4-byte CRC, hence length + 12; a 13-byte IHDR takes 25 bytes. Text
    // chunks are held back and put just before IEND.
    QByteArray head = png.left(8), texts, rest;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray chunk = png.mid(at, length + 12);
        const QByteArray type = chunk.mid(4, 4);
        if (type == "tEXt" || type == "zTXt" || type == "iTXt")
            texts += chunk;
        else if (type == "IEND")
            rest += texts + chunk;
        else
            rest += chunk;
        at += length + 12;
    }
    return head + rest;
}

// Only the permission bits are kept, so 0700 and 0600 compare without the file-type bits.
mode_t modeOf(const QString &path)
{
    struct stat status
    {};
    stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 0777;
}

// Makes the parent folders, then checks that every byte was written.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// Tests the cache's file naming, its folder lookup, and the PNG files written and read there.
class TestThumbnailFiles : public QObject
{
    Q_OBJECT

private slots:
    // Rows with an empty file name check only the URI; their name is still checked for form below.
    void namesFollowTheStandard_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("uri");
        QTest::addColumn<QString>("fileName");
        // The standard's own example.
        QTest::newRow("example") << "/home/jens/photos/me.png" << QByteArray("file:///home/jens/photos/me.png")
                                 << "c6ee772d9e49320e97ec29a7eb5b1697.png";
        // A blank becomes %20.
        QTest::newRow("blank") << "/tmp/Bella 2.jpg" << QByteArray("file:///tmp/Bella%202.jpg") << QString();
        // Non-ASCII letters are percent-encoded as their UTF-8 bytes, two bytes each here.
        QTest::newRow("letters beyond ASCII, as UTF-8 bytes")
            << "/tmp/Zoë/Жучка.jpg" << QByteArray("file:///tmp/Zo%C3%AB/%D0%96%D1%83%D1%87%D0%BA%D0%B0.jpg")
            << QString();
        QTest::newRow("characters a URI reserves")
            << "/tmp/a;b#c?d%e[f]\"g.jpg" << QByteArray("file:///tmp/a%3Bb%23c%3Fd%25e%5Bf%5D%22g.jpg") << QString();
        QTest::newRow("characters a path may keep")
            << "/tmp/it's (1)+&=$,!~*@:x_y-z.jpg" << QByteArray("file:///tmp/it's%20(1)+&=$,!~*@:x_y-z.jpg")
            << QString();
        // "." and ".." are resolved before the URI is made.
        QTest::newRow("dots in the path") << "/tmp/./x/../y.jpg" << QByteArray("file:///tmp/y.jpg") << QString();
    }
    void namesFollowTheStandard()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, uri);
        QFETCH(QString, fileName);
        QCOMPARE(ThumbnailLocation::fileUri(path), uri);
        if (!fileName.isEmpty())
            QCOMPARE(ThumbnailLocation::fileName(uri), fileName);
        const ThumbnailLocation cache(QStringLiteral("/cache/thumbnails"));
        const QString name = ThumbnailLocation::fileName(uri);
        // Every name is 32 lowercase hex digits followed by .png, whatever the URI holds.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}\\.png$")).match(name).hasMatch());
        QCOMPARE(cache.path(ThumbnailSize::Normal, uri), "/cache/thumbnails/normal/" + name);
        QCOMPARE(cache.path(ThumbnailSize::Large, uri), "/cache/thumbnails/large/" + name);
        QCOMPARE(cache.path(ThumbnailSize::XLarge, uri), "/cache/thumbnails/x-large/" + name);
        // Failure records go to a folder of their own under fail.
        QCOMPARE(cache.failurePath(uri), "/cache/thumbnails/fail/kinlark/" + name);
    }

    // A set XDG_CACHE_HOME is used with any trailing slash dropped; unset or relative, HOME/.cache
    // is used.
    void cacheFolderComesFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("cacheHome");
        QTest::addColumn<QString>("root");
        QTest::newRow("set") << QByteArray("/var/cache/breeder") << "/var/cache/breeder/thumbnails";
        QTest::newRow("set with a trailing slash")
            << QByteArray("/var/cache/breeder/") << "/var/cache/breeder/thumbnails";
        QTest::newRow("unset") << QByteArray() << "/home/breeder/.cache/thumbnails";
        QTest::newRow("relative, so ignored") << QByteArray("cache") << "/home/breeder/.cache/thumbnails";
    }
    void cacheFolderComesFromTheEnvironment()
    {
        QFETCH(QByteArray, cacheHome);
        QFETCH(QString, root);
        // Both variables are restored before the compare, since a failing QCOMPARE returns at once
        // and would leave them changed for later tests.
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("HOME", "/home/breeder");
        if (cacheHome.isEmpty())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", cacheHome);
        const QString found = ThumbnailLocation::standard().root();
        qputenv("HOME", savedHome);
        qputenv("XDG_CACHE_HOME", savedCache);
        QCOMPARE(found, root);
    }

    void writtenThumbnailIsPrivateWholeAndCarriesThePicture()
    {
        QTemporaryDir temporary;
        const ThumbnailLocation cache(temporary.filePath(QStringLiteral("cache/thumbnails")));
        const QString path = cache.path(ThumbnailSize::Large, picture.uri);
        QImage image(256, 192, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        // Passes the picture's full size, 4000 × 3000, and its file size, 123456, to be stored as
        // keys.
        ThumbnailWriter::write(path, image, picture, QSize(4000, 3000), 123456);

        for (const QString &folder : {temporary.filePath("cache"), cache.root(), cache.folder(ThumbnailSize::Large)})
            QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(path), mode_t(0600));
        // Only the thumbnail itself remains; any temporary file used during the write is gone.
        QCOMPARE(QDir(cache.folder(ThumbnailSize::Large)).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(path).fileName()});

        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage read = reader.read();
        QCOMPARE(read.size(), QSize(256, 192));
        // Written with an alpha channel even though the image given had none.
        QVERIFY(read.hasAlphaChannel());
        QCOMPARE(read.text(thumb::uri), QString::fromLatin1(picture.uri));
        QCOMPARE(read.text(thumb::modified), QStringLiteral("1700000000"));
        QCOMPARE(read.text(thumb::fileSize), QStringLiteral("123456"));
        QCOMPARE(read.text(thumb::imageWidth), QStringLiteral("4000"));
        QCOMPARE(read.text(thumb::imageHeight), QStringLiteral("3000"));

        const std::optional<Thumbnail> found = ThumbnailReader::read(path, picture, ThumbnailSize::Large);
        QVERIFY(found);
        QCOMPARE(found->image.pixelColor(128, 96), QColor(Qt::darkRed));
        // 256 × 192 is smaller than the stated 4000 × 3000, so this is not the whole picture.
        QVERIFY(!found->wholePicture);
    }

    void onlyCurrentWholeThumbnailsOfTheirSizeAreUsed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<bool>("wholePicture");
        const Texts current = currentTexts();
        Texts stated = current;
        stated[thumb::imageWidth] = QStringLiteral("4000");
        stated[thumb::imageHeight] = QStringLiteral("3000");
        Texts small = current;
        small[thumb::imageWidth] = QStringLiteral("200");
        small[thumb::imageHeight] = QStringLiteral("150");
        const auto with = [&current](const QString &key, const QString &value) {
            Texts texts = current;
            texts[key] = value;
            return texts;
        };
        Texts noTime = current;
        noTime.erase(thumb::modified);
        const QByteArray whole = pngOf(QSize(256, 192), stated);

        QTest::newRow("current") << whole << true << false;
        // Without size keys, a thumbnail that fits its size is still used.
        QTest::newRow("made by another program, no picture size") << pngOf(QSize(192, 256), current) << true << false;
        // Keys placed after the image data are still found.
        QTest::newRow("keys behind the image data") << textsAfterImageData(whole) << true << false;
        // Smaller than the large size is allowed only when the stated picture size shows nothing
        // was scaled away.
        QTest::newRow("whole picture smaller than the size") << pngOf(QSize(200, 150), small) << true << true;
        QTest::newRow("not a PNG") << jpegOf(QSize(256, 192)) << false << false;
        QTest::newRow("text") << QByteArray("not a thumbnail") << false << false;
        QTest::newRow("empty file") << QByteArray() << false << false;
        QTest::newRow("cut in the image data") << whole.left(whole.size() / 2) << false << false;
        QTest::newRow("larger than its size") << pngOf(QSize(300, 225), current) << false << false;
        QTest::newRow("smaller than its size, not the whole picture")
            << pngOf(QSize(200, 150), current) << false << false;
        // 256 × 256 cannot come from a 4000 × 3000 picture, so it is refused.
        QTest::newRow("other proportions than the picture's") << pngOf(QSize(256, 256), stated) << false << false;
        QTest::newRow("other URI") << pngOf(QSize(256, 192), with(thumb::uri, "file:///tmp/other.jpg")) << false
                                   << false;
        // MTime must equal the picture's time exactly; one second either way makes the thumbnail
        // stale.
        QTest::newRow("older MTime") << pngOf(QSize(256, 192), with(thumb::modified, "1699999999")) << false << false;
        QTest::newRow("newer MTime") << pngOf(QSize(256, 192), with(thumb::modified, "1700000001")) << false << false;
        QTest::newRow("MTime not a number")
            << pngOf(QSize(256, 192), with(thumb::modified, "yesterday")) << false << false;
        QTest::newRow("no MTime") << pngOf(QSize(256, 192), noTime) << false << false;
    }
    void onlyCurrentWholeThumbnailsOfTheirSizeAreUsed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, usable);
        QFETCH(bool, wholePicture);
        QTemporaryDir temporary;
        // Read as a large thumbnail, whose limit decides the size rows.
        const QString path = temporary.filePath(QStringLiteral("large/thumbnail.png"));
        writeFile(path, bytes);
        const std::optional<Thumbnail> found = ThumbnailReader::read(path, picture, ThumbnailSize::Large);
        QCOMPARE(found.has_value(), usable);
        // wholePicture matters only for a thumbnail that was accepted.
        if (found)
            QCOMPARE(found->wholePicture, wholePicture);
    }

    // A failure record counts only for the same URI and the same modification time.
    void failureRecordBelongsToOnePictureAsItIs()
    {
        QTemporaryDir temporary;
        const ThumbnailLocation cache(temporary.filePath(QStringLiteral("thumbnails")));
        const QString path = cache.failurePath(picture.uri);
        QVERIFY(!ThumbnailReader::isCurrentFailure(path, picture));
        ThumbnailWriter::writeFailure(path, picture);
        QCOMPARE(modeOf(path), mode_t(0600));
        QCOMPARE(modeOf(cache.failureFolder()), mode_t(0700));
        QVERIFY(ThumbnailReader::isCurrentFailure(path, picture));
        // A changed modification time makes the record stale.
        QVERIFY(!ThumbnailReader::isCurrentFailure(path, PhotoIdentity{picture.uri, picture.modified + 1}));
        QVERIFY(!ThumbnailReader::isCurrentFailure(path, PhotoIdentity{"file:///tmp/other.jpg", picture.modified}));
    }

    // A plain file where the cache folder belongs must make the write throw ThumbnailWriteError
    // rather than pass silently.
    void folderThatCannotBeMadeFailsTheWrite()
    {
        QTemporaryDir temporary;
        writeFile(temporary.filePath(QStringLiteral("thumbnails")), "a file where the folder belongs");
        const ThumbnailLocation cache(temporary.filePath(QStringLiteral("thumbnails")));
        QImage image(256, 192, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        QVERIFY_THROWS_EXCEPTION(ThumbnailWriteError,
                                 ThumbnailWriter::write(cache.path(ThumbnailSize::Large, picture.uri), image, picture,
                                                        QSize(4000, 3000), 1));
    }
};

QTEST_MAIN(TestThumbnailFiles)
#include "test_thumbnail_files.moc"
