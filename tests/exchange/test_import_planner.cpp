#include "exchange/parent_search.h"
#include "import_plan_text.h"

#include <QTest>

using namespace kinlark;
using namespace kinlark::testing;

// Registers the enum with Qt's type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(kinlark::ParentRole)

class TestImportPlanner : public QObject
{
    Q_OBJECT

private slots:
    void plansImports_data();
    void plansImports();
    void asksForParentsAndTakesPicks();
    void includesDuplicatesWhenAsked();
    void plansFieldsAndOptions();
    void createsFieldsAsTheirHeadersDefineThem();
    void checksPhotos();
    void findsParentsInTheRegister_data();
    void findsParentsInTheRegister();
};

void TestImportPlanner::plansImports_data()
{
    addPlanColumns();

    const std::optional<DateOrder> none;
    // Column names as the exporter writes them are recognised as they stand.
    QTest::newRow("comma, export headers")
        << QByteArray("id,name,sex,date of birth\r\n7,Ada,female,2020-01-02\r\n") << none
        << QStringList{"Ada f 2020-01-02 sire:- dam:-"} << QStringList{} << false;
    // A day of 13 can only be a day, so every date is read day-first. The sex words Buck and Doe
    // give m and f, and the byte for ä is read as Windows-1252.
    QTest::newRow("semicolon, Windows-1252, day-first by the dates")
        << QByteArray("Name;Gender;Birth date\nB\xe4r;Buck;13.04.2020\nCleo;Doe;01.02.2021\n") << none
        << QStringList{"Bär m 2020-04-13 sire:- dam:-", "Cleo f 2021-02-01 sire:- dam:-"} << QStringList{} << false;
    // Month 13 is impossible, so 04/13/2020 forces month-first, and 04/05/2020 becomes 5 April.
    QTest::newRow("tab, month-first by the dates")
        << QByteArray("name\tsex\tDOB\nC\tmare\t04/13/2020\nD\tstallion\t04/05/2020\n") << none
        << QStringList{"C f 2020-04-13 sire:- dam:-", "D m 2020-04-05 sire:- dam:-"} << QStringList{} << false;
    // Both dates fit either order, so the plan asks for the order (the last column) and meanwhile
    // reads day-first: 04/05/2020 becomes 4 May.
    QTest::newRow("dates either way: asked, day-first meanwhile")
        << QByteArray("name,dob\nE,04/05/2020\nF,05/05/2020\n") << none
        << QStringList{"E u 2020-05-04 sire:- dam:-", "F u 2020-05-05 sire:- dam:-"} << QStringList{} << true;
    QTest::newRow("dates either way, month-first chosen")
        << QByteArray("name,dob\nE,04/05/2020\n") << std::optional<DateOrder>(DateOrder::monthFirst)
        << QStringList{"E u 2020-04-05 sire:- dam:-"} << QStringList{} << false;
    // One date fits only day-first and the other only month-first. The plan still asks, reads
    // day-first, and skips H's row because its date is not a date that way.
    QTest::newRow("dates of both orders: asked; the others' rows skipped")
        << QByteArray("name,dob\nG,13/04/2020\nH,04/13/2020\n") << none << QStringList{"G u 2020-04-13 sire:- dam:-"}
        << QStringList{"3 skipped: the date of birth \"04/13/2020\" is not a date"} << true;
    // Dog and bitch map to m and f, and gelding maps to unknown with a warning. An empty sex maps
    // to unknown without one.
    QTest::newRow("sex words")
        << QByteArray("name,sex,dob\nI,Dog,2020-01-01\nJ,bitch,2020-01-01\nK,gelding,2020-01-01\nL,,2020-01-01\n")
        << none
        << QStringList{"I m 2020-01-01 sire:- dam:-", "J f 2020-01-01 sire:- dam:-", "K u 2020-01-01 sire:- dam:-",
                       "L u 2020-01-01 sire:- dam:-"}
        << QStringList{"4 warning: the sex \"gelding\" is not one Kinlark knows: imported as unknown (line 4)"}
        << false;
    // Names match without regard to case and may point at rows further down the file. Rex is in
    // both the file and the register, and the file's Rex wins. Queen is only in the register, so
    // the dam is register animal #2.
    QTest::newRow("parents by name before and after, file first, then register")
        << QByteArray("name,sex,dob,father,mother\n"
                      "Pup,m,2022-01-01,Rex,Queen\n"
                      "Rex,m,2020-01-01,,\n"
                      "Old,f,2010-01-01,rex,queen\n")
        << none
        << QStringList{"Pup m 2022-01-01 sire:file:Rex dam:#2", "Rex m 2020-01-01 sire:- dam:-",
                       "Old f 2010-01-01 sire:file:Rex dam:#2"}
        << QStringList{} << false;
    // An id column links parents by this file's ids, and the id wins over the name column: Pup's
    // sire is the record with id 9 although its sire cell says "Wrong name". An id that no record
    // has leaves the parent unknown, with a warning.
    QTest::newRow("parents by this file's ids, any order")
        << QByteArray("id,name,sex,date of birth,sire id,sire,dam id,dam\n"
                      "1,Pup,m,2022-01-01,9,Wrong name,8,\n"
                      "9,Sire,m,2020-01-01,,,,\n"
                      "8,Dam,f,2020-01-01,,,,\n"
                      "3,Lost,f,2020-01-01,77,,,\n")
        << none
        << QStringList{"Pup m 2022-01-01 sire:file:Sire dam:file:Dam", "Sire m 2020-01-01 sire:- dam:-",
                       "Dam f 2020-01-01 sire:- dam:-", "Lost f 2020-01-01 sire:- dam:-"}
        << QStringList{"5 warning: no animal of this file has the sire id 77: sire left unknown"} << false;
    // Twin has two register matches and Max two file matches, since the sex-unknown Max also
    // counts as a possible sire. Both parents are left unknown until a pick is made. Nobody
    // matches nothing. The register's Rex is male, so he is no candidate for a dam.
    QTest::newRow("ambiguous and missing parents")
        << QByteArray("name,sex,dob,sire,dam\n"
                      "A,m,2022-01-01,Twin,Nobody\n"
                      "B,f,2022-01-01,Max,Rex\n"
                      "Max,m,2020-01-01,,\n"
                      "Max,u,2020-02-02,,\n")
        << none
        << QStringList{"A m 2022-01-01 sire:- dam:-", "B f 2022-01-01 sire:- dam:-", "Max m 2020-01-01 sire:- dam:-",
                       "Max u 2020-02-02 sire:- dam:-"}
        << QStringList{"2 warning: 2 animals are named \"Twin\": sire left unknown unless you pick one",
                       "2 warning: no animal is named \"Nobody\": dam left unknown",
                       "3 warning: 2 animals are named \"Max\": sire left unknown unless you pick one",
                       "3 warning: no animal is named \"Rex\": dam left unknown"}
        << false;
    // The first Bella matches the register's Bella by name and birth date and is skipped. Pup's
    // dam "Bella" then has two candidates, the register's Bella and the new one born 2020, so the
    // dam stays unknown.
    QTest::newRow("duplicates skipped; their offspring point at the register's animal")
        << QByteArray("name,sex,dob,dam\nBella,f,2019-05-05,\nBella,f,2020-05-05,\nPup,m,2022-01-01,Bella\n") << none
        << QStringList{"Bella f 2020-05-05 sire:- dam:-", "Pup m 2022-01-01 sire:- dam:-"}
        << QStringList{"2 skipped: Bella, born 2019-05-05, is already in the register",
                       "4 warning: 2 animals are named \"Bella\": dam left unknown unless you pick one"}
        << false;
    // A short row is not refused for its cell count: A's missing date cell simply reads as no date
    // of birth. Only the extra cell on D's row is reported as a count mismatch.
    QTest::newRow("rows with problems") << QByteArray(
        "name,sex,dob\nA,m\n,m,2020-01-01\nB,m,\nC,m,someday\nD,m,2020-01-01,extra\nE,m,2020-01-01\n")
                                        << none << QStringList{"E m 2020-01-01 sire:- dam:-"}
                                        << QStringList{"2 skipped: no date of birth", "3 skipped: no name",
                                                       "4 skipped: no date of birth",
                                                       "5 skipped: the date of birth \"someday\" is not a date",
                                                       "6 skipped: 4 cells where the header has 3"}
                                        << false;
    // A leading apostrophe is dropped only when a formula character follows it, so "'Tis" keeps
    // it. The sire cell "'-Sire" loses its apostrophe and then matches the file's -Sire.
    QTest::newRow("formula guard taken off only before a formula character")
        << QByteArray("name,dob,sire\n'=Rex,2020-01-01,'-Sire\n'Tis,2020-01-01,\n-Sire,2019-01-01,\n") << none
        << QStringList{"=Rex u 2020-01-01 sire:file:-Sire dam:-", "'Tis u 2020-01-01 sire:- dam:-",
                       "-Sire u 2019-01-01 sire:- dam:-"}
        << QStringList{} << false;
    // A and B sire each other, so both lines warn and keep the links as written. C only descends
    // from the loop and gets no warning.
    QTest::newRow("a loop in the file")
        << QByteArray("name,sex,dob,sire\nA,m,2020-01-01,B\nB,m,2020-01-01,A\nC,m,2021-01-01,A\n") << none
        << QStringList{"A m 2020-01-01 sire:file:B dam:-", "B m 2020-01-01 sire:file:A dam:-",
                       "C m 2021-01-01 sire:file:A dam:-"}
        << QStringList{"2 warning: its parents in this file lead back to it (a loop): imported as the file has it",
                       "3 warning: its parents in this file lead back to it (a loop): imported as the file has it"}
        << false;
}

