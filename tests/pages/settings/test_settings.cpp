/*
 * Tests the breeder details form of SettingsPage: loading the first BreederSettings row, checking
 * the name only on save, writing through the database worker, and sizing the growing address
 * input. initTestCase applies the real theme once; init gives each test a fresh environment, a
 * shown root and a spy on the root's message host, which stands in for the brief messages the user
 * sees. openPage replaces any open page and waits for one loadSettings run, and storedRows reads
 * the table straight from the database to compare with what the form claims. WorkerHold keeps the
 * worker from answering, so tests can act while a load or save is still pending.
 */
#include "database/database_helper.h"
#include "pages/settings/settings.h"
#include "support/await_task.h"
#include "support/injected_failure.h"
#include "support/operation_watch.h"
#include "support/test_environment.h"
#include "support/worker_hold.h"
#include "toolkit/brief_message.h"
#include "toolkit/growing_text_edit.h"
#include "toolkit/labeled_input.h"
#include "toolkit/root_view.h"
#include "toolkit/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace kinlark;
using kinlark::testing::OperationWatch;
using kinlark::testing::TestEnvironment;

namespace {

// Null columns stay as an invalid QVariant, so a test can tell a stored NULL from an empty string.
struct StoredSettings
{
    QVariant breederName, email, phone, address, website;
};

// Only text and 64-bit integers map to a value; any other alternative, such as NULL or a blob,
// becomes an invalid QVariant.
QVariant toVariant(const Value &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    if (const auto *number = std::get_if<std::int64_t>(&value))
        return QVariant::fromValue(*number);
    return QVariant();
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsProgressWithoutTitleUntilLoaded();
    void loadsTheFirstStoredRow();
    void firstSaveInsertsAndLaterSavesUpdateTheSameRow();
    void secondPressWhileSavingSavesItsInputsAfterwards();
    void storesTextsAsTyped_data();
    void storesTextsAsTyped();
    void emptyBreederNameWritesNothing();
    void validatesOnlyOnSave();
    void addressKeepsItsLineBreaks();
    void addressGrowsUpToFiveLines();
    void loadFailureIsSilent();
    void saveAfterFailedLoadWritesTheStoredRow();
    void saveFailureKeepsTheForm_data();
    void saveFailureKeepsTheForm();
    void closingWhileSavingShowsNothing();

private:
    SettingsPage *openPage();
    void closePage();
    QLineEdit *lineInput(const char *objectName) const;
    GrowingTextEdit *addressInput() const;
    void save();
    QList<std::pair<Id, StoredSettings>> storedRows();

    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<RootView> _root;
    QPointer<SettingsPage> _page;
    // The spy records each messageShown call; argument 0 is the text and argument 1 is the number
    // the page passes with it.
    std::unique_ptr<QSignalSpy> _messages;
};

void TestSettings::initTestCase()
{
    // The real style sheet: its padding decides how tall the address input must be for its lines.
    applyTheme(*qobject_cast<QApplication *>(qApp), QColor(0x3f51b5));
}

void TestSettings::init()
{
    _env = std::make_unique<TestEnvironment>();
    _root = std::make_unique<RootView>();
    _root->resize(800, 700);
    _root->show();
    // The spy is taken on the host found through the root, so it is made after the root and, in
    // cleanup, dropped before it.
    _messages = std::make_unique<QSignalSpy>(BriefMessageHost::of(_root.get()), &BriefMessageHost::messageShown);
}

void TestSettings::cleanup()
{
    _messages.reset();
    _root.reset();
    _env.reset();
}

SettingsPage *TestSettings::openPage()
{
    // Only one page is open at a time; the next visit starts a new load rather than reusing the
    // previous form.
    closePage();
    _page = new SettingsPage(_env->services());
    // The watch exists before setHome, so the load that showing the page starts is counted.
    OperationWatch loading(_page, QStringLiteral("loadSettings"));
    _root->setHome(_page);
    // QTRY_COMPARE returns from the enclosing function on failure, which a function returning a
    // pointer cannot do, so the check runs inside a void lambda; a failure ends only the lambda.
    [&] { QTRY_COMPARE(loading.runs(), 1); }();
    return _page;
}

void TestSettings::closePage()
{
    // Deleting the null held by an empty QPointer does nothing, so this is fine before any page
    // exists; afterwards the QPointer reads null.
    delete _page.data();
}

QLineEdit *TestSettings::lineInput(const char *objectName) const
{
    auto *input = _page->findChild<QLineEdit *>(QString::fromLatin1(objectName));
    // Q_ASSERT is compiled out in release builds, where a wrong name would give a null pointer.
    Q_ASSERT(input);
    return input;
}

GrowingTextEdit *TestSettings::addressInput() const
{
    return _page->findChild<GrowingTextEdit *>(QStringLiteral("addressInput"));
}

void TestSettings::save()
{
    // The label is checked on every press; a failed QVERIFY returns from save only, and the test
    // goes on.
    auto *button = _page->findChild<QPushButton *>(QStringLiteral("saveButton"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Save Settings"));
    QTest::mouseClick(button, Qt::LeftButton);
}

QList<std::pair<Id, StoredSettings>> TestSettings::storedRows()
{
    QList<std::pair<Id, StoredSettings>> result;
    // Ordering by id makes rows.at(0) the row with the lowest id.
    const Rows rows = _env->query(QStringLiteral("SELECT * FROM BreederSettings ORDER BY id"));
    for (const Row &row : rows) {
        // std::get throws if id is not stored as an integer.
        result.append({std::get<std::int64_t>(row.value(QStringLiteral("id"))),
                       StoredSettings{toVariant(row.value(QStringLiteral("breederName"))),
                                      toVariant(row.value(QStringLiteral("email"))),
                                      toVariant(row.value(QStringLiteral("phone"))),
                                      toVariant(row.value(QStringLiteral("address"))),
                                      toVariant(row.value(QStringLiteral("website")))}});
    }
    return result;
}

void TestSettings::showsProgressWithoutTitleUntilLoaded()
{
    // The hold keeps the load unanswered, so the loading state can be inspected.
    kinlark::testing::WorkerHold hold(_env->database());
    _page = new SettingsPage(_env->services());
    OperationWatch loading(_page, QStringLiteral("loadSettings"));
    _root->setHome(_page);
    QVERIFY(_page->isLoading());
    auto *indicator = _page->findChild<QProgressBar *>(QStringLiteral("loadingIndicator"));
    QVERIFY(indicator);
    QVERIFY(indicator->isVisible());
    QVERIFY(!lineInput("breederNameInput")->isVisible());
    QVERIFY(!_page->findChild<QWidget *>(QStringLiteral("saveButton"))->isVisible());
    QVERIFY(!_page->findChild<QWidget *>(QStringLiteral("pageTitleBar"))->isVisible());

    QVERIFY(_page->isLoading());
    // Once released, the single load finishes and the form replaces the indicator.
    hold.release();
    QTRY_COMPARE(loading.runs(), 1);
    QVERIFY(!_page->isLoading());
    QVERIFY(!indicator->isVisible());
    QCOMPARE(_page->title(), QStringLiteral("Breeder Settings"));
    QVERIFY(_page->findChild<QWidget *>(QStringLiteral("pageTitleBar"))->isVisible());
    for (const char *name : {"breederNameInput", "emailInput", "phoneInput", "websiteInput"})
        QVERIFY2(lineInput(name)->isVisible(), name);
    QVERIFY(addressInput()->isVisible());
    QCOMPARE(_page->findChild<QLabel *>(QStringLiteral("heading"))->text(), QStringLiteral("Breeder Information"));
    QCOMPARE(addressInput()->placeholderText(),
             QStringLiteral("Enter full address (street, city, state, postal code, country)"));
    QCOMPARE(lineInput("breederNameInput")->accessibleName(), QStringLiteral("Breeder Name *"));
    QCOMPARE(addressInput()->accessibleName(), QStringLiteral("Address"));
    // A successful load shows no message.
    QCOMPARE(_messages->count(), 0);
}

void TestSettings::loadsTheFirstStoredRow()
{
    // The first row has a NULL email and an empty website, and both must show as empty; the second
    // row must be ignored.
    _env->exec(QStringLiteral("INSERT INTO BreederSettings (breederName, email, phone, address, website) "
                              "VALUES ('Oak Farm', NULL, '555-0100', 'Lane 1\nTown', '')"));
    _env->exec(QStringLiteral("INSERT INTO BreederSettings (breederName) VALUES ('Second Row')"));
    openPage();

    QCOMPARE(lineInput("breederNameInput")->text(), QStringLiteral("Oak Farm"));
    QCOMPARE(lineInput("emailInput")->text(), QString());
    QCOMPARE(lineInput("phoneInput")->text(), QStringLiteral("555-0100"));
    QCOMPARE(addressInput()->toPlainText(), QStringLiteral("Lane 1\nTown"));
    QCOMPARE(lineInput("websiteInput")->text(), QString());
    QCOMPARE(_page->settingsId(), OptionalId(1));
}

void TestSettings::firstSaveInsertsAndLaterSavesUpdateTheSameRow()
{
    openPage();
    QCOMPARE(lineInput("breederNameInput")->text(), QString());
    // Nothing is stored yet, so the page has no id until the first save.
    QVERIFY(!_page->settingsId());

    QTest::keyClicks(lineInput("breederNameInput"), QStringLiteral("Oak Farm"));
    save();
    QTRY_COMPARE(_messages->count(), 1);
    QCOMPARE(_messages->at(0).at(0).toString(), QStringLiteral("Settings saved successfully"));
    // Argument 1 of the message is 4000, the same for saves and for errors.
    QCOMPARE(_messages->at(0).at(1).toInt(), 4000);
    auto rows = storedRows();
    QCOMPARE(rows.size(), 1);
    // After the insert, the page adopts the new row's id, so later saves update that row.
    QCOMPARE(_page->settingsId(), OptionalId(rows.at(0).first));

    QTest::keyClicks(lineInput("emailInput"), QStringLiteral("oak@example.com"));
    save();
    QTRY_COMPARE(_messages->count(), 2);
    QCOMPARE(_messages->at(1).at(0).toString(), QStringLiteral("Settings saved successfully"));
    rows = storedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).second.email, QVariant(QStringLiteral("oak@example.com")));

    // A new visit edits the same row.
    openPage();
    // setText replaces the loaded name, whereas keyClicks would add to it.
    lineInput("breederNameInput")->setText(QStringLiteral("Elm Farm"));
    save();
    QTRY_COMPARE(_messages->count(), 3);
    rows = storedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).second.breederName, QVariant(QStringLiteral("Elm Farm")));
}

