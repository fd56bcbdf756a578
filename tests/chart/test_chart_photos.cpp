// The chart's photos come from their thumbnails in the desktop's shared cache: a current one is
// printed without opening the photo, anything else is made again from the photo, and the printed
// picture is the one a full decode of the photo gives.
#include "chart/pedigree_chart.h"
#include "database/pedigree_store.h"
#include "images/print_image.h"
#include "images/thumbnail_attributes.h"
#include "images/thumbnail_location.h"
#include "pdf/decoded_images.h"
#include "pdf/pdf_element.h"
#include "services/app_services.h"
#include "support/await_task.h"
#include "support/file_contents.h"
#include "support/file_events.h"
#include "support/file_size_limit.h"
#include "support/pedigree_fixture.h"
#include "support/photo_files.h"

#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTest>

#include <utime.h>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// A picture with the detail of a photograph: soft gradients, hard edges and fine lines.
QImage scene(QSize size)
{
    // RGB32 has no alpha, so every pixel is opaque once the corner-to-corner gradient from blue to
    // yellow fills it; the ellipse and lines then add hard, antialiased edges on top of the smooth
    // ramp.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(30, 90, 200));
    sky.setColorAt(1, QColor(240, 200, 80));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 40, 60));
    painter.drawEllipse(QPointF(size.width() * 0.45, size.height() * 0.5), size.width() * 0.2, size.height() * 0.25);
    // The pen widens with the image but never drops below 1 pixel: a width of 4000 gives 20, while
    // 150 gives 150 / 200 = 0, which is raised to 1.
    painter.setPen(QPen(Qt::black, std::max(1, size.width() / 200)));
    // The step is a 25th of the width, so roughly 25 diagonal strokes cross the middle third; for
    // width 150 the step is 6 and each line runs 15 pixels to the right.
    for (int x = 0; x < size.width(); x += size.width() / 25)
        painter.drawLine(x, size.height() / 3, x + size.width() / 10, size.height() * 2 / 3);
    return image;
}

// Sets both the access and the modification time to one whole number of seconds since the epoch,
// so a test can move the photo's recorded time away from the one stored in its thumbnail by a
// known amount.
void setModified(const QString &path, qint64 seconds)
{
    const utimbuf times{seconds, seconds};
    utime(QFile::encodeName(path).constData(), &times);
}

// The mean difference of two images of one size per colour channel, from 0 to 255.
double meanDifference(const QImage &a, const QImage &b)
{
    // Both images are converted to RGB32 so pixel() yields comparable values whatever their source
    // formats; the loops walk the first image's size, so callers compare sizes first.
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y), q = right.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    // The sum covers three channels of every pixel, so dividing by three times the pixel count
    // gives the mean per channel: a red-only error of 3 everywhere gives 1.0.
    return sum / (3.0 * left.width() * left.height());
}

bool near(const QColor &actual, const QColor &expected)
{
    // Each channel may be off by less than 30, which lets JPEG noise pass at the sampled pixel but
    // tells the orange 200,120,40 apart from dark green or from the blue 40,60,200.
    return qAbs(actual.red() - expected.red()) < 30 && qAbs(actual.green() - expected.green()) < 30
        && qAbs(actual.blue() - expected.blue()) < 30;
}

} // namespace

