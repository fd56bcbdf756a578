/*
 * Tests the file-level helpers: copying into a file that must not exist yet, copying between open
 * devices, and creating folders with their parents. Failures are expected either as a false
 * return, as a FileCopyError whose text is the system's own error message, or as an optional
 * reason string from createFolder. Each test works in a fresh temporary directory made in init and
 * removed in cleanup.
 */
#include "files/file_copy.h"
#include "files/folder_creation.h"
#include "support/file_contents.h"
#include "support/file_size_limit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// Fills the bytes with a pattern that repeats every 251 bytes. Since that is not a power of two, a
// block copied to the wrong offset or written twice would not compare equal.
QByteArray bytesOf(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype at = 0; at < size; ++at)
        bytes[at] = char(at * 7 % 251);
    return bytes;
}

} // namespace

class TestFileCopy : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;

private slots:
    // init and cleanup run around every test function and every data row, so files from one case
    // never reach the next.
    void init() { _dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { _dir.reset(); }

    void copyIsWholeAndNeverOverwrites()
    {
        const QByteArray bytes = bytesOf(300 * 1024);
        writeFileBytes(_dir->filePath("source.jpg"), bytes);
        writeFileBytes(_dir->filePath("taken.jpg"), "someone else's");

        QVERIFY(copyToNewFile(_dir->filePath("source.jpg"), _dir->filePath("copy.jpg")));
        QCOMPARE(fileContents(_dir->filePath("copy.jpg")), bytes);
        // The target already exists, so the copy returns false instead of overwriting, and the
        // next line checks the old contents survive.
        QVERIFY(!copyToNewFile(_dir->filePath("source.jpg"), _dir->filePath("taken.jpg")));
        QCOMPARE(fileContents(_dir->filePath("taken.jpg")), QByteArray("someone else's"));
    }

    // /dev/full refuses every write with ENOSPC: the reason is the system's, not "Failure to
    // write block" or "Unknown error".
    void fullDiskGivesTheSystemsReason()
    {
        QFile full("/dev/full");
        // Unbuffered makes each write reach the device directly, so the failure surfaces inside
        // copyContents rather than at a later flush.
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("no /dev/full on this system");
        QByteArray bytes = bytesOf(100 * 1024);
        QBuffer source(&bytes);
        QVERIFY(source.open(QIODevice::ReadOnly));
        try {
            // Copies from an in-memory buffer, which shows copyContents works on any pair of open
            // devices and not only on paths.
            copyContents(source, full);
            QFAIL("the write to /dev/full succeeded");
        } catch (const FileCopyError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("No space left on device"));
        }
    }

    // A write that fails half-way (the file size limit stands in for a disk that fills up) leaves
    // no partial copy behind and says why.
    void failedWriteLeavesNoPartialCopy()
    {
        writeFileBytes(_dir->filePath("source.jpg"), bytesOf(512 * 1024));
        try {
            // The limit lives only inside the try block, so the existence check after the catch
            // runs without it. The 512 KiB source is well above the 100 KiB limit, so the write
            // fails part-way.
            const FileSizeLimit limit(100 * 1024);
            copyToNewFile(_dir->filePath("source.jpg"), _dir->filePath("copy.jpg"));
            QFAIL("the copy was made");
        } catch (const FileCopyError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("File too large"));
        }
        QVERIFY(!QFile::exists(_dir->filePath("copy.jpg")));
    }

    void unreadableSourceGivesTheSystemsReason()
    {
        try {
            // The source was never written, so opening it fails before the target is created.
            copyToNewFile(_dir->filePath("gone.jpg"), _dir->filePath("copy.jpg"));
            QFAIL("a missing file was copied");
        } catch (const FileCopyError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("No such file or directory"));
        }
        QVERIFY(!QFile::exists(_dir->filePath("copy.jpg")));
    }

    void folderCreationSaysWhyItFailed_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reason");
        // An empty reason means success. The test reads a nullopt as an empty string through
        // value_or.
        QTest::newRow("new, with its parents") << "a/b/c"
                                               << "";
        QTest::newRow("already there") << "existing"
                                       << "";
        QTest::newRow("a file in its place") << "file"
                                             << "Not a directory";
        // Creating the parents hits the plain file "file", so the failure comes from the parent
        // rather than from the last component.
        QTest::newRow("a file in a parent's place") << "file/inside"
                                                    << "Not a directory";
    }

    void folderCreationSaysWhyItFailed()
    {
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        // Every row gets the same layout: a folder "existing" and a plain file "file".
        QVERIFY(QDir(_dir->path()).mkdir("existing"));
        writeFileBytes(_dir->filePath("file"), "not a folder");
        const std::optional<QString> failure = createFolder(_dir->filePath(folder));
        QCOMPARE(failure.value_or(QString()), reason);
        if (reason.isEmpty())
            QVERIFY(QFileInfo(_dir->filePath(folder)).isDir());
    }
};

QTEST_GUILESS_MAIN(TestFileCopy)
#include "test_file_copy.moc"
