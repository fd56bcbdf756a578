/*
 * Reads the Animals table through the raw sqlite3 API, building each Animal straight from typed
 * cells. When any cell is of a kind this fast path does not accept, the row is handed to
 * Animal::fromMap as a generic Row, so the result or the RecordError is the same as fromMap's.
 * AnimalRows prepares "SELECT * FROM Animals" and maps column names to indexes once; next() steps,
 * and animal() reads the current row through a RowReader built for that call. Prepare and step
 * failures throw DatabaseError with SQLite's extended code.
 */
#include "database/internal/animal_reader.h"

#include "database/database_error.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <algorithm>

namespace kinlark {

namespace {

// Each enumerator indexes both columnNames and the index array, so all three must keep the same
// order.
enum Column {
    IdColumn,
    NameColumn,
    SireColumn,
    DamColumn,
    SexColumn,
    BornColumn,
    PhotoColumn,
    PedigreeColumn,
    BreedColumn
};
constexpr std::array<const char *, 9> columnNames = {"id",          "name",      "sireId",       "damId",  "sex",
                                                     "dateOfBirth", "photoPath", "pedigreePath", "breedId"};

// With SQLite's extended result code, so that damage met here is known as damage.
[[noreturn]] void fail(sqlite3 *connection)
{
    // Reads the connection's last error, so it must be called before any other call on that
    // connection replaces it.
    throw DatabaseError(std::string(sqlite3_errmsg(connection)), sqlite3_extended_errcode(connection));
}

// Reads one row's cells of the kinds fromMap accepts; any other kind (or a date that does not
// parse) makes it give up on the row, which then takes fromMap's way to its error.
class RowReader
{
public:
    // Holds a reference to the index array, so it must not outlive the AnimalRows that owns the
    // array.
    RowReader(sqlite3_stmt *statement, const std::array<int, 9> &indexes) : _statement(statement), _indexes(indexes) {}

    // A missing column counts as NULL and clears `out`. An integer cell is taken; a text, float or
    // blob cell returns false.
    bool optionalInteger(Column column, OptionalId &out) const
    {
        const int index = _indexes[column];
        const int type = index < 0 ? SQLITE_NULL : sqlite3_column_type(_statement, index);
        if (type == SQLITE_NULL)
            out.reset();
        else if (type == SQLITE_INTEGER)
            out = sqlite3_column_int64(_statement, index);
        else
            return false;
        return true;
    }

    // NULL is rejected here as well, because the name must be text.
    bool requiredText(Column column, QString &out) const
    {
        const int index = _indexes[column];
        if (index < 0 || sqlite3_column_type(_statement, index) != SQLITE_TEXT)
            return false;
        out = text(index);
        return true;
    }

    bool optionalText(Column column, std::optional<QString> &out) const
    {
        const int index = _indexes[column];
        const int type = index < 0 ? SQLITE_NULL : sqlite3_column_type(_statement, index);
        if (type == SQLITE_NULL)
            out.reset();
        else if (type == SQLITE_TEXT)
            out = text(index);
        else
            return false;
        return true;
    }

    // The sex codes the program writes share one string each instead of one per animal, and are
    // recognised by their byte.
    bool sexCode(QString &out) const
    {
        // A one-byte cell "f" gets the shared "f" string. Any other text, such as "male" or a
        // one-byte code not in this list, goes through requiredText and gets a string of its own.
        static const QString common[] = {QStringLiteral("m"), QStringLiteral("f"), QStringLiteral("u")};
        const int index = _indexes[SexColumn];
        if (index >= 0 && sqlite3_column_type(_statement, index) == SQLITE_TEXT
            && sqlite3_column_bytes(_statement, index) == 1) {
            // The length was checked to be 1, so reading this single byte stays within the text.
            const char code = *reinterpret_cast<const char *>(sqlite3_column_text(_statement, index));
            for (const QString &shared : common) {
                if (shared.front() == QLatin1Char(code)) {
                    out = shared;
                    return true;
                }
            }
        }
        return requiredText(SexColumn, out);
    }

