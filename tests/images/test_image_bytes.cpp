#include "images/image_bytes.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTest>

using namespace kinlark;

namespace {

QByteArray jpegOf(QSize size, bool progressive = false)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // Some detail, so the scans hold stuffed 0xFF bytes.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); x += 3)
            image.setPixel(x, y, qRgb((x * 37) % 256, (y * 91) % 256, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// What a phone's motion photo carries after its picture: random bytes, seeded so that a run
// is repeatable.
QByteArray randomBytes(qsizetype count, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(count, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), count / 4);
    return bytes;
}

// The start of an MP4 video as a motion photo appends it: an "ftyp" box, then an "mdat" box
// whose data happens to hold what looks like a start-of-scan marker and no end-of-image after it.
QByteArray mp4Boxes()
{
    QByteArray boxes("\x00\x00\x00\x18"
                     "ftyp"
                     "mp42"
                     "\x00\x00\x00\x00"
                     "isom"
                     "mp42",
                     24);
    const QByteArray media("\x00\x00\x01\xB3\xFF\xDA\x00\x0C\x17\xFF\xD9\x42\xFF\xDA\x00\x08\x01\x02", 18);
    boxes += QByteArray("\x00\x00\x00", 3) + char(8 + media.size()) + "mdat" + media;
    return boxes;
}

// Start of image, an APP1 segment holding a whole thumbnail JPEG, then the main image's bytes
// from its first marker after the start of image: the thumbnail's scan and end come first.
QByteArray withThumbnail(const QByteArray &main, const QByteArray &thumbnail)
{
    const QByteArray payload = QByteArray("Exif\0\0", 6) + thumbnail;
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    return main.left(2) + segment + main.mid(2);
}

} // namespace

class TestImageBytes : public QObject
{
    Q_OBJECT

private slots:
    void truncationIsFoundByReadingForward_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("truncated");
        const QByteArray jpeg = jpegOf(QSize(64, 48));
        const QByteArray progressive = jpegOf(QSize(64, 48), true);
        const QByteArray thumbnail = jpegOf(QSize(16, 12));
        const QByteArray cut = jpeg.left(jpeg.size() - 40);
        const qsizetype megabyte = 1024 * 1024;

        QTest::newRow("whole file") << jpeg << false;
        QTest::newRow("cut in the scan") << cut << true;
        QTest::newRow("cut just before the end marker") << jpeg.chopped(2) << true;
        QTest::newRow("cut in the headers") << jpeg.left(jpeg.indexOf("\xFF\xDA") - 10) << true;
        QTest::newRow("cut inside the scan header") << jpeg.left(jpeg.indexOf("\xFF\xDA") + 6) << true;
        QTest::newRow("bytes after the end marker") << jpeg + QByteArray(300, '\0') << false;
        QTest::newRow("stray 0xFF after the end marker") << jpeg + QByteArray("\xFF\x00\xFF", 3) << false;
        for (const quint32 seed : {1u, 2u, 3u, 4u})
            QTest::addRow("1 MB of random bytes after the end marker, seed %u", seed)
                << jpeg + randomBytes(megabyte, seed) << false;
        QTest::newRow("cut in the scan, 1 MB of random bytes after it") << cut + randomBytes(megabyte, 5) << true;
        QTest::newRow("an MP4 box after the end marker") << jpeg + mp4Boxes() << false;
        QTest::newRow("progressive, whole") << progressive << false;
        QTest::newRow("progressive, cut in the last scan") << progressive.chopped(30) << true;
        QTest::newRow("progressive, an MP4 box after it") << progressive + mp4Boxes() << false;
        QTest::newRow("thumbnail, whole main image") << withThumbnail(jpeg, thumbnail) << false;
        QTest::newRow("thumbnail, main image cut") << withThumbnail(cut, thumbnail) << true;
        QTest::newRow("thumbnail, an MP4 box after the main image")
            << withThumbnail(jpeg, thumbnail) + mp4Boxes() << false;
        QTest::newRow("thumbnail, cut inside the thumbnail") << withThumbnail(jpeg, thumbnail).left(200) << true;
        QTest::newRow("fill bytes before the end marker")
            << jpeg.chopped(2) + QByteArray("\xFF\xFF\xFF\xD9", 4) << false;
        // A scan with a restart marker and a stuffed 0xFF in its data: both belong to the scan.
        const QByteArray scan("\xFF\xD8\xFF\xDA\x00\x02"
                              "ab\xFF\xD0"
                              "cd\xFF\x00"
                              "ef",
                              16);
        QTest::newRow("restart marker and stuffing in the scan") << scan + QByteArray("\xFF\xD9", 2) << false;
        QTest::newRow("cut after a restart marker") << scan.left(10) << true;
        QTest::newRow("cut after a stuffed byte") << scan << true;
        QTest::newRow("end marker without any scan") << QByteArray("\xFF\xD8\xFF\xD9", 4) << true;
        QTest::newRow("scan header only") << QByteArray("\xFF\xD8\xFF\xDA\x00\x02", 6) << true;
        QTest::newRow("segment longer than the data") << QByteArray("\xFF\xD8\xFF\xE0\x7F\xFF\xFF\xD9", 8) << true;
        QTest::newRow("segment length below its own two bytes")
            << QByteArray("\xFF\xD8\xFF\xE0\x00\x01\xFF\xDA\x00\x02\xFF\xD9", 12) << true;
        QTest::newRow("no start of image") << jpeg.mid(2) << true;
        QTest::newRow("no markers") << QByteArray("plain text") << true;
        QTest::newRow("one byte") << QByteArray("\xFF", 1) << true;
        QTest::newRow("empty") << QByteArray() << true;
    }

    void truncationIsFoundByReadingForward()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, truncated);
        QCOMPARE(isTruncatedJpeg(bytes), truncated);
    }
};

QTEST_MAIN(TestImageBytes)
#include "test_image_bytes.moc"
