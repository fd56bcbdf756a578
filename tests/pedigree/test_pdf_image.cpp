/*
 * Tests decodeForPrint and PdfImage, which turn encoded image bytes into a picture sized for a box
 * given in points at 300 dpi. decodeForPrint crops to cover the box, never enlarges, honours the
 * EXIF orientation and throws PdfError on data that does not decode. The helpers build inputs with
 * a known layout: stripes paints three colour bands, encode serializes a picture to a format, and
 * withExifOrientation splices an orientation tag into a JPEG. near compares colours loosely
 * because JPEG coding and resampling shift them. The last test lays out a page with PdfDocument
 * and renders it back with PdfReader to check what was embedded.
 */
#include "pedigree/pdf_document.h"
#include "pedigree/pdf_error.h"
#include "pedigree/pdf_flex.h"
#include "pedigree/pdf_image.h"
#include "pedigree/print_image.h"
#include "support/pdf_reader.h"

#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

using namespace kinlark;
using kinlark::testing::PdfReader;

namespace {

// Left third red, middle third green, right third blue: a cover crop of a wide image keeps green.
QImage stripes(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int third = size.width() / 3;
    painter.fillRect(0, 0, third, size.height(), Qt::red);
    // The middle band takes the remainder of the width: for 1000 pixels the thirds are 333 and the
    // middle is 1000 − 666 = 334 wide.
    painter.fillRect(third, 0, size.width() - 2 * third, size.height(), Qt::green);
    painter.fillRect(size.width() - third, 0, third, size.height(), Qt::blue);
    return image;
}

QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90 applies to the lossy formats; the test inputs then keep their colours closely
    // enough for near.
    image.save(&buffer, format, 90);
    return bytes;
}

// A JPEG with an EXIF block whose orientation tag is `orientation` (6: turn 90° clockwise).
QByteArray withExifOrientation(const QByteArray &jpeg, quint16 orientation)
{
    QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2);                                   // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8);           // Orientation, SHORT, 1
    // The four-byte value field of a SHORT entry holds the value big-endian in its first two
    // bytes, followed by two bytes of padding.
    tiff += char(orientation >> 8) + QByteArray(1, char(orientation & 0xFF)) + QByteArray(2, '\0');
    tiff += QByteArray(4, '\0');                                         // no next directory
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    // The segment length counts its own two bytes and the payload, but not the 0xFFE1 marker.
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += payload;
    // The segment is placed directly after the two-byte start-of-image marker, ahead of the
    // encoder's own segments.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Each channel may differ by up to 39, enough to absorb compression and scaling noise while still
// telling red, green and blue apart.
bool near(QColor actual, QColor expected)
{
    return qAbs(actual.red() - expected.red()) < 40 && qAbs(actual.green() - expected.green()) < 40
        && qAbs(actual.blue() - expected.blue()) < 40;
}

} // namespace