void TestImportPlanner::plansImports()
{
    verifyPlanOfRow();
}

void TestImportPlanner::asksForParentsAndTakesPicks()
{
    // Twin matches two register animals, so the plan asks a question instead of guessing.
    const QByteArray bytes("name,sex,dob,sire\nA,m,2022-01-01,Twin\nMax,m,2020-01-01,\n");
    const ImportPlan asked = planFor(bytes);
    QCOMPARE(asked.parentQuestions.size(), std::size_t(1));
    const ParentQuestion &question = asked.parentQuestions[0];
    QCOMPARE(question.line, 2);
    QCOMPARE(question.role, ParentRole::sire);
    QCOMPARE(question.text, QStringLiteral("Twin"));
    QCOMPARE(question.candidates.size(), std::size_t(2));
    // The second candidate is the Twin born 2017-03-04, which the plan text below shows as
    // register animal #4.
    QCOMPARE(question.candidates[1].label, QStringLiteral("Twin (in the register, born 2017-03-04)"));

    ImportChoices choices;
    // Picks are keyed by the record's index, counted from 0 rather than by file line, together
    // with the parent role.
    choices.parentPicks[{0, ParentRole::sire}] = question.candidates[1];
    QCOMPARE(animalsOf(planFor(bytes, choices)).value(0), QStringLiteral("A m 2022-01-01 sire:#4 dam:-"));
    // A pick may name any record of the file too.
    choices.parentPicks[{0, ParentRole::sire}] = {ParentCandidate::Kind::record, 1, {}};
    const ImportPlan picked = planFor(bytes, choices);
    QCOMPARE(animalsOf(picked).value(0), QStringLiteral("A m 2022-01-01 sire:file:Max dam:-"));
    // The question stays, so that the pick can be changed, but it is no longer a warning.
    QCOMPARE(picked.parentQuestions.size(), std::size_t(1));
    QVERIFY(picked.problems.empty());
}

