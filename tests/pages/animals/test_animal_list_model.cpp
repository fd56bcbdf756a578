/*
 * Tests AnimalListModel's filtering, sorting and subtitles on in-memory Animal values, with
 * QAbstractItemModelTester checking the model's consistency as it changes. The filter is a
 * substring match that ignores case, and rows sort by lower-cased name or by birth date in either
 * direction. The filter and the order both carry over through setAnimals and setFilterText.
 * expectedNames works out the same rows independently, so sequences of filter texts, including
 * ones outside ASCII, can be checked against a fresh computation at every step.
 */
#include "pages/animals/animal_list_model.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <algorithm>

using namespace kinlark;

namespace {

Animal animal(const QString &name, QDate born, const QString &sex = QStringLiteral("f"))
{
    Animal result;
    // Ids come from hashing the name, so animals with equal names would get equal ids.
    result.id = qHash(name);
    result.name = name;
    result.sex = sex;
    result.dateOfBirth = LocalDateTime::fromDate(born);
    result.sireId = 0;
    result.damId = 0;
    return result;
}

std::vector<Animal> sampleRegister()
{
    return {
        animal(QStringLiteral("Rex"), QDate(2020, 5, 1)),   animal(QStringLiteral("bella"), QDate(2019, 1, 1)),
        animal(QStringLiteral("Abbey"), QDate(2022, 3, 3)), animal(QStringLiteral("Big Ben"), QDate(2018, 7, 7)),
        animal(QStringLiteral("_Zed"), QDate(2021, 2, 2)),  animal(QStringLiteral("Bel"), QDate(2023, 9, 9)),
    };
}

// Reads the display text of each row the model shows, in order.
QStringList shownNames(const AnimalListModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row).data().toString();
    return names;
}

// The rows the straightforward way: every name lower-cased and searched, sorted by the key. The
// register below has no two equal keys, so the order is fully defined.
QStringList expectedNames(const std::vector<Animal> &animals, const QString &text, AnimalSortKey key, bool ascending)
{
    std::vector<Animal> shown;
    for (const Animal &animal : animals) {
        if (animal.name.toLower().contains(text.toLower()))
            shown.push_back(animal);
    }
    // QString's operator< compares UTF-16 code units, the same order that filter_data describes
    // for the model.
    std::sort(shown.begin(), shown.end(), [key](const Animal &a, const Animal &b) {
        return key == AnimalSortKey::Name ? a.name.toLower() < b.name.toLower() : a.dateOfBirth < b.dateOfBirth;
    });
    // Descending is the ascending order reversed, which is well defined only because no two keys
    // are equal.
    if (!ascending)
        std::reverse(shown.begin(), shown.end());
    QStringList names;
    for (const Animal &animal : shown)
        names << animal.name;
    return names;
}

std::vector<Animal> mixedRegister()
{
    std::vector<Animal> animals = sampleRegister();
    // Names outside ASCII, one whose lower case is longer than itself (İ lowers to i and a dot).
    animals.push_back(animal(QStringLiteral("İbel"), QDate(2017, 1, 1)));
    animals.push_back(animal(QStringLiteral("Ébène"), QDate(2016, 1, 1)));
    animals.push_back(animal(QStringLiteral("ÖZBEL"), QDate(2015, 1, 1)));
    // Robert is what the ro and rob texts in the replaced row find.
    animals.push_back(animal(QStringLiteral("Robert"), QDate(2014, 1, 1)));
    return animals;
}

} // namespace

