/*
 * Tests for preparing photos for print. decodeForPrint cuts an image to the box's proportions and
 * turns it upright by its EXIF orientation. It then scales it down to the print resolution without
 * enlarging it, and throws ImageDecodeError on data that is no image. The helpers build test
 * pictures, encode them, add an EXIF orientation block and compare colours or whole images with
 * room for lossy encoding. decodedTheSlowWay is the reference the fast decode must match. The
 * PdfImage tests go through PdfDocument and PdfReader to check what is embedded and drawn, how an
 * unreadable file is reported and that a rewritten file is decoded again.
 */
#include "images/image_decode_error.h"
#include "images/print_image.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_error.h"
#include "pdf/pdf_flex.h"
#include "pdf/pdf_image.h"
#include "support/pdf_reader.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace kinlark;
using kinlark::testing::PdfReader;

namespace {

// Left third red, middle third green, right third blue: a cover crop of a wide image keeps green.
QImage stripes(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // Integer division gives the leftover columns to the middle stripe; for 900 pixels each stripe
    // is 300 wide, so the centred 300 × 300 cut is exactly the green part.
    const int third = size.width() / 3;
    painter.fillRect(0, 0, third, size.height(), Qt::red);
    painter.fillRect(third, 0, size.width() - 2 * third, size.height(), Qt::green);
    painter.fillRect(size.width() - third, 0, third, size.height(), Qt::blue);
    return image;
}

QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90 applies to the lossy formats; the colour checks use near() because of what JPEG
    // loses.
    image.save(&buffer, format, 90);
    return bytes;
}

// A JPEG with an EXIF block whose orientation tag is `orientation` (6: turn 90° clockwise).
QByteArray withExifOrientation(const QByteArray &jpeg, quint16 orientation)
{
    QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2); // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8); // Orientation, SHORT, 1
    tiff += char(orientation >> 8) + QByteArray(1, char(orientation & 0xFF)) + QByteArray(2, '\0');
    tiff += QByteArray(4, '\0'); // no next directory
    // The segment's length field is written big-endian and counts its own two bytes plus the
    // payload.
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += payload;
    // The segment goes right after the JPEG's first two bytes, ahead of every other segment, so a
    // reader sees the orientation before the image data.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

bool near(QColor actual, QColor expected)
{
    // A channel may differ by up to 39 to allow for JPEG loss and smoothing at stripe edges.
    return qAbs(actual.red() - expected.red()) < 40 && qAbs(actual.green() - expected.green()) < 40
        && qAbs(actual.blue() - expected.blue()) < 40;
}

// The straightforward way to the printed part: decode the whole image, turn it upright, cut the
// centred part with the box's proportions and scale that smoothly down to the print resolution.
QImage decodedTheSlowWay(const QByteArray &bytes, QSizeF box)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QImage full = reader.read();
    const QSizeF pixels = box * printDotsPerInch / 72;
    // The smaller ratio picks the cover cut: for a 1600 × 1200 image in a 40-point square, pixels
    // is 166.67 each way and scale is min(9.6, 7.2) = 7.2, so the cut is 1200 × 1200, starting 200
    // pixels in.
    const qreal scale = std::min(full.width() / pixels.width(), full.height() / pixels.height());
    const QSize part(qRound(pixels.width() * scale), qRound(pixels.height() * scale));
    const QImage cut =
        full.copy(QRect(QPoint((full.width() - part.width()) / 2, (full.height() - part.height()) / 2), part));
    // Capping at the cut's own size keeps small images from being enlarged: a 120 × 90 image in
    // the same box gives scale 0.54, a 90 × 90 cut and a 90 × 90 result instead of 167 × 167.
    const QSize target(std::min(part.width(), int(std::ceil(pixels.width()))),
                       std::min(part.height(), int(std::ceil(pixels.height()))));
    return cut.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The mean difference of two images of one size per channel, alpha included, from 0 to 255.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y), q = right.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q))
                + qAbs(qAlpha(p) - qAlpha(q));
        }
    }
    // Four channels per pixel, so the sum is divided by four times the pixel count; the images are
    // assumed to have the same size.
    return sum / (4.0 * left.width() * left.height());
}