// A press while the save is under way is not lost: once the first save has ended, the form saves
// again with the inputs of the second press (into the row the first one made), and says so once.
// What is typed after the last press is not saved.
void TestSettings::secondPressWhileSavingSavesItsInputsAfterwards()
{
    openPage();
    OperationWatch saving(_page, QStringLiteral("saveSettings"));
    {
        kinlark::testing::WorkerHold hold(_env->database());
        lineInput("breederNameInput")->setText(QStringLiteral("Oak Farm"));
        save();
        lineInput("breederNameInput")->setText(QStringLiteral("Elm Farm"));
        save();
        lineInput("breederNameInput")->setText(QStringLiteral("typed after the last press"));
    }
    // The second press leads to a second save run, but only one success message is shown.
    QTRY_COMPARE(saving.runs(), 2);
    QCOMPARE(_messages->count(), 1);
    QCOMPARE(_messages->at(0).at(0).toString(), QStringLiteral("Settings saved successfully"));
    const auto rows = storedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).second.breederName, QVariant(QStringLiteral("Elm Farm")));
}

void TestSettings::storesTextsAsTyped_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QVariantList>("stored");
    // A default QVariant stands for NULL, matching what toVariant returns.
    const QVariant null;

    QTest::newRow("all given") << QStringList{"Oak Farm", "a@b.org", "+1 555", "Lane 1", "https://oak.example"}
                               << QVariantList{"Oak Farm", "a@b.org", "+1 555", "Lane 1", "https://oak.example"};
    QTest::newRow("empty optional inputs are null")
        << QStringList{"Oak Farm", "", "", "", ""} << QVariantList{"Oak Farm", null, null, null, null};
    // Whitespace-only text counts as given: the name "   " passes the check and every text is
    // stored untrimmed.
    QTest::newRow("blanks are kept, not trimmed")
        << QStringList{"   ", " ", "  555  ", " \n ", " x "} << QVariantList{"   ", " ", "  555  ", " \n ", " x "};
    // 2000 accented letters plus a character outside the Basic Multilingual Plane, which takes two
    // UTF-16 units.
    const QString longText = QString(2000, QChar(u'é')) + QStringLiteral("🐕");
    QTest::newRow("long unicode") << QStringList{
        longText, u"müller@zürich.ch"_qs, u"☎ 12"_qs, u"東京都\n渋谷区"_qs,
        longText} << QVariantList{longText, u"müller@zürich.ch"_qs, u"☎ 12"_qs, u"東京都\n渋谷区"_qs, longText};
}