void TestImportPlanner::includesDuplicatesWhenAsked()
{
    const QByteArray bytes("name,sex,dob\nBella,f,2019-05-05\n");
    const ImportPlan skipped = planFor(bytes);
    QCOMPARE(skipped.newAnimals(), std::size_t(0));
    QCOMPARE(skipped.skippedRecords, 1);
    QCOMPARE(skipped.duplicates.size(), std::size_t(1));
    QCOMPARE(skipped.duplicates[0].storedId, 5);
    QVERIFY(!skipped.duplicates[0].included);

    ImportChoices choices;
    // Duplicates are included by record index; 0 is the only record, Bella.
    choices.includedDuplicates.insert(0);
    const ImportPlan included = planFor(bytes, choices);
    QCOMPARE(animalsOf(included), QStringList{"Bella f 2019-05-05 sire:- dam:-"});
    QCOMPARE(included.skippedRecords, 0);
    QVERIFY(included.duplicates[0].included);

    // A line repeated in the file is a duplicate of the first the same way.
    const QByteArray repeated("name,sex,dob\nNora,f,2020-01-01\nNora,f,2020-01-01\n");
    const ImportPlan twice = planFor(repeated);
    // The second Nora is a duplicate of the first, so only one is planned; twinLine gives the line
    // it repeats.
    QCOMPARE(animalsOf(twice), QStringList{"Nora f 2020-01-01 sire:- dam:-"});
    QCOMPARE(twice.duplicates.size(), std::size_t(1));
    QCOMPARE(twice.duplicates[0].line, 3);
    QCOMPARE(twice.duplicates[0].twinLine, 2);
    // Index 1 is the second Nora, so including it plans both animals.
    choices.includedDuplicates = {1};
    QCOMPARE(planFor(repeated, choices).newAnimals(), std::size_t(2));
}

