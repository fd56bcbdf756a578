/*
 * Tests the writing of document files and of the register's CSV export. writeDocumentFile is shown
 * to handle a file name of the full 255 UTF-8 bytes, to create its folder, to replace an existing
 * file without leaving a temporary one behind, and to throw DocumentWriteError on a name that is
 * too long. The CSV export is shown to use a dated default name, to replace an older file, to be
 * readable by others and to throw CsvWriteError when its folder cannot exist.
 */
#include "chart/pedigree_file.h"
#include "exchange/csv_export.h"
#include "services/csv_export_job.h"
#include "services/document_file.h"
#include "support/file_contents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kinlark;
using namespace kinlark::testing;

class TestDocumentFile : public QObject
{
    Q_OBJECT

private slots:
    void fileOfTheLongestNameIsWrittenAndReplacesAnOlderOne()
    {
        QTemporaryDir documents;
        // The pedigrees folder does not exist yet, so the first write has to create it.
        const QString folder = documents.filePath(QStringLiteral("pedigrees"));
        // "pedigree_" and "_1700000000000.pdf" leave 228 of a file name's 255 bytes to the name.
        const QString fileName = pedigreeFileName(QString(114, QChar(0x0416)), 1700000000000);
        // 114 characters of two UTF-8 bytes each fill the 228 bytes left to the name.
        QCOMPARE(fileName.toUtf8().size(), 255);

        const QString path = writeDocumentFile(folder, fileName, QByteArrayLiteral("first"));
        QCOMPARE(path, folder + QLatin1Char('/') + fileName);
        QCOMPARE(fileContents(path), QByteArrayLiteral("first"));
        writeDocumentFile(folder, fileName, QByteArrayLiteral("second"));
        QCOMPARE(fileContents(path), QByteArrayLiteral("second"));
        // No temporary file is left behind.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
    }

    void nameTooLongForTheFileSystemIsAnError()
    {
        QTemporaryDir documents;
        // 300 name characters plus the prefix and suffix go past 255 bytes.
        const QString name = QStringLiteral("pedigree_") + QString(300, QLatin1Char('x')) + QStringLiteral(".pdf");
        QVERIFY_THROWS_EXCEPTION(DocumentWriteError, writeDocumentFile(documents.path(), name, QByteArrayLiteral("x")));
        // The failed write leaves no file, hidden or not.
        QCOMPARE(QDir(documents.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The export replaces an older file through a temporary one, and is a file for other programs.
    void csvExportReplacesTheFileReadableByAll()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(CsvExport::defaultFileName(QDate(2024, 2, 29)));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("animals-2024-02-29.csv"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // An older file exists, so the export has to replace it rather than create a new one.
            old.write("old contents that are longer than nothing");
        }
        RegisterContents contents;
        Animal bella;
        bella.id = 1;
        bella.name = QStringLiteral("Bella");
        bella.sex = QStringLiteral("f");
        contents.animals = {bella};
        writeRegisterCsvFile(contents, path);
        QVERIFY(fileContents(path).startsWith("id,name,"));
        QVERIFY(fileContents(path).contains("Bella"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"animals-2024-02-29.csv"});
        QVERIFY(QFile(path).permissions().testFlag(QFileDevice::ReadOther));

        // "file" is made a plain file, so nothing can be written beneath it.
        const QString blocked = folder.filePath(QStringLiteral("file/animals.csv"));
        QFile plain(folder.filePath(QStringLiteral("file")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY_THROWS_EXCEPTION(CsvWriteError, writeRegisterCsvFile(contents, blocked));
    }
};

QTEST_GUILESS_MAIN(TestDocumentFile)
#include "test_document_file.moc"
