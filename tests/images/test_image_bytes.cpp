#include "images/image_bytes.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace kinlark;

namespace {

QByteArray jpegOf(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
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
    void truncationIsToldByTheLastScan_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("truncated");
        const QByteArray jpeg = jpegOf(QSize(64, 48));
        const QByteArray thumbnail = jpegOf(QSize(16, 12));
        const QByteArray cut = jpeg.left(jpeg.size() - 40);

        QTest::newRow("whole file") << jpeg << false;
        QTest::newRow("cut in the scan") << cut << true;
        QTest::newRow("cut just before the end marker") << jpeg.chopped(2) << true;
        QTest::newRow("bytes after the end marker") << jpeg + QByteArray(300, '\0') << false;
        QTest::newRow("stray 0xFF after the end marker") << jpeg + QByteArray("\xFF\x00\xFF", 3) << false;
        QTest::newRow("thumbnail, whole main image") << withThumbnail(jpeg, thumbnail) << false;
        QTest::newRow("thumbnail, main image cut") << withThumbnail(cut, thumbnail) << true;
        QTest::newRow("end marker without any scan") << QByteArray("\xFF\xD8\xFF\xD9", 4) << true;
        QTest::newRow("scan header only") << QByteArray("\xFF\xD8\xFF\xDA\x00\x02", 6) << true;
        QTest::newRow("fill byte before the end marker") << QByteArray("\xFF\xDA\x01\xFF\xFF\xD9", 6) << false;
        QTest::newRow("no markers") << QByteArray("plain text") << true;
        QTest::newRow("one byte") << QByteArray("\xFF", 1) << true;
        QTest::newRow("empty") << QByteArray() << true;
    }

    void truncationIsToldByTheLastScan()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, truncated);
        QCOMPARE(isTruncatedJpeg(bytes), truncated);
    }
};

QTEST_MAIN(TestImageBytes)
#include "test_image_bytes.moc"