// A photo-like picture: smooth gradients with a sharp shape in the middle.
QImage scene(QSize size, bool transparentCorners = false)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(255 * x / size.width(), 255 * y / size.height(), 128));
    QPainter painter(&image);
    painter.setBrush(Qt::darkMagenta);
    painter.drawEllipse(
        QRect(QPoint(0, 0), size).adjusted(size.width() / 4, size.height() / 4, -size.width() / 4, -size.height() / 4));
    if (transparentCorners) {
        // Clear mode erases the top-left and bottom-right thirds to full transparency, so the
        // alpha channel has to survive the decode.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(0, 0, size.width() / 3, size.height() / 3, Qt::transparent);
        painter.fillRect(size.width() * 2 / 3, size.height() * 2 / 3, size.width() / 3, size.height() / 3,
                         Qt::transparent);
    }
    return image;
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
        QTest::newRow("camera jpeg in a card square")
            << QSize(1800, 1800) << QByteArray("JPEG") << QSizeF(40, 40) << QSize(167, 167);
        // A 900 × 300 image in a square box is cut to its centre 300 × 300 and then scaled down to
        // 167.
        QTest::newRow("wide png") << QSize(900, 300) << QByteArray("PNG") << QSizeF(40, 40) << QSize(167, 167);
        // An 80 × 40 box needs 333.33 × 166.67 pixels, rounded up to 334 × 167.
        QTest::newRow("wide box") << QSize(1200, 1200) << QByteArray("JPEG") << QSizeF(80, 40) << QSize(334, 167);
        // Cut to 30 × 30, which is fewer pixels than the 167 needed, so the size stays as it is.
        QTest::newRow("small image is not enlarged")
            << QSize(90, 30) << QByteArray("PNG") << QSizeF(40, 40) << QSize(30, 30);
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
        const QImage decoded = decodeForPrint(encode(stripes(QSize(900, 300)), "PNG"), QSizeF(40, 40));
        // Pixels two in from the corners stay clear of any blending at the cut's edges; both must
        // be green if only the middle stripe was kept.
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

        // The turned image is 300 × 600, the same proportions as a 40 × 80 box, so nothing is cut
        // and it is scaled to 167 × 334.
        const QImage decoded = decodeForPrint(jpeg, QSizeF(40, 80));
        QCOMPARE(decoded.size(), QSize(167, 334));
        QVERIFY(near(decoded.pixelColor(80, 20), Qt::red));
        QVERIFY(near(decoded.pixelColor(80, 310), Qt::blue));
    }

    void decodesAFiftyMegapixelJpeg()
    {
        // 8660 × 5780 is just over fifty million pixels.
        QImage huge(8660, 5780, QImage::Format_Grayscale8);
        huge.fill(128);
        const QByteArray jpeg = encode(huge, "JPEG");
        // Drops the pixel buffer before decoding, so only the encoded bytes are held while
        // decodeForPrint runs.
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
        // Cut to half its length, so the header is readable but the pixel data is incomplete.
        QTest::newRow("truncated jpeg") << jpeg.left(jpeg.size() / 2);
        QTest::newRow("truncated png") << png.left(png.size() / 2);
    }

    void rejectsDataThatIsNoImage()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(ImageDecodeError, decodeForPrint(bytes, QSizeF(40, 40)));
    }

    void embedsTheCroppedImageNotTheOriginal()
    {
        const QByteArray original = encode(stripes(QSize(1800, 1800)), "JPEG");
        PdfRow row;
        // The image is built from the encoded bytes and a 40-point square; the test checks that
        // the PDF holds the decoded, scaled version.
        row.add(std::make_unique<PdfImage>(original, QSizeF(40, 40)));
        PdfDocument document;
        document.addPage(PdfDocument::letterLandscape, QMarginsF(32, 32, 32, 32), row);
        const QByteArray pdf = document.bytes();

        static const QRegularExpression width(QStringLiteral("/Width (\\d+)"));
        const auto match = width.match(QString::fromLatin1(pdf));
        QVERIFY(match.hasMatch());
        // The image stream is 167 pixels wide, and a PDF under a quarter of the JPEG's size shows
        // that the original bytes were not copied in.
        QCOMPARE(match.captured(1).toInt(), 167);
        QCOMPARE_LT(pdf.size(), original.size() / 4);

        // Rendering at 144 dpi gives two pixels per point; the image spans points 32 to 72 across,
        // so 68 lands in the red stripe and 140 in the blue.
        const QImage page = PdfReader(pdf).render(0, 144);
        QVERIFY(near(page.pixelColor(2 * 32 + 4, 2 * 32 + 40), Qt::red));
        QVERIFY(near(page.pixelColor(2 * 72 - 4, 2 * 32 + 40), Qt::blue));
        // Two pixels past the image's right edge the page must be untouched white.
        QCOMPARE(page.pixelColor(2 * 72 + 2, 2 * 32 + 40), QColor(Qt::white));
    }
    // Decoding at reduced scale gives what a full decode, cut and scaled, gives.
    void scaledDecodeEqualsTheFullDecode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSizeF>("box");
        const QByteArray upright = encode(scene(QSize(1600, 1200)), "JPEG");
        QTest::newRow("camera jpeg") << upright << QSizeF(40, 40);
        QTest::newRow("exif turned clockwise, scaled") << withExifOrientation(upright, 6) << QSizeF(40, 40);
        QTest::newRow("exif turned anticlockwise, wide box") << withExifOrientation(upright, 8) << QSizeF(80, 40);
        // Orientations 6, 8 and 2 turn clockwise, turn anticlockwise and mirror, so each path of
        // the upright step is compared with QImageReader's own transform.
        QTest::newRow("exif mirrored") << withExifOrientation(upright, 2) << QSizeF(40, 40);
        QTest::newRow("png with transparency") << encode(scene(QSize(900, 600), true), "PNG") << QSizeF(40, 40);
        QTest::newRow("jpeg smaller than printed") << encode(scene(QSize(120, 90)), "JPEG") << QSizeF(40, 40);
        QTest::newRow("png with transparency smaller than printed")
            << encode(scene(QSize(100, 140), true), "PNG") << QSizeF(40, 40);
    }

    void scaledDecodeEqualsTheFullDecode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSizeF, box);
        const QImage fast = decodeForPrint(bytes, box);
        const QImage slow = decodedTheSlowWay(bytes, box);
        QCOMPARE(fast.size(), slow.size());
        QCOMPARE(fast.hasAlphaChannel(), slow.hasAlphaChannel());
        // A mean difference below 4 out of 255 allows for different scaling and JPEG decoding
        // while catching a shifted, turned or wrongly cut result.
        QCOMPARE_LT(meanDifference(fast, slow), 4.0);
    }

    // Photos decode in parallel; a document with many of them, each from its own file, lays out
    // each photo where it belongs, and an unreadable one fails the layout with its file's name.
    void photosFromFilesDecodeInParallel()
    {
        QTemporaryDir folder;
        PdfRow row;
        const Qt::GlobalColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
        for (const Qt::GlobalColor color : colors) {
            QImage image(900, 900, QImage::Format_RGB32);
            image.fill(color);
            // Each file is named after the colour's enum value, so the six paths differ.
            const QString path = folder.filePath(QString::number(int(color)) + QStringLiteral(".jpg"));
            QVERIFY(image.save(path, "JPEG"));
            row.add(PdfImage::fromFile(path, QSizeF(40, 40)));
        }
        PdfDocument document;
        document.addPage(PdfDocument::letterLandscape, QMarginsF(32, 32, 32, 32), row);
        const QImage page = PdfReader(document.bytes()).render(0, 72);
        // At 72 dpi one pixel is one point; photo index sits at 32 + 40 × index across, and 20
        // points in is its centre.
        for (int index = 0; index < int(std::size(colors)); ++index)
            QVERIFY2(near(page.pixelColor(32 + 40 * index + 20, 32 + 20), colors[index]),
                     qPrintable(QString::number(index)));

        PdfRow broken;
        broken.add(PdfImage::fromFile(folder.filePath(QString::number(int(Qt::red)) + QStringLiteral(".jpg")),
                                      QSizeF(40, 40)));
        // The missing file is accepted when the element is made; the test expects the error only
        // when addPage lays the row out.
        broken.add(PdfImage::fromFile(folder.filePath(QStringLiteral("missing.jpg")), QSizeF(40, 40)));
        PdfDocument failing;
        try {
            failing.addPage(PdfDocument::letterLandscape, QMarginsF(32, 32, 32, 32), broken);
            QFAIL("an unreadable photo file was laid out");
        } catch (const PdfError &error) {
            QVERIFY(QString::fromUtf8(error.what()).contains(QStringLiteral("missing.jpg")));
        }
    }

    // A photo printed again is not decoded again, unless its file has changed since.
    void aChangedPhotoFileIsDecodedAfresh()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("photo.jpg"));
        // Each call builds a new document from the file, so a second call can only skip decoding
        // through state kept outside the document.
        const auto printedColor = [&path] {
            PdfRow row;
            row.add(PdfImage::fromFile(path, QSizeF(40, 40)));
            PdfDocument document;
            document.addPage(PdfDocument::letterLandscape, QMarginsF(32, 32, 32, 32), row);
            return PdfReader(document.bytes()).render(0, 72).pixelColor(32 + 20, 32 + 20);
        };
        QImage image(600, 600, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path, "JPEG"));
        QVERIFY(near(printedColor(), Qt::red));
        // A second print of the unchanged file must give the same colour.
        QVERIFY(near(printedColor(), Qt::red));

        image.fill(Qt::blue);
        QVERIFY(image.save(path, "JPEG"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Moving the modification time 5 seconds ahead makes it differ from the first save even
        // when both saves fall within one tick of the file system's clock.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(near(printedColor(), Qt::blue));
    }
};

QTEST_MAIN(TestPdfImage)
#include "test_pdf_image.moc"
