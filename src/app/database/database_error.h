#pragma once

#include <QString>

#include <stdexcept>

namespace kinlark {

// Raised by the data store; what() is SQLite's own message (or the file system's), so a screen
// can show it after its fixed text.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message) : std::runtime_error(message.toStdString()) {}
    explicit DatabaseError(const std::string &message, int sqliteCode = 0)
        : std::runtime_error(message), _sqliteCode(sqliteCode)
    {}

    // SQLite's result code of the failure, 0 when it did not come from SQLite.
    int sqliteCode() const { return _sqliteCode; }

private:
    int _sqliteCode = 0;
};

// The text of an error, for a message after its fixed text.
QString errorText(const std::exception &error);

} // namespace kinlark
