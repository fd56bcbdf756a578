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
    void takesUnknownColumnsAsFieldsOfTheRowsBreed();
};

void TestSpreadsheetFiles::plansFiles_data()
{
    addPlanColumns();

    // Every row passes an empty date order, so the importer reads each date without being told
    // which order to use.
    const std::optional<DateOrder> none;
    QTest::newRow("farm and foreign sex words, spreadsheet dates; an unknown word listed once")
        << QByteArray("name,sex,dob\nA,Ram,13/3/20\nB,ewe,12 March 2020\nC,R\xC3\xBC\x64\x65,12-Mar-2020\n"
                      "D,H\xC3\xBCndin,\"March 12, 2020\"\nE,W,12-Mar-20\nF,gelding,2020-01-01\nG,Gelding ,2020-01-02\n"
                      "H,macho,2020-01-01\nI,femelle,2020-01-01\nJ,cob,2020-01-01\n")
        << none
        << QStringList{"A m 2020-03-13 sire:- dam:-", "B f 2020-03-12 sire:- dam:-", "C m 2020-03-12 sire:- dam:-",
                       "D f 2020-03-12 sire:- dam:-", "E f 2020-03-12 sire:- dam:-", "F u 2020-01-01 sire:- dam:-",
                       "G u 2020-01-02 sire:- dam:-", "H m 2020-01-01 sire:- dam:-", "I f 2020-01-01 sire:- dam:-",
                       "J u 2020-01-01 sire:- dam:-"}
        << QStringList{"7 warning: the sex \"gelding\" is not one Kinlark knows: imported as unknown (lines 7, 8)",
                       "11 warning: the sex \"cob\" is not one Kinlark knows: imported as unknown (line 11)"}
        << false;
    // Here 3/12/20 reads either way round, so the last column is true. The expected animal is
    // still listed, with the date read as 3 December.
    QTest::newRow("two-digit years either way: asked")
        << QByteArray("name,dob\nE,3/12/20\n") << none << QStringList{"E u 2020-12-03 sire:- dam:-"} << QStringList{}
        << true;
    QTest::newRow("ragged rows; offspring of a skipped line and of itself told so")
        << QByteArray("name,sex,dob,sire,dam\n"
                      "Rex,m,2020-01-01\n"
                      "Bella,f,2020-02-03,,,\n"
                      "Pup,m,2022-03-04,Rex\n"
                      "Odd,m,2020-01-01,,,extra\n"
                      "Kid,f,2023-01-01,Odd,Bella\n"
                      "Self Dam,f,2021-01-01,,self dam\n")
        << none
        << QStringList{"Rex m 2020-01-01 sire:- dam:-", "Bella f 2020-02-03 sire:- dam:-",
                       "Pup m 2022-03-04 sire:file:Rex dam:-", "Kid f 2023-01-01 sire:- dam:file:Bella",
                       "Self Dam f 2021-01-01 sire:- dam:-"}
        << QStringList{"5 skipped: 6 cells where the header has 5",
                       "6 warning: Odd (line 5) is not imported: sire left unknown",
                       "7 warning: Self Dam is named as its own dam"}
        << false;
    QTest::newRow("a line repeated in the file: the first kept, offspring point at it")
        << QByteArray("name,sex,dob,dam\nNora,f,2020-01-01,\nNora,f,2020-01-01,\nnora,f,2020-01-02,\n"
                      "Pup,m,2022-01-01,Nora\n")
        << none
        << QStringList{"Nora f 2020-01-01 sire:- dam:-", "nora f 2020-01-02 sire:- dam:-",
                       "Pup m 2022-01-01 sire:- dam:-"}
        << QStringList{"3 skipped: Nora, born 2020-01-01, is on line 2 already",
                       "5 warning: 2 animals are named \"Nora\": dam left unknown unless you pick one"}
        << false;
    // Without a second candidate, Pup's dam resolves to the first Nora, even though a repeat of it
    // was skipped.
    QTest::newRow("a repeated line's offspring")
        << QByteArray("name,sex,dob,dam\nNora,f,2020-01-01,\n"
                      "Nora,f,2020-01-01,\nPup,m,2022-01-01,Nora\n")
        << none << QStringList{"Nora f 2020-01-01 sire:- dam:-", "Pup m 2022-01-01 sire:- dam:file:Nora"}
        << QStringList{"3 skipped: Nora, born 2020-01-01, is on line 2 already"} << false;
    // Quoting keeps the blanks around " Rex ", and the later sire reference " Rex " matches it
    // exactly. Unquoted "  Max  " is trimmed. A leading apostrophe before a tab is removed,
    // leaving "\tTab".
    QTest::newRow("quoted blanks kept, unquoted trimmed, tab formula guard taken off")
        << QByteArray("name,dob,sire\n\" Rex \",2020-01-01,\n  Max  ,2020-01-01,\" Rex \"\n\"'\tTab\",2020-01-01,\n")
        << none
        << QStringList{" Rex  u 2020-01-01 sire:- dam:-", "Max u 2020-01-01 sire:file: Rex  dam:-",
                       "\tTab u 2020-01-01 sire:- dam:-"}
        << QStringList{} << false;
    QTest::newRow("UTF-8 with one Windows-1252 line")
        << QByteArray("name,dob\nZo\xC3\xAB,2020-01-01\nBoris \xD0\x91\xD0\xBE\xD1\x80\xD1\x8F,2020-01-01\n"
                      "Ren\xE9,2020-01-01\n")
        << none
        << QStringList{"Zoë u 2020-01-01 sire:- dam:-", "Boris Боря u 2020-01-01 sire:- dam:-",
                       "René u 2020-01-01 sire:- dam:-"}
        << QStringList{"4 warning: some of its cells are not UTF-8, so they were read as Windows-1252"} << false;
    // A cell of exactly 10,000 characters is accepted, but any cell of 10,001 skips its line. When
    // several cells are too long, one message names all of their columns in header order.
    QTest::newRow("cells longer than 10,000 characters")
        << (QByteArray("name,dob,notes\n") + QByteArray(10000, 'a') + ",2020-01-01,\nB,2020-01-01,"
            + QByteArray(10001, 'b') + "\n" + QByteArray(10001, 'c') + ",2020-01-01," + QByteArray(10001, 'c') + "\n")
        << none << QStringList{QString(10000, u'a') + " u 2020-01-01 sire:- dam:-"}
        << QStringList{"3 skipped: the cell of column \"notes\" is longer than 10,000 characters",
                       "4 skipped: the cells of columns \"name\", \"notes\" are longer than 10,000 characters"}
        << false;
}