void TestSettings::storesTextsAsTyped()
{
    QFETCH(QStringList, typed);
    QFETCH(QVariantList, stored);

    openPage();
    // setText and setPlainText put in exact strings, including the newline in the address, which
    // key clicks would not.
    lineInput("breederNameInput")->setText(typed.at(0));
    lineInput("emailInput")->setText(typed.at(1));
    lineInput("phoneInput")->setText(typed.at(2));
    addressInput()->setPlainText(typed.at(3));
    lineInput("websiteInput")->setText(typed.at(4));
    save();
    QTRY_COMPARE(_messages->count(), 1);
    QCOMPARE(_messages->at(0).at(0).toString(), QStringLiteral("Settings saved successfully"));

    const auto rows = storedRows();
    QCOMPARE(rows.size(), 1);
    const StoredSettings &row = rows.at(0).second;
    QCOMPARE(QVariantList({row.breederName, row.email, row.phone, row.address, row.website}), stored);

    // Shown back exactly on the next visit.
    openPage();
    QCOMPARE(lineInput("breederNameInput")->text(), typed.at(0));
    QCOMPARE(lineInput("emailInput")->text(), typed.at(1));
    QCOMPARE(lineInput("phoneInput")->text(), typed.at(2));
    QCOMPARE(addressInput()->toPlainText(), typed.at(3));
    QCOMPARE(lineInput("websiteInput")->text(), typed.at(4));
}

