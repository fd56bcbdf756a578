/*
 * Checks that reading Animals rows through AnimalRows gives the same outcome, row by row, as
 * running each generic row from sql::query through Animal::fromMap. Each data row builds a table
 * in a fresh SQLite file and inserts its rows. Both paths are then collected as a list holding,
 * for each row, either the record turned back into a column map or the RecordError message. The
 * two lists are compared first as readable text, so a failure shows which row differs, and then in
 * full. Cases cover tables the program writes and tables with missing, extra, reordered or untyped
 * columns holding values of the wrong kind.
 */
#include "database/internal/animal_reader.h"
#include "database/internal/sql.h"

#include <QTemporaryDir>
#include <QTest>

#include <SQLiteCpp/SQLiteCpp.h>

#include <variant>

using namespace kinlark;

namespace {

// The table as the program declares it. With these declared types SQLite converts some values on
// insert (a number given as the name is stored as text), so wrong-kind cases use the untyped table
// below instead.
const char *const schema =
    "CREATE TABLE Animals (id INTEGER PRIMARY KEY, name NVARCHAR(300) NOT NULL, sex CHAR(1) NOT NULL, "
    "dateOfBirth DATE NOT NULL, sireId BIGINT NOT NULL, damId BIGINT NOT NULL, photoPath TEXT, "
    "pedigreePath TEXT, breedId INTEGER)";

// Each row's record (as a column map) or its error, in row order.
using Outcome = std::vector<std::variant<Row, QString>>;

// The expected outcome: every generic row goes through fromMap and back through toMap, so both
// paths compare as column maps.
Outcome throughFromMap(SQLite::Database &connection)
{
    Outcome outcome;
    for (const Row &row : sql::query(connection, QStringLiteral("SELECT * FROM Animals"))) {
        // The error is caught per row, so a bad row is recorded in its place and the rows after it
        // are still read.
        try {
            outcome.emplace_back(Animal::fromMap(row).toMap());
        } catch (const RecordError &error) {
            outcome.emplace_back(QString::fromUtf8(error.what()));
        }
    }
    return outcome;
}

// The actual outcome: AnimalRows steps the statement itself, and an error from animal() is
// recorded the same way as in throughFromMap.
Outcome throughTheReader(SQLite::Database &connection)
{
    Outcome outcome;
    AnimalRows rows(connection);
    while (rows.next()) {
        try {
            outcome.emplace_back(rows.animal().toMap());
        } catch (const RecordError &error) {
            outcome.emplace_back(QString::fromUtf8(error.what()));
        }
    }
    return outcome;
}

// Gives each row as its error text or the word record, e.g. "record | <error> | record" for a bad
// middle row. Records are not spelled out, so the full equality check after it is still needed.
QString describe(const Outcome &outcome)
{
    QStringList parts;
    for (const auto &result : outcome)
        parts << (std::holds_alternative<QString>(result) ? std::get<QString>(result) : QStringLiteral("record"));
    return parts.join(QStringLiteral(" | "));
}

} // namespace

// Reading the statement's columns directly gives what the generic rows and fromMap give: the
// same record, or the same error for a row that is not an animal (files of other programs may
// hold any kind of value in any column, or lack a column).
class TestAnimalReader : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatFromMapReads_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("rows");
        const QString standard = QString::fromLatin1(schema);
        // With no declared types SQLite keeps each value in the kind it was written, so the rows
        // below can put numbers, nulls, reals, text and blobs where an animal expects something
        // else.
        const QString loose = QStringLiteral(
            "CREATE TABLE Animals (id, name, sex, dateOfBirth, sireId, damId, photoPath, pedigreePath, breedId)");
        QTest::newRow("written by the program")
            << standard
            << "(1, 'Bella', 'f', '2021-04-09T00:00:00.000', 0, 0, NULL, NULL, NULL),"
               "(2, 'Rex', 'M', '2020-01-01T10:20:30.123456', 1, 2, '/p/x.jpg', '/p/y.pdf', 3)";
        // With no rows the insert is skipped, since a bare VALUES list would not parse, and both
        // outcomes are empty.
        QTest::newRow("empty") << standard << QString();
        QTest::newRow("names and codes beyond ascii")
            << standard
            << "(1, 'Ébène', 'u', '2021-04-09', 0, 0, '/fotos/Ébène.jpg', NULL, NULL),"
               "(2, 'İbel 🐕', 'x', '2021-04-09 08:15', 0, 0, NULL, NULL, NULL)";
        QTest::newRow("no pedigreePath column, one more column, another order")
            << "CREATE TABLE Animals (extra TEXT, breedId INTEGER, id INTEGER PRIMARY KEY, sex, name, dateOfBirth, "
               "sireId, damId, photoPath)"
            << "('x', 4, 9, 'm', 'Max', '2019-02-03', 0, 0, NULL)";
        QTest::newRow("no name column") << "CREATE TABLE Animals (id, sex, dateOfBirth, sireId, damId)"
                                        << "(1, 'm', '2019-02-03', 0, 0)";
        QTest::newRow("a number as the name") << loose << "(1, 42, 'm', '2019-02-03', 0, 0, NULL, NULL, NULL)";
        QTest::newRow("a null sex") << loose << "(1, 'Max', NULL, '2019-02-03', 0, 0, NULL, NULL, NULL)";
        QTest::newRow("a real as the sire") << loose << "(1, 'Max', 'm', '2019-02-03', 1.5, 0, NULL, NULL, NULL)";
        QTest::newRow("text as the breed") << loose << "(1, 'Max', 'm', '2019-02-03', 0, 0, NULL, NULL, 'one')";
        QTest::newRow("a blob as the photo") << loose << "(1, 'Max', 'm', '2019-02-03', 0, 0, x'00ff', NULL, NULL)";
        // Shaped like an ISO date, but no such calendar day exists.
        QTest::newRow("a date that is none") << loose << "(1, 'Max', 'm', '2019-02-30', 0, 0, NULL, NULL, NULL)";
        // In the untyped table id is not an integer primary key, so NULL is stored instead of a
        // new rowid.
        QTest::newRow("a null id") << loose << "(NULL, 'Max', 'm', '2019-02-03', NULL, NULL, NULL, NULL, NULL)";
        QTest::newRow("a bad row among good ones") << loose
                                                   << "(1, 'Max', 'm', '2019-02-03', 0, 0, NULL, NULL, NULL), (2, "
                                                      "'Bad', 'm', 'soon', 0, 0, NULL, NULL, NULL), "
                                                      "(3, 'Ida', 'f', '2019-02-04', 0, 0, NULL, NULL, NULL)";
    }

    void readsWhatFromMapReads()
    {
        QFETCH(QString, table);
        QFETCH(QString, rows);
        // The connection is declared after the folder, so it is destroyed first and the file is
        // closed before the folder is removed.
        QTemporaryDir folder;
        SQLite::Database connection(folder.filePath(QStringLiteral("animals.db")).toStdString(),
                                    SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        connection.exec(table.toStdString());
        if (!rows.isEmpty())
            connection.exec(("INSERT INTO Animals VALUES " + rows).toStdString());

        // Both paths read the same table over the same connection.
        const Outcome expected = throughFromMap(connection);
        const Outcome actual = throughTheReader(connection);
        // Text comparison first, so a failure prints both paths' per-row outcomes.
        QCOMPARE(describe(actual), describe(expected));
        QVERIFY(actual == expected);
    }
};

QTEST_GUILESS_MAIN(TestAnimalReader)
#include "test_animal_reader.moc"