void TestImportPlanner::plansFieldsAndOptions()
{
    // As the expected texts show, the register's Collie is #10, with Coat, Weight and Shown as
    // fields #100 to #102. Eyes and every Poodle column are new fields, and Poodle becomes a new
    // breed.
    const ImportPlan plan = planFor(QByteArray("name,dob,breed,Collie: Coat,Collie: Weight,Collie: Shown,Collie: Eyes,"
                                               "Poodle: Size,Poodle: Born,Poodle: Notes,Poodle: Unused\n"
                                               "A,2020-01-01,Collie,Merle,12.5,03/02/2021,brown,,,,\n"
                                               "B,2020-01-01,collie,Rough,x,never,,,,,\n"
                                               "C,2020-01-01,Poodle,Merle,,,,7,2020-02-02,'=1,\n"
                                               "D,2020-01-01,,,,,,7,,,\n"
                                               "E,2020-01-01,Poodle,,,,,-1,2020-02-03,text,\n"));
    // Breed names match without case, as with "collie". 03/02/2021 is read day-first as 3
    // February, and the guard apostrophe in "'=1" is dropped. D has no breed, so none of its
    // values are kept.
    QCOMPARE(
        animalsOf(plan),
        (QStringList{"A u 2020-01-01 sire:- dam:- breed:#10 #100=Merle #101=12.5 #102=2021-02-03 new:Eyes=brown",
                     "B u 2020-01-01 sire:- dam:- breed:#10 #100=Rough #101=x",
                     "C u 2020-01-01 sire:- dam:- breed:new:Poodle new:Size=7 new:Born=2020-02-02 new:Notes==1",
                     "D u 2020-01-01 sire:- dam:-",
                     "E u 2020-01-01 sire:- dam:- breed:new:Poodle new:Size=-1 new:Born=2020-02-03 new:Notes=text"}));
    // Merle is added to Coat's options only once, for A. On C, a Poodle, the Collie column is left
    // out instead.
    QCOMPARE(
        problemsOf(plan),
        (QStringList{
            "2 warning: \"Merle\" is added to the options of Coat",
            "3 warning: \"never\" is not a date, so it is left out of Shown",
            "4 warning: column \"Collie: Coat\" is for the breed Collie and the animal is a Poodle: value left out",
            "5 warning: the animal has no breed, so the value of column \"Poodle: Size\" is left out"}));
    // Poodle is the only new breed, and the new field labels keep the header's column order.
    QCOMPARE(plan.batch.newBreeds, QStringList{"Poodle"});
    QCOMPARE(plan.newFieldLabels,
             (QStringList{"Collie: Eyes", "Poodle: Size", "Poodle: Born", "Poodle: Notes", "Poodle: Unused"}));
    // Eyes follows Collie's existing fields at order 3, while the new Poodle breed's first field
    // starts at 0.
    QCOMPARE(plan.batch.newFields[0].displayOrder, 3);
    QCOMPARE(plan.batch.newFields[1].displayOrder, 0);
    // New field types come from the values: Size holds only numbers (7 and -1) and Born only
    // dates. Notes holds text, and Unused, having no values, defaults to text.
    QCOMPARE(plan.batch.newFields[1].fieldType, CustomFieldType::number);
    QCOMPARE(plan.batch.newFields[2].fieldType, CustomFieldType::date);
    QCOMPARE(plan.batch.newFields[3].fieldType, CustomFieldType::text);
    QCOMPARE(plan.batch.newFields[4].fieldType, CustomFieldType::text);
    QCOMPARE(plan.batch.optionChanges.size(), std::size_t(1));
    QCOMPARE(plan.batch.optionChanges[0].fieldId, 100);
    // The new option is appended after the existing ones.
    QCOMPARE(plan.batch.optionChanges[0].options, (QStringList{"Rough", "Smooth", "Merle"}));
}