void TestSettings::emptyBreederNameWritesNothing()
{
    openPage();
    QTest::keyClicks(lineInput("emailInput"), QStringLiteral("oak@example.com"));
    save();

    // The first LabeledInput found must be the one wrapping the name input.
    auto *nameField = _page->findChild<LabeledInput *>();
    QVERIFY(nameField);
    QCOMPARE(nameField->input(), lineInput("breederNameInput"));
    QCOMPARE(nameField->errorText(), QStringLiteral("Breeder name is required"));
    // The worker runs requests in order: a wrongly started insert would be done by now.
    QCOMPARE(storedRows().size(), 0);
    QCOMPARE(_messages->count(), 0);
    // With no write, the page still has no id.
    QVERIFY(!_page->settingsId());
}

void TestSettings::validatesOnlyOnSave()
{
    openPage();
    auto *nameField = _page->findChild<LabeledInput *>();
    QCOMPARE(nameField->errorText(), QString());
    QTest::keyClicks(lineInput("breederNameInput"), QStringLiteral("A"));
    // Typing and then erasing leaves no error: the check runs only on save.
    QTest::keyClick(lineInput("breederNameInput"), Qt::Key_Backspace);
    QCOMPARE(nameField->errorText(), QString());

    save();
    // The error is set at once when save is pressed, without waiting for the worker.
    QCOMPARE(nameField->errorText(), QStringLiteral("Breeder name is required"));
    // Typing does not clear the message; the next save does.
    QTest::keyClicks(lineInput("breederNameInput"), QStringLiteral("Oak"));
    QCOMPARE(nameField->errorText(), QStringLiteral("Breeder name is required"));
    save();
    // A valid save clears the error at once; the success message comes later, from the worker's
    // answer.
    QCOMPARE(nameField->errorText(), QString());
    QTRY_COMPARE(_messages->count(), 1);
}