    // A stored date is short ASCII text: it is read from the column's bytes without a string of
    // its own.
    bool dateOfBirth(LocalDateTime &out) const
    {
        const int index = _indexes[BornColumn];
        if (index < 0 || sqlite3_column_type(_statement, index) != SQLITE_TEXT)
            return false;
        const auto *bytes = sqlite3_column_text(_statement, index);
        const int length = sqlite3_column_bytes(_statement, index);
        std::array<char16_t, 32> units;
        // Longer text or any byte of 0x80 and above returns false, so fromMap decides what to make
        // of the cell.
        if (length > int(units.size()) || std::any_of(bytes, bytes + length, [](unsigned char c) { return c >= 0x80; }))
            return false; // no date, as fromMap will say
        // Every byte is ASCII, so each one widens to exactly one UTF-16 unit.
        std::copy(bytes, bytes + length, units.begin());
        const std::optional<LocalDateTime> parsed = LocalDateTime::parseIso(QStringView(units.data(), length));
        if (!parsed)
            return false;
        out = *parsed;
        return true;
    }

    // Every cell as the generic reader hands it to fromMap.
    Row row() const
    {
        Row row;
        const int count = sqlite3_column_count(_statement);
        for (int index = 0; index < count; ++index)
            row.append(QString::fromUtf8(sqlite3_column_name(_statement, index)), value(index));
        return row;
    }

private:
    // Decodes using the byte count, not a terminating zero.
    QString text(int index) const
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(_statement, index));
        return QString::fromUtf8(bytes, sqlite3_column_bytes(_statement, index));
    }

    // Maps each SQLite storage class to the matching Value alternative; NULL becomes
    // std::monostate.
    Value value(int index) const
    {
        switch (sqlite3_column_type(_statement, index)) {
        case SQLITE_INTEGER:
            return std::int64_t(sqlite3_column_int64(_statement, index));
        case SQLITE_FLOAT:
            return sqlite3_column_double(_statement, index);
        case SQLITE_TEXT:
            return text(index);
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(_statement, index)),
                              sqlite3_column_bytes(_statement, index));
        default:
            return std::monostate{};
        }
    }

    sqlite3_stmt *_statement;
    const std::array<int, 9> &_indexes;
};

// Where each field's column is in the result, as fromMap finds it: the first of that name, -1 when absent.
std::array<int, 9> columnIndexes(sqlite3_stmt *statement)
{
    // Scanning from the last column to the first means the earliest column of a repeated name is
    // written last and wins. For columns id, name, id, the id entry ends as 0.
    std::array<int, 9> indexes;
    indexes.fill(-1);
    for (int index = sqlite3_column_count(statement) - 1; index >= 0; --index) {
        const QString name = QString::fromUtf8(sqlite3_column_name(statement, index));
        for (std::size_t field = 0; field < columnNames.size(); ++field) {
            if (name == QLatin1String(columnNames[field]))
                indexes[field] = index;
        }
    }
    return indexes;
}

// The && chain stops at the first cell that fails, and then the whole row is read again through
// fromMap. For example, a sireId holding text "12" sends the row there.
Animal readAnimal(const RowReader &reader)
{
    Animal animal;
    const bool read = reader.optionalInteger(IdColumn, animal.id) && reader.requiredText(NameColumn, animal.name)
        && reader.optionalInteger(SireColumn, animal.sireId) && reader.optionalInteger(DamColumn, animal.damId)
        && reader.sexCode(animal.sex) && reader.dateOfBirth(animal.dateOfBirth)
        && reader.optionalText(PhotoColumn, animal.photoPath)
        && reader.optionalText(PedigreeColumn, animal.pedigreePath)
        && reader.optionalInteger(BreedColumn, animal.breedId);
    return read ? animal : Animal::fromMap(reader.row());
}

} // namespace

void AnimalRows::StatementCloser::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

AnimalRows::AnimalRows(SQLite::Database &connection) : _connection(connection)
{
    // The statement is owned before the status is checked, so one left by a failed prepare is
    // still finalized when the constructor throws.
    sqlite3_stmt *prepared = nullptr;
    const int status = sqlite3_prepare_v2(connection.getHandle(), "SELECT * FROM Animals", -1, &prepared, nullptr);
    _statement.reset(prepared);
    if (status != SQLITE_OK)
        fail(connection.getHandle());
    // The indexes are found once per statement, not once per row.
    _indexes = columnIndexes(prepared);
}

AnimalRows::~AnimalRows() = default;

bool AnimalRows::next()
{
    // Any status other than a row or the end, such as SQLITE_BUSY, becomes a DatabaseError.
    const int status = sqlite3_step(_statement.get());
    if (status == SQLITE_ROW)
        return true;
    if (status != SQLITE_DONE)
        fail(_connection.getHandle());
    return false;
}

Animal AnimalRows::animal() const
{
    return readAnimal(RowReader(_statement.get(), _indexes));
}

} // namespace kinlark