class TestAnimalListModel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        _model = std::make_unique<AnimalListModel>();
        // QtTest reporting turns any violation of the model's consistency rules into a test
        // failure.
        _tester = std::make_unique<QAbstractItemModelTester>(_model.get(),
                                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Before any sortBy call, rows come in ascending name order, as the empty filter row
        // shows.
        _model->setAnimals(sampleRegister());
    }

    void filter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Sorted by lower-cased name, code unit by code unit: "_" comes before letters and a name
        // that begins another comes first.
        QTest::newRow("empty shows all") << QString() << QStringList{"_Zed", "Abbey", "Bel", "bella", "Big Ben", "Rex"};
        // BE lower-cases to be, which Abbey, Bel, bella and Big Ben contain and Rex and _Zed do
        // not.
        QTest::newRow("any case, anywhere") << QStringLiteral("BE") << QStringList{"Abbey", "Bel", "bella", "Big Ben"};
        QTest::newRow("a blank is part of the filter") << QStringLiteral(" ") << QStringList{"Big Ben"};
        // rex  needs a blank after rex, which Rex lacks.
        QTest::newRow("trailing blank is not trimmed") << QStringLiteral("rex ") << QStringList{};
        QTest::newRow("end of a name") << QStringLiteral("ex") << QStringList{"Rex"};
        QTest::newRow("nothing matches") << QStringLiteral("zzz") << QStringList{};
    }

    void filter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        _model->setFilterText(text);
        QCOMPARE(shownNames(*_model), expected);
    }

    void sortByKeyAndDirection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("name descending") << int(AnimalSortKey::Name) << false
                                         << QStringList{"Rex", "Big Ben", "bella", "Bel", "Abbey", "_Zed"};
        // The birth years run 2018, 2019, 2020, 2021, 2022, 2023 in this order.
        QTest::newRow("date ascending") << int(AnimalSortKey::DateOfBirth) << true
                                        << QStringList{"Big Ben", "bella", "Rex", "_Zed", "Abbey", "Bel"};
        QTest::newRow("date descending") << int(AnimalSortKey::DateOfBirth) << false
                                         << QStringList{"Bel", "Abbey", "_Zed", "Rex", "bella", "Big Ben"};
    }

    void sortByKeyAndDirection()
    {
        QFETCH(int, key);
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);
        _model->sortBy(AnimalSortKey(key), ascending);
        QCOMPARE(shownNames(*_model), expected);
    }

    // A reload keeps the filter and the order; a filter change keeps the order.
    void filterAndOrderSurviveReloadAndRefilter()
    {
        // With date descending and the filter b, the rows are Bel 2023, Abbey 2022, bella 2019 and
        // Big Ben 2018, while _Zed and Rex have no b.
        _model->sortBy(AnimalSortKey::DateOfBirth, false);
        _model->setFilterText(QStringLiteral("b"));
        QCOMPARE(shownNames(*_model), (QStringList{"Bel", "Abbey", "bella", "Big Ben"}));

        auto animals = sampleRegister();
        animals.push_back(animal(QStringLiteral("Bobby"), QDate(2024, 1, 1)));
        animals.erase(animals.begin() + 2); // Abbey left the register
        _model->setAnimals(std::move(animals));
        // Bobby, born 2024, comes first, Abbey is gone, and the b filter and descending date order
        // still apply.
        QCOMPARE(shownNames(*_model), (QStringList{"Bobby", "Bel", "bella", "Big Ben"}));

        _model->setFilterText(QStringLiteral("be"));
        QCOMPARE(shownNames(*_model), (QStringList{"Bel", "bella", "Big Ben"}));
        QCOMPARE(_model->animalAt(1).name, QStringLiteral("bella"));
    }

    // Each text typed after another, growing, shrinking or replaced, shows what that text alone
    // shows on a fresh load, in either order.
    void filterTextsInSequence_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ascending");
        const QStringList typing{"b", "be", "bel", "bell"};
        const QStringList deleting{"bell", "bel", "be", "b", ""};
        QTest::newRow("typing") << typing << int(AnimalSortKey::Name) << true;
        QTest::newRow("typing, date descending") << typing << int(AnimalSortKey::DateOfBirth) << false;
        QTest::newRow("deleting") << deleting << int(AnimalSortKey::Name) << true;
        QTest::newRow("deleting, name descending") << deleting << int(AnimalSortKey::Name) << false;
        QTest::newRow("grows at the front") << QStringList{"e", "be", "abbe"} << int(AnimalSortKey::Name) << true;
        QTest::newRow("replaced") << QStringList{"be", "ro", "rob", "ex"} << int(AnimalSortKey::DateOfBirth) << true;
        QTest::newRow("case changes only") << QStringList{"B", "b", "BE", "Be"} << int(AnimalSortKey::Name) << true;
        QTest::newRow("beyond ascii") << QStringList{"i", "i\u0307", "i\u0307b", "é", "éb", "ö", "bè"}
                                      << int(AnimalSortKey::Name) << false;
        // A leading blank followed by b finds the blank before Ben in Big Ben.
        QTest::newRow("blanks") << QStringList{" ", " b", " ", ""} << int(AnimalSortKey::Name) << true;
    }

    void filterTextsInSequence()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, key);
        QFETCH(bool, ascending);
        // Each step is checked against expectedNames on a fresh copy of the register, so no result
        // can depend on the previous filter text.
        _model->setAnimals(mixedRegister());
        _model->sortBy(AnimalSortKey(key), ascending);
        for (const QString &text : texts) {
            _model->setFilterText(text);
            QCOMPARE(shownNames(*_model), expectedNames(mixedRegister(), text, AnimalSortKey(key), ascending));
        }
    }

    void subtitle_data()
    {
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("expected");
        // Either case of the sex letter maps to its word, and the date is shown month-day-year: 9
        // April 2021 becomes 04-09-2021.
        QTest::newRow("f") << QStringLiteral("f") << QStringLiteral("Female, 04-09-2021");
        QTest::newRow("M in capitals") << QStringLiteral("M") << QStringLiteral("Male, 04-09-2021");
        QTest::newRow("U in capitals") << QStringLiteral("U") << QStringLiteral("Unknown, 04-09-2021");
    }

    void subtitle()
    {
        QFETCH(QString, sex);
        QFETCH(QString, expected);
        _model->setAnimals({animal(QStringLiteral("Bella"), QDate(2021, 4, 9), sex)});
        QCOMPARE(_model->index(0).data(AnimalListModel::SubtitleRole).toString(), expected);
    }

private:
    std::unique_ptr<AnimalListModel> _model;
    // Declared after _model, so it is destroyed before the model it watches.
    std::unique_ptr<QAbstractItemModelTester> _tester;
};

QTEST_MAIN(TestAnimalListModel)
#include "test_animal_list_model.moc"
