/*
 * Tests the platform layer: how the plug-in registry fills PlatformServices, the fitting of chosen
 * pictures within size limits, file dialogs answered through futures, the file selector's filter
 * and starting folder, printing through an external command and the desktop file opener. Most
 * calls return a QFuture, which the tests wait on with finishes so that dialogs and child
 * processes still get events. exceptionText turns a failed future into its error text for
 * comparison.
 */
#include "generated_plugin_registrant.h"

#include "database/database_helper.h"
#include "database/internal/database_factory.h"
#include "platform/desktop_file_opener.h"
#include "platform/platform_services.h"
#include "platform/plugins/dialog_file_selector.h"
#include "platform/plugins/file_dialog_answer.h"
#include "platform/plugins/gallery_image_chooser.h"
#include "platform/plugins/plugin_registry.h"
#include "platform/plugins/system_print_service.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace kinlark;

namespace {

// Waits for a future without blocking the event loop the dialogs and processes need.
template <typename T>
bool finishes(const QFuture<T> &future)
{
    // Runs the event loop until the future is finished or 10000 ms have passed, and returns false
    // on timeout.
    return QTest::qWaitFor([&] { return future.isFinished(); }, 10000);
}

// waitForFinished rethrows the exception stored in the future; a future that finished without one
// gives an empty string.
QString exceptionText(QFuture<void> future)
{
    try {
        future.waitForFinished();
    } catch (const std::exception &error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

} // namespace

class TestPlatformPlugins : public QObject
{
    Q_OBJECT

private slots:
    void registersThePluginsInOrderUnderUniqueNames();
    void aPluginNameCanBeAskedForOnlyOnce();

    void fitsLargePicturesWithinTheLimits_data();
    void fitsLargePicturesWithinTheLimits();
    void unreadablePictureIsAnError();

    void fileDialogAnswersWithTheChosenFile();
    void fileDialogCancelledOrDestroyedAnswersNone_data();
    void fileDialogCancelledOrDestroyedAnswersNone();
    void fileSelectorFiltersByTheGivenExtensions();
    void fileSelectorStartsAtHomeThenInTheLastFolder();

    void printCommandGetsThePathAsOneArgument();
    void printFailuresCarryTheErrorText_data();
    void printFailuresCarryTheErrorText();

    void openerReportsWhenNoApplicationOpensTheFile();
};

void TestPlatformPlugins::registersThePluginsInOrderUnderUniqueNames()
{
    PlatformServices services;
    QWidget view;
    ViewPluginRegistry registry(&view, services);

    RegisterGeneratedPlugins(&registry);

    // The registry keeps the plug-in names in the order they were registered, and registering puts
    // each plug-in's implementation into the services.
    QCOMPARE(registry.pluginNames(), (QStringList{"file_picker", "file_selector", "printing", "sqlite"}));
    QVERIFY(dynamic_cast<GalleryImageChooser *>(&services.imageChooser()));
    QVERIFY(dynamic_cast<DialogFileSelector *>(&services.fileSelector()));
    QVERIFY(dynamic_cast<SystemPrintService *>(&services.printService()));
    // The SQLite plug-in's engine works inline: the open is finished when it returns.
    QTemporaryDir folder;
    auto opening =
        DatabaseHelper::instance().databaseFactory().openDatabase(folder.filePath("plugin.db"), OpenOptions{});
    // The future is already finished when openDatabase returns, with no waiting in between.
    QVERIFY(opening.isFinished());
    QVERIFY(opening.result());
}

void TestPlatformPlugins::aPluginNameCanBeAskedForOnlyOnce()
{
    PlatformServices services;
    // A registry can be made without a view when only names are requested.
    ViewPluginRegistry registry(nullptr, services);
    registry.registrarForPlugin("printing");
    // The second request for the same name throws, and the name is still listed once.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, registry.registrarForPlugin("printing"));
    QCOMPARE(registry.pluginNames(), QStringList{"printing"});
}

void TestPlatformPlugins::fitsLargePicturesWithinTheLimits_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QSize>("expected");

    // Each size is scaled by one factor until its longer side is 1800: 6000 by 4000 times 0.3
    // gives 1800 by 1200, and 3000 by 6000 gives 900 by 1800.
    QTest::newRow("wide camera photo") << QSize(6000, 4000) << "jpg" << true << QSize(1800, 1200);
    QTest::newRow("tall photo") << QSize(3000, 6000) << "jpg" << true << QSize(900, 1800);
    QTest::newRow("large png becomes jpeg") << QSize(2400, 2400) << "png" << true << QSize(1800, 1800);
    // A picture already within the limits is not copied: the source path itself comes back.
    QTest::newRow("exactly the limit") << QSize(1800, 1800) << "jpg" << false << QSize(1800, 1800);
    QTest::newRow("small picture") << QSize(640, 480) << "png" << false << QSize(640, 480);
}

void TestPlatformPlugins::fitsLargePicturesWithinTheLimits()
{
    QFETCH(QSize, picture);
    QFETCH(QString, format);
    QFETCH(bool, copied);
    QFETCH(QSize, expected);
    QTemporaryDir folder;
    const QString source = folder.filePath("picture." + format);
    QImage image(picture, QImage::Format_RGB32);
    image.fill(QColor(63, 81, 181));
    QVERIFY(image.save(source));

    // The first two values are the bounds that the expected sizes show.
    const QString result = fitImageWithinLimits(source, ImagePickOptions{1800, 1800, 85});

    // A different path means a new file was written.
    QCOMPARE(result != source, copied);
    QImageReader reader(result);
    QCOMPARE(reader.size(), expected);
    if (copied) {
        // Every copy is JPEG, even when the source is PNG, and the source stays on disk.
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QVERIFY(QFile::exists(source));
        QFile::remove(result);
    }
}

void TestPlatformPlugins::unreadablePictureIsAnError()
{
    QTemporaryDir folder;
    QFile file(folder.filePath("notes.jpg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    // A file whose content is not a picture makes fitting throw std::runtime_error.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, fitImageWithinLimits(file.fileName(), ImagePickOptions{}));
}

void TestPlatformPlugins::fileDialogAnswersWithTheChosenFile()
{
    QTemporaryDir folder;
    const QString chosen = folder.filePath("photo.png");
    QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(chosen));
    QWidget view;
    view.show();
    // The non-native dialog is a Qt widget, so the test can select a file and accept it.
    auto *dialog = new QFileDialog(&view, "Open", folder.path());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    QPointer<QFileDialog> guard(dialog);

    auto answer = openFileDialog(dialog);
    QVERIFY(dialog->isVisible());
    // The future stays open while the dialog is shown and finishes only once the dialog answers.
    QVERIFY(!answer.isFinished());
    dialog->selectFile(chosen);
    static_cast<QDialog *>(dialog)->accept();

    QVERIFY(finishes(answer));
    QCOMPARE(answer.result(), std::optional<QString>(chosen));
    // The dialog is deleted after it answers, which QTRY waits for.
    QTRY_VERIFY(guard.isNull());
}

void TestPlatformPlugins::fileDialogCancelledOrDestroyedAnswersNone_data()
{
    QTest::addColumn<bool>("destroyView");
    QTest::newRow("cancelled") << false;
    QTest::newRow("destroyed with its view") << true;
}

void TestPlatformPlugins::fileDialogCancelledOrDestroyedAnswersNone()
{
    QFETCH(bool, destroyView);
    // The view is made on the heap so that the destroyed case can delete it while the dialog is
    // open.
    auto *view = new QWidget;
    view->show();
    auto *dialog = new QFileDialog(view);
    dialog->setOption(QFileDialog::DontUseNativeDialog);

    auto answer = openFileDialog(dialog);
    if (destroyView)
        delete view;
    else
        dialog->reject();

    QVERIFY(finishes(answer));
    QCOMPARE(answer.result(), std::optional<QString>());
    // In the cancelled case the view is deleted here, taking the dialog with it.
    if (!destroyView)
        delete view;
}

void TestPlatformPlugins::fileSelectorFiltersByTheGivenExtensions()
{
    // Each extension becomes "*.ext", in the given order, inside parentheses after the label.
    QCOMPARE(fileNameFilter("Images", {"bmp", "gif", "jpeg", "jpg", "png"}),
             QString("Images (*.bmp *.gif *.jpeg *.jpg *.png)"));

    QWidget view;
    view.show();
    DialogFileSelector selector(&view);
    auto answer = selector.openFile("Images", {"png", "jpg"});
    // The selector creates its dialog as a child of the view, which is how the test finds it.
    auto *dialog = view.findChild<QFileDialog *>();
    QVERIFY(dialog);
    QCOMPARE(dialog->nameFilters(), QStringList{"Images (*.png *.jpg)"});
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    dialog->reject();
    QVERIFY(finishes(answer));
    QCOMPARE(answer.result(), std::optional<QString>());
}

// "Browse Files" opens in the home folder, later in the folder of the file chosen last.
void TestPlatformPlugins::fileSelectorStartsAtHomeThenInTheLastFolder()
{
    QTemporaryDir folder;
    const QString chosen = folder.filePath("photo.png");
    QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(chosen));
    QWidget view;
    view.show();
    DialogFileSelector selector(&view);

    auto first = selector.openFile("Images", {"png"});
    QPointer<QFileDialog> dialog = view.findChild<QFileDialog *>();
    QVERIFY(dialog);
    // Canonical paths are compared so that symbolic links in the home path do not matter.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir::home().canonicalPath());
    dialog->selectFile(chosen);
    static_cast<QDialog *>(dialog.data())->accept();
    QVERIFY(finishes(first));
    QTRY_VERIFY(dialog.isNull());

    auto second = selector.openFile("Images", {"png"});
    dialog = view.findChild<QFileDialog *>();
    QVERIFY(dialog);
    // The second dialog opens in the folder of the file chosen first.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    dialog->reject();
    QVERIFY(finishes(second));
}

void TestPlatformPlugins::printCommandGetsThePathAsOneArgument()
{
    // "touch" stands in for the print command: the file it makes shows the argument it received.
    QTemporaryDir folder;
    // The name holds quotes, a semicolon, a dollar sign, backquotes, parentheses and spaces; touch
    // creates a file of exactly this name only if it received the whole path as a single argument.
    const QString path = folder.filePath("Rex's pedigree; rm -rf $HOME `id` (1).pdf");
    SystemPrintService printer(QStringLiteral("touch"));

    auto printing = printer.printPdf(path);

    QVERIFY(finishes(printing));
    QCOMPARE(exceptionText(printing), QString());
    QVERIFY(QFile::exists(path));
}

void TestPlatformPlugins::printFailuresCarryTheErrorText_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");
    // ls on a missing file fails with the system's message; a program that does not exist cannot
    // start at all.
    QTest::newRow("command fails") << "ls"
                                   << "No such file or directory";
    QTest::newRow("command missing") << "kinlark-no-such-print-command"
                                     << "could not be started";
}

void TestPlatformPlugins::printFailuresCarryTheErrorText()
{
    QFETCH(QString, program);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    SystemPrintService printer(program);

    auto printing = printer.printPdf(folder.filePath("missing.pdf"));

    QVERIFY(finishes(printing));
    const QString error = exceptionText(printing);
    QVERIFY2(error.contains(expected), qPrintable(error));
}

void TestPlatformPlugins::openerReportsWhenNoApplicationOpensTheFile()
{
    // The offscreen platform has no desktop to hand the file to.
    DesktopFileOpener opener;
    auto opening = opener.openWithDefaultApplication("/tmp/kinlark-pedigree.pdf");
    // The error names the file in quotes.
    QCOMPARE(exceptionText(opening), QString("no application could open \"/tmp/kinlark-pedigree.pdf\""));
}

// A full application object is created, because the dialogs and views are widgets.
QTEST_MAIN(TestPlatformPlugins)
#include "test_platform_plugins.moc"