void TestImportPlanner::createsFieldsAsTheirHeadersDefineThem()
{
    // A bracket after the field name sets the type. For a dropdown it may also mark the field for
    // pedigrees and list options after a colon, separated by "|". The quotes let the header cell
    // hold a comma.
    const ImportPlan plan = planFor(QByteArray("name,dob,breed,\"Poodle: Colour [dropdown, in pedigree: Black|White]\","
                                               "Poodle: Chip [text],Poodle: Shown [date],Poodle: Grade [dropdown]\n"
                                               "A,2020-01-01,Poodle,Apricot,123,03/02/2021,\n"
                                               "B,2020-01-01,Poodle,Black,0042,never,\n"));
    // Chip keeps the leading zero of 0042 because its header calls it text. "never" is not a date,
    // so B gets no Shown value.
    QCOMPARE(animalsOf(plan),
             (QStringList{"A u 2020-01-01 sire:- dam:- breed:new:Poodle new:Colour=Apricot new:Chip=123 "
                          "new:Shown=2021-02-03",
                          "B u 2020-01-01 sire:- dam:- breed:new:Poodle new:Colour=Black new:Chip=0042"}));
    QCOMPARE(problemsOf(plan),
             (QStringList{"2 warning: \"Apricot\" is added to the options of Colour",
                          "3 warning: \"never\" is not a date, so it is left out of Shown"}));
    QCOMPARE(plan.newFieldLabels, (QStringList{"Poodle: Colour", "Poodle: Chip", "Poodle: Shown", "Poodle: Grade"}));
    const std::vector<NewCustomField> &fields = plan.batch.newFields;
    QCOMPARE(fields[0].fieldType, CustomFieldType::dropdown);
    // Apricot is appended to the new field's own options. Because the field is new, no option
    // change on a stored field is planned.
    QCOMPARE(fields[0].dropdownOptions, std::optional(QStringList{"Black", "White", "Apricot"}));
    QVERIFY(fields[0].includeInPedigree);
    // Numbers in a field the header calls text stay text.
    QCOMPARE(fields[1].fieldType, CustomFieldType::text);
    QVERIFY(!fields[1].includeInPedigree);
    QCOMPARE(fields[2].fieldType, CustomFieldType::date);
    QCOMPARE(fields[3].fieldType, CustomFieldType::dropdown);
    // A dropdown header with no option list gives no options at all rather than an empty list.
    QCOMPARE(fields[3].dropdownOptions, std::optional<QStringList>());
    QVERIFY(plan.batch.optionChanges.empty());
}