void TestSpreadsheetFiles::plansFiles()
{
    // Runs once per row added in plansFiles_data.
    verifyPlanOfRow();
}

// A breeder's own column becomes a field of each row's breed, and any column left out is named.
void TestSpreadsheetFiles::takesUnknownColumnsAsFieldsOfTheRowsBreed()
{
    // The file uses semicolons, and Father and Mother fill the sire and dam slots. Collie comes
    // out as a breed shown by number, while Poodle comes out marked new. Colour becomes a new
    // field under each row's breed, which gives one label per breed.
    const ImportPlan plan = planFor(QByteArray("Name;Sex;DOB;Father;Mother;Breed;Colour\n"
                                               "Ash;m;2020-01-01;;;Collie;Black\nBee;f;2020-01-01;;;Poodle;White\n"));
    QCOMPARE(animalsOf(plan),
             (QStringList{"Ash m 2020-01-01 sire:- dam:- breed:#10 new:Colour=Black",
                          "Bee f 2020-01-01 sire:- dam:- breed:new:Poodle new:Colour=White"}));
    QCOMPARE(plan.newFieldLabels, (QStringList{"Collie: Colour", "Poodle: Colour"}));
    QVERIFY(plan.notImportedColumns.isEmpty());

    // With no Breed column, Colour has no breed to attach to and is not imported. The empty fourth
    // header is named "Column 4", and the repeated Name header is also left out, listed in file
    // order.
    const ImportPlan withoutBreed = planFor(QByteArray("Name;DOB;Colour;;Name\nAsh;2020-01-01;Black;x;Ash\n"));
    QCOMPARE(animalsOf(withoutBreed), QStringList{"Ash u 2020-01-01 sire:- dam:-"});
    QCOMPARE(withoutBreed.notImportedColumns, (QStringList{"Colour", "Column 4", "Name"}));
}

QTEST_GUILESS_MAIN(TestSpreadsheetFiles)
#include "test_spreadsheet_files.moc"