void TestSettings::addressKeepsItsLineBreaks()
{
    openPage();
    lineInput("breederNameInput")->setText(QStringLiteral("Oak Farm"));
    GrowingTextEdit *address = addressInput();
    // Focus makes the key clicks reach the address; both Return and keypad Enter add a line break
    // and do not save.
    address->setFocus();
    QTest::keyClicks(address, QStringLiteral("12 Oak Lane"));
    QTest::keyClick(address, Qt::Key_Return);
    QTest::keyClicks(address, QStringLiteral("Springfield"));
    QTest::keyClick(address, Qt::Key_Enter);
    QTest::keyClicks(address, QStringLiteral("USA"));
    QCOMPARE(_messages->count(), 0); // Enter does not save
    save();
    QTRY_COMPARE(_messages->count(), 1);
    QCOMPARE(storedRows().at(0).second.address, QVariant(QStringLiteral("12 Oak Lane\nSpringfield\nUSA")));

    openPage();
    QCOMPARE(addressInput()->toPlainText(), QStringLiteral("12 Oak Lane\nSpringfield\nUSA"));
    // Each line break starts a new block, so the three lines read back as three blocks.
    QCOMPARE(addressInput()->document()->blockCount(), 3);
}

void TestSettings::addressGrowsUpToFiveLines()
{
    openPage();
    GrowingTextEdit *address = addressInput();
    // The height of a one-line input is the base for every expected height below.
    const int oneLine = address->height();
    QVERIFY(!address->verticalScrollBar()->isVisible());
    const int lineSpacing = address->fontMetrics().lineSpacing();

    address->setPlainText(QStringLiteral("1\n2\n3"));
    // Each extra line adds one lineSpacing, so 3 lines give oneLine + 2 × lineSpacing and 5 lines
    // give oneLine + 4 × lineSpacing.
    QTRY_COMPARE(address->height(), oneLine + 2 * lineSpacing);
    address->setPlainText(QStringLiteral("1\n2\n3\n4\n5"));
    QTRY_COMPARE(address->height(), oneLine + 4 * lineSpacing);
    QTRY_VERIFY(!address->verticalScrollBar()->isVisible());
    address->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
    // The height is already at its five-line cap, so QCOMPARE works without waiting; the three
    // extra lines scroll instead.
    QCOMPARE(address->height(), oneLine + 4 * lineSpacing);
    QTRY_VERIFY(address->verticalScrollBar()->isVisible());
    // A long line wraps and takes more lines.
    address->setPlainText(QString(40, u'x').repeated(3).replace(QStringLiteral("xxxx"), QStringLiteral("xxx ")));
    QTRY_VERIFY(address->height() > oneLine);
    address->clear();
    // Clearing shrinks the input back to its one-line height.
    QTRY_COMPARE(address->height(), oneLine);
}

void TestSettings::loadFailureIsSilent()
{
    // Without the table, the load fails without a message; the later save fails and shows SQLite's
    // error text.
    _env->exec(QStringLiteral("DROP TABLE BreederSettings"));
    openPage();
    QCOMPARE(lineInput("breederNameInput")->text(), QString());
    QVERIFY(!_page->settingsId());
    QCOMPARE(_page->title(), QStringLiteral("Breeder Settings"));
    QCOMPARE(_messages->count(), 0);

    lineInput("breederNameInput")->setText(QStringLiteral("Oak Farm"));
    save();
    QTRY_COMPARE(_messages->count(), 1);
    QCOMPARE(_messages->at(0).at(0).toString(),
             QStringLiteral("Error saving settings: no such table: BreederSettings"));
}