void TestImportPlanner::checksPhotos()
{
    // The planner is driven directly here, from a read table, an empty register and a mapping
    // guessed from the header alone.
    const CsvTable table = CsvReader::readBytes("name,dob,photo\nA,2020-01-01,a.jpg\nB,2020-01-01,/abs/b.png\n"
                                                "C,2020-01-01,\n");
    const RegisterContents contents;
    ImportChoices choices;
    choices.mapping = guessMapping(table.header, {});
    QStringList checked;
    // The check records each path it receives and accepts only .png files; the reason it sets is
    // what the warning quotes.
    const PhotoCheck check = [&checked](const QString &path, QString *reason) {
        checked.append(path);
        *reason = QStringLiteral("no picture at ") + path;
        return path.endsWith(u".png");
    };
    // "/base" is the folder that relative photo paths are resolved against.
    const ImportPlan plan = ImportPlanner(table, contents, choices, QStringLiteral("/base"), check).plan();
    // a.jpg is resolved against /base, the absolute path is passed as it is, and C's empty cell is
    // never checked.
    QCOMPARE(checked, (QStringList{"/base/a.jpg", "/abs/b.png"}));
    // There is one entry per record in file order, left empty where there is no photo or the photo
    // was refused.
    QCOMPARE(plan.photoSources, (QStringList{QString(), "/abs/b.png", QString()}));
    QCOMPARE(problemsOf(plan), QStringList{"2 warning: imported without a photo: no picture at /base/a.jpg"});
}

void TestImportPlanner::findsParentsInTheRegister_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ParentRole>("role");
    QTest::addColumn<std::size_t>("limit");
    QTest::addColumn<QStringList>("found");
    // Matching takes any part of a name in any case. For a dam only Bella and Queen match "E",
    // because Rex is male.
    QTest::newRow("part of a name, any case, by name")
        << "E" << ParentRole::dam << std::size_t(10)
        << QStringList{"Bella (in the register, born 2019-05-05)", "Queen (in the register, born 2016-02-02)"};
    // For a sire, the females Bella and Queen drop out, leaving Rex.
    QTest::newRow("a sire is no female") << "e" << ParentRole::sire << std::size_t(10)
                                         << QStringList{"Rex (in the register, born 2015-01-01)"};
    // Blanks around the text are ignored, and two animals of the same name are ordered by birth
    // date.
    QTest::newRow("same names by birth") << " twin " << ParentRole::sire << std::size_t(10)
                                         << QStringList{"Twin (in the register, born 2017-03-03)",
                                                        "Twin (in the register, born 2017-03-04)"};
    // The limit cuts the list after it has been put in name order.
    QTest::newRow("at most the limit, first by name")
        << "e" << ParentRole::dam << std::size_t(1) << QStringList{"Bella (in the register, born 2019-05-05)"};
    // Text made only of blanks finds nothing rather than everything.
    QTest::newRow("blanks find nothing") << "  " << ParentRole::sire << std::size_t(10) << QStringList{};
}

void TestImportPlanner::findsParentsInTheRegister()
{
    QFETCH(QString, text);
    QFETCH(ParentRole, role);
    QFETCH(std::size_t, limit);
    QFETCH(QStringList, found);
    QStringList labels;
    for (const ParentCandidate &candidate : findRegisterParents(storedRegister(), text, role, limit))
        labels << candidate.label;
    QCOMPARE(labels, found);
}

QTEST_GUILESS_MAIN(TestImportPlanner)
#include "test_import_planner.moc"