class TestPdfImage : public QObject
{
    Q_OBJECT

private slots:
    void decodesAtPrintResolution_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QSize>("expected");
        // 40 points at 300 dpi are 167 pixels.
        QTest::newRow("camera jpeg in a card square") << QSize(1800, 1800) << QByteArray("JPEG") << QSizeF(40, 40) << QSize(167, 167);
        QTest::newRow("wide png") << QSize(900, 300) << QByteArray("PNG") << QSizeF(40, 40) << QSize(167, 167);
        // 80 points at 300 dpi are 333.3 pixels, and the row expects 334, so the height and width
        // are rounded up.
        QTest::newRow("wide box") << QSize(1200, 1200) << QByteArray("JPEG") << QSizeF(80, 40) << QSize(334, 167);
        // A 90 × 30 source cropped to a square keeps its 30 × 30 centre and stays at that size
        // instead of growing to 167.
        QTest::newRow("small image is not enlarged") << QSize(90, 30) << QByteArray("PNG") << QSizeF(40, 40) << QSize(30, 30);
        QTest::newRow("bmp") << QSize(600, 600) << QByteArray("BMP") << QSizeF(40, 40) << QSize(167, 167);
    }

    void decodesAtPrintResolution()
    {
        QFETCH(QSize, source);
        QFETCH(QByteArray, format);
        QFETCH(QSizeF, box);
        QFETCH(QSize, expected);
        const QImage decoded = decodeForPrint(encode(stripes(source), format.constData()), box);
        QCOMPARE(decoded.size(), expected);
    }

    void coverCropKeepsTheCentre()
    {
        // The square crop of a 900 × 300 image keeps columns 300 to 599, the green band, so both
        // corners checked below must be green.
        const QImage decoded = decodeForPrint(encode(stripes(QSize(900, 300)), "PNG"), QSizeF(40, 40));
        QVERIFY(near(decoded.pixelColor(2, 2), Qt::green));
        QVERIFY(near(decoded.pixelColor(decoded.width() - 3, decoded.height() - 3), Qt::green));
    }

    void turnsPhotosUprightByTheirExifOrientation()
    {
        // Stored 600 × 300 with red on the left; turned clockwise it is 300 × 600 with red on top.
        QImage stored(600, 300, QImage::Format_RGB32);
        stored.fill(Qt::blue);
        QPainter(&stored).fillRect(0, 0, 300, 300, Qt::red);
        const QByteArray jpeg = withExifOrientation(encode(stored, "JPEG"), 6);

        // The upright picture is 300 × 600, and a 40 × 80 point box gives 167 × 334, so y 20 lies
        // in the red top half and y 310 in the blue bottom half.
        const QImage decoded = decodeForPrint(jpeg, QSizeF(40, 80));
        QCOMPARE(decoded.size(), QSize(167, 334));
        QVERIFY(near(decoded.pixelColor(80, 20), Qt::red));
        QVERIFY(near(decoded.pixelColor(80, 310), Qt::blue));
    }

    void decodesAFiftyMegapixelJpeg()
    {
        // 8660 × 5780 is about fifty megapixels; one grayscale byte per pixel keeps the source
        // itself small.
        QImage huge(8660, 5780, QImage::Format_Grayscale8);
        huge.fill(128);
        const QByteArray jpeg = encode(huge, "JPEG");
        // Releasing the source first means only the encoded bytes and the decode are in memory
        // during the call.
        huge = QImage();
        QCOMPARE(decodeForPrint(jpeg, QSizeF(40, 40)).size(), QSize(167, 167));
    }

    void rejectsDataThatIsNoImage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray jpeg = encode(stripes(QSize(300, 300)), "JPEG");
        const QByteArray png = encode(stripes(QSize(300, 300)), "PNG");
        QTest::newRow("text") << QByteArray("not an image at all");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated jpeg") << jpeg.left(jpeg.size() / 2);
        QTest::newRow("truncated png") << png.left(png.size() / 2);
    }

    void rejectsDataThatIsNoImage()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(PdfError, decodeForPrint(bytes, QSizeF(40, 40)));
    }

    void embedsTheCroppedImageNotTheOriginal()
    {
        const QByteArray original = encode(stripes(QSize(1800, 1800)), "JPEG");
        PdfRow row;
        // An 1800 × 1800 square needs no crop and is only scaled, so red stays on the left and
        // blue on the right.
        row.add(std::make_unique<PdfImage>(original, QSizeF(40, 40)));
        PdfDocument document;
        document.addPage(PdfDocument::letterLandscape, QMarginsF(32, 32, 32, 32), row);
        const QByteArray pdf = document.bytes();

        static const QRegularExpression width(QStringLiteral("/Width (\\d+)"));
        const auto match = width.match(QString::fromLatin1(pdf));
        QVERIFY(match.hasMatch());
        QCOMPARE(match.captured(1).toInt(), 167);
        // A quarter of the source size bounds the whole PDF, which holds only if the scaled
        // picture, not the source bytes, was embedded.
        QCOMPARE_LT(pdf.size(), original.size() / 4);

        // At 144 dpi one point is two pixels: the image spans x 32 to 72 points, so 4 pixels
        // inside each edge are red and blue, 2 pixels past the right edge is page white, and y
        // sits 20 points into the picture.
        const QImage page = PdfReader(pdf).render(0, 144);
        QVERIFY(near(page.pixelColor(2 * 32 + 4, 2 * 32 + 40), Qt::red));
        QVERIFY(near(page.pixelColor(2 * 72 - 4, 2 * 32 + 40), Qt::blue));
        QCOMPARE(page.pixelColor(2 * 72 + 2, 2 * 32 + 40), QColor(Qt::white));
    }
};

QTEST_MAIN(TestPdfImage)
#include "test_pdf_image.moc"