// The row cannot be read (a blob for a name), so the form opens empty; a save still writes that
// row instead of adding a second one that nothing would ever read.
void TestSettings::saveAfterFailedLoadWritesTheStoredRow()
{
    // X'00' stores a blob in breederName, which the form cannot read as text; the phone is text.
    _env->exec(QStringLiteral("INSERT INTO BreederSettings (breederName, phone) VALUES (X'00', '555')"));
    openPage();
    QCOMPARE(lineInput("breederNameInput")->text(), QString());
    QVERIFY(!_page->settingsId());
    QCOMPARE(_messages->count(), 0);

    lineInput("breederNameInput")->setText(QStringLiteral("Oak Farm"));
    lineInput("emailInput")->setText(QStringLiteral("oak@example.com"));
    save();
    QTRY_COMPARE(_messages->count(), 1);
    QCOMPARE(_messages->at(0).at(0).toString(), QStringLiteral("Settings saved successfully"));
    const auto rows = storedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).first, Id(1));
    QCOMPARE(rows.at(0).second.breederName, QVariant(QStringLiteral("Oak Farm")));
    QCOMPARE(rows.at(0).second.email, QVariant(QStringLiteral("oak@example.com")));
    // The empty phone input overwrites the stored phone with NULL, because the save writes the
    // whole form.
    QCOMPARE(rows.at(0).second.phone, QVariant());
    QCOMPARE(_page->settingsId(), OptionalId(1));

    openPage();
    QCOMPARE(lineInput("breederNameInput")->text(), QStringLiteral("Oak Farm"));
}

void TestSettings::saveFailureKeepsTheForm_data()
{
    // rowStored selects which write the page makes: an update of an existing row or the first
    // insert.
    QTest::addColumn<bool>("rowStored");
    QTest::newRow("update") << true;
    QTest::newRow("insert") << false;
}

void TestSettings::saveFailureKeepsTheForm()
{
    QFETCH(bool, rowStored);
    if (rowStored)
        _env->exec(QStringLiteral("INSERT INTO BreederSettings (breederName) VALUES ('Oak Farm')"));
    // The trigger fails only the statement that path uses, with a message that becomes the end of
    // the error text.
    _env->exec(QStringLiteral("CREATE TRIGGER locked BEFORE %1 ON BreederSettings "
                              "BEGIN SELECT RAISE(FAIL, 'settings are locked'); END")
                   .arg(rowStored ? QStringLiteral("UPDATE") : QStringLiteral("INSERT")));
    openPage();
    // The bytes are taken after the load, so only the failing save could change them.
    const QByteArray before = kinlark::testing::databaseFileBytes(*_env);
    lineInput("breederNameInput")->setText(QStringLiteral("Elm Farm"));
    save();
    QTRY_COMPARE(_messages->count(), 1);
    QCOMPARE(_messages->at(0).at(0).toString(), QStringLiteral("Error saving settings: settings are locked"));
    QCOMPARE(_messages->at(0).at(1).toInt(), 4000);
    QCOMPARE(lineInput("breederNameInput")->text(), QStringLiteral("Elm Farm"));
    // A failed insert leaves the page without an id; a failed update keeps the id it loaded.
    QCOMPARE(_page->settingsId(), rowStored ? OptionalId(1) : std::nullopt);
    QCOMPARE(kinlark::testing::databaseFileBytes(*_env), before);
}

void TestSettings::closingWhileSavingShowsNothing()
{
    openPage();
    lineInput("breederNameInput")->setText(QStringLiteral("Oak Farm"));
    {
        kinlark::testing::WorkerHold hold(_env->database());
        save();
        // The page is deleted while its save is still waiting on the held worker.
        closePage();
    }
    // The worker runs requests in order: once this query has its answer, the insert is done.
    QCOMPARE(storedRows().size(), 1);
    // Answers reach the UI thread in the order they were given, so once the answer to a later request
    // has arrived, the closed page's save has had its answer too.
    kinlark::testing::awaitTask(DatabaseHelper::instance().queryAllRecords(QStringLiteral("BreederSettings")));
    QCOMPARE(_messages->count(), 0);
}

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