// Each test gets a fresh TestEnvironment holding one stored animal, Bella, whose photo is an
// orange 1200 by 900 JPEG. Clearing DecodedImages around every test means no picture survives in
// memory between tests, and watching the photo for opens tells whether a chart took its picture
// from the thumbnail cache or from the photo itself.
class TestChartPhotos : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> _env;
    QString _photo;
    Id _subject = 0;

    // Built again on each call from the environment's thumbnails path.
    ThumbnailLocation cache() const { return ThumbnailLocation(_env->thumbnailsPath()); }
    // The large thumbnail is keyed by the photo's file URI, so its path follows _photo.
    QString largeThumbnail() const { return cache().path(ThumbnailSize::Large, ThumbnailLocation::fileUri(_photo)); }
    // Overwrites the photo with a single-colour 1200 by 900 JPEG and returns the path writeFile
    // gives back.
    QString writePhoto(const QColor &colour) { return writeFile(_photo, jpegPhoto(QSize(1200, 900), colour)); }

    // The chart of the subject, laid out and written as in a generation; the colour printed in
    // the middle of its photo square.
    QColor printedPhotoColour()
    {
        // The store is read afresh each time, so a rewritten photo or a changed modification time
        // is picked up by the next chart.
        const PedigreeReading read = awaitTask(_env->services().pedigreeStore().read(_subject));
        const std::unique_ptr<PdfElement> page = buildPedigreePage(read.data, read.settings, QStringLiteral("Title"));
        const PdfReader reader(pedigreeDocumentBytes(*page));
        // Bella is the only animal, so the first Bella word lies on the one card with a photo.
        const PdfWord name = reader.wordsNamed(QStringLiteral("Bella")).value(0);
        // The square's centre lies 8 points and then half of a 40-point square left of the name,
        // and 4 points below the name's top falls inside it. The doubling turns points into pixels
        // of the 144 rendering; a name left at 100 gives x = 2 × 72 = 144.
        return reader.render(0, 144).pixelColor(qRound(2 * (name.box.left() - 8 - 20)),
                                                qRound(2 * (name.box.top() + 4)));
    }

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        _photo = _env->documentsPath() + QStringLiteral("/animal_images/bella.jpg");
        writePhoto(QColor(200, 120, 40));
        // The photo is written before addAnimal, so the stored record names an existing file.
        _subject = addAnimal(*_env, QStringLiteral("Bella"), 0, 0, QStringLiteral("f"), _photo);
        DecodedImages::clear(); // as in a freshly started program
    }
    void cleanup()
    {
        // Cleared before the environment goes, so the next test starts with no decoded picture in
        // memory.
        DecodedImages::clear();
        _env.reset();
    }

    void firstChartMakesTheThumbnailAndLaterOnesNeverOpenThePhoto()
    {
        QVERIFY(!QFile::exists(largeThumbnail()));
        QVERIFY(near(printedPhotoColour(), QColor(200, 120, 40)));
        // The 4:3 photo kept in proportion at the large size gives 256 by 192.
        QCOMPARE(QImage(largeThumbnail()).size(), QSize(256, 192));

        // Without this the second chart could reuse the picture decoded in memory; it then has to
        // come from disk, and zero opens of the photo show it came from the thumbnail.
        DecodedImages::clear();
        FileEvents opens(_photo, IN_OPEN);
        QVERIFY(near(printedPhotoColour(), QColor(200, 120, 40)));
        QCOMPARE(opens.count(), 0);
    }

    // A current thumbnail another program made is printed as it is: the photo is not looked at.
    void chartPrintsTheCurrentThumbnailAnotherProgramMade()
    {
        // Dark green differs from the orange photo, so printing green proves the thumbnail was
        // used. The URI and seconds written into it match the photo, so the cache takes it as
        // current.
        QImage theirs(256, 192, QImage::Format_RGB32);
        theirs.fill(Qt::darkGreen);
        theirs.setText(thumb::uri, QString::fromLatin1(ThumbnailLocation::fileUri(_photo)));
        theirs.setText(thumb::modified, QString::number(QFileInfo(_photo).lastModified().toSecsSinceEpoch()));
        // A fresh environment may not have the large folder yet.
        QVERIFY(QDir().mkpath(cache().folder(ThumbnailSize::Large)));
        QVERIFY(QImageWriter(largeThumbnail(), "png").write(theirs));

        FileEvents opens(_photo, IN_OPEN);
        QVERIFY(near(printedPhotoColour(), QColor(Qt::darkGreen)));
        QCOMPARE(opens.count(), 0);
    }

    void staleThumbnailIsMadeAgain()
    {
        // The first chart stores a thumbnail stamped with this time; the photo is then rewritten
        // in blue and dated 60 seconds later, so the stored stamp no longer matches.
        setModified(_photo, 1700000000);
        QVERIFY(near(printedPhotoColour(), QColor(200, 120, 40)));
        writePhoto(QColor(40, 60, 200));
        setModified(_photo, 1700000060);

        QVERIFY(near(printedPhotoColour(), QColor(40, 60, 200)));
        const QImage remade(largeThumbnail());
        QCOMPARE(remade.text(thumb::modified), QStringLiteral("1700000060"));
        // The centre of a 256 by 192 thumbnail.
        QVERIFY(near(remade.pixelColor(128, 96), QColor(40, 60, 200)));
    }

    // Whatever is wrong with the cache, the chart prints the photo, and the thumbnail is made
    // again where the cache takes it.
    void chartPrintsThePhotoWhateverTheCacheHolds_data()
    {
        // kind picks the single way the stored thumbnail is spoiled. remade tells whether a
        // correct thumbnail must be on disk afterwards: "folder" puts a plain file where the
        // thumbnails folder should be, and "full" limits file size while the chart is made, so
        // neither can store one.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("remade");
        QTest::newRow("not a PNG") << "jpeg" << true;
        QTest::newRow("truncated") << "truncated" << true;
        QTest::newRow("wrong size") << "size" << true;
        QTest::newRow("another URI") << "uri" << true;
        QTest::newRow("older MTime") << "mtime" << true;
        QTest::newRow("cache folder cannot be made") << "folder" << false;
        QTest::newRow("disk full") << "full" << false;
    }
    void chartPrintsThePhotoWhateverTheCacheHolds()
    {
        QFETCH(QString, kind);
        QFETCH(bool, remade);
        const qint64 modified = QFileInfo(_photo).lastModified().toSecsSinceEpoch();
        // Apart from the one spoiled property, the thumbnail is complete: dark green, the photo's
        // URI and the photo's seconds. "size" makes it 400 by 300 and "mtime" one second older.
        QImage bad(kind == "size" ? QSize(400, 300) : QSize(256, 192), QImage::Format_RGB32);
        bad.fill(Qt::darkGreen);
        bad.setText(thumb::uri,
                    kind == "uri" ? QStringLiteral("file:///elsewhere.jpg")
                                  : QString::fromLatin1(ThumbnailLocation::fileUri(_photo)));
        bad.setText(thumb::modified, QString::number(kind == "mtime" ? modified - 1 : modified));
        QVERIFY(QDir().mkpath(cache().folder(ThumbnailSize::Large)));
        // For "jpeg" the bytes are JPEG although the path is the cache's PNG name.
        QVERIFY(bad.save(largeThumbnail(), kind == "jpeg" ? "JPEG" : "PNG"));
        if (kind == "truncated")
            QVERIFY(QFile::resize(largeThumbnail(), QFileInfo(largeThumbnail()).size() / 2));
        if (kind == "folder")
            QVERIFY(QDir(_env->thumbnailsPath()).removeRecursively()
                    && QFile(_env->thumbnailsPath()).open(QIODevice::WriteOnly));

        // The optional lives only inside this block, so the size limit covers making the chart and
        // is gone before the stored thumbnail is read.
        QColor printed;
        {
            std::optional<FileSizeLimit> full;
            if (kind == "full") {
                // The spoiled file goes first, so a leftover cannot pass for a remade thumbnail.
                QVERIFY(QFile::remove(largeThumbnail()));
                full.emplace(100);
            }
            printed = printedPhotoColour();
        }
        QVERIFY2(near(printed, QColor(200, 120, 40)), qPrintable(printed.name()));
        // It counts as remade only if it loads, carries the photo's seconds and shows orange in
        // its centre. A surviving dark green file, or no file, counts as not remade.
        const QImage stored(largeThumbnail());
        QCOMPARE(!stored.isNull() && stored.text(thumb::modified) == QString::number(modified)
                     && near(stored.pixelColor(128, 96), QColor(200, 120, 40)),
                 remade);
    }

    // The picture printed from the thumbnail is the photo's own at the printed size.
    void printedPictureIsTheFullDecodeAtPrintedSize_data()
    {
        // Orientation 1 is upright; 6 marks a photo that has to be turned.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("orientation");
        QTest::newRow("camera, landscape") << QSize(4000, 3000) << 1;
        QTest::newRow("phone, turned by EXIF") << QSize(4000, 3000) << 6;
        QTest::newRow("wide: from the x-large thumbnail") << QSize(3200, 1800) << 1;
        QTest::newRow("smaller than the printed square") << QSize(150, 120) << 1;
    }
    void printedPictureIsTheFullDecodeAtPrintedSize()
    {
        QFETCH(QSize, size);
        QFETCH(int, orientation);
        QVERIFY(writeJpegWithOrientation(_photo, scene(size), orientation));
        // The chart's 40-point photo square.
        const QSizeF box(40, 40);
        // The reference: the photo's whole bytes decoded for the same box.
        const QImage full = decodeForPrint(fileContents(_photo), box);
        const QImage made = printImageOfPhoto(_photo, box); // from the photo, writing the thumbnail
        // Started only after the first call, so it counts just the opens made by the second call.
        FileEvents opens(_photo, IN_OPEN);
        const QImage fromThumbnail = printImageOfPhoto(_photo, box);
        QCOMPARE(opens.count(), 0);
        for (const QImage &printed : {made, fromThumbnail}) {
            QCOMPARE(printed.size(), full.size());
            // Under 3 of 255 per channel on average, for both the picture made from the photo and
            // the one read from its thumbnail.
            QCOMPARE_LT(meanDifference(printed, full), 3.0);
        }
    }

    // Two programs making the same thumbnails at once: both charts print, one file each results.
    void twoProgramsChartingAtOnce()
    {
        QStringList photos;
        // Hues 24 apart, from 0 to 336, give 15 different photos and so 15 separate thumbnails.
        for (int i = 0; i < 15; ++i) {
            photos << writeFile(_env->documentsPath() + QStringLiteral("/animal_images/%1.jpg").arg(i),
                                jpegPhoto(QSize(1600, 1200), QColor::fromHsv(i * 24, 200, 200)));
        }
        QProcess first, second;
        const QString output = _env->documentsPath() + QStringLiteral("/chart_%1.pdf");
        int index = 0;
        // Both processes start before either is waited for, so they make the same thumbnails at
        // the same time. Each gets its output path and then the 15 photos, which is the 17
        // arguments, program included, that chart_maker requires.
        for (QProcess *maker : {&first, &second})
            maker->start(QStringLiteral(CHART_MAKER), QStringList{output.arg(++index)} + photos);
        for (QProcess *maker : {&first, &second}) {
            QVERIFY(maker->waitForFinished(120000));
            QCOMPARE(maker->exitStatus(), QProcess::NormalExit);
            QCOMPARE(maker->exitCode(), 0);
        }
        for (int chart = 1; chart <= 2; ++chart) {
            const QByteArray pdf = fileContents(output.arg(chart));
            // Each PDF embeds one image per animal.
            QCOMPARE(pdf.count("/Subtype /Image"), 15);
            QVERIFY(PdfReader(pdf).isValid());
        }
        // Hidden files are listed too, so any extra or leftover file, hidden or not, makes the
        // count differ from 15.
        QCOMPARE(QDir(cache().folder(ThumbnailSize::Large)).entryList(QDir::Files | QDir::Hidden).size(), 15);
    }
};

QTEST_MAIN(TestChartPhotos)
#include "test_chart_photos.moc"
