#include "import_plan_text.h"

#include <QTest>

using namespace kinlark;
using namespace kinlark::testing;

// Files as spreadsheets and breeders write them: what importing each into the small register
// would add, and the lines the preview lists.
class TestSpreadsheetFiles : public QObject
{
    Q_OBJECT

private slots:
    void plansFiles_data();
    void plansFiles();
};

void TestSpreadsheetFiles::plansFiles_data()
{
    addPlanColumns();

    const std::optional<DateOrder> none;
    QTest::newRow("UTF-8 with one Windows-1252 line")
        << QByteArray("name,dob\nZo\xC3\xAB,2020-01-01\nBoris \xD0\x91\xD0\xBE\xD1\x80\xD1\x8F,2020-01-01\n"
                      "Ren\xE9,2020-01-01\n")
        << none
        << QStringList{"Zoë u 2020-01-01 sire:- dam:-", "Boris Боря u 2020-01-01 sire:- dam:-",
                       "René u 2020-01-01 sire:- dam:-"}
        << QStringList{"4 warning: some of its cells are not UTF-8, so they were read as Windows-1252"} << false;
}

void TestSpreadsheetFiles::plansFiles()
{
    verifyPlanOfRow();
}

QTEST_GUILESS_MAIN(TestSpreadsheetFiles)
#include "test_spreadsheet_files.moc"
