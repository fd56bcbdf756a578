/*
 * Sorts SQLite result codes into damage and lock failures, and keeps the first damage cause of one
 * connection under a mutex. Listeners are copied under the lock and called outside it, so a
 * listener may call cause() without deadlocking.
 */
#include "database/database_damage.h"

#include "database/database_error.h"

#include <sqlite3.h>

namespace kinlark {

bool isDamageCode(int sqliteCode)
{
    // The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB (267) gives 11,
    // SQLITE_CORRUPT.
    const int primary = sqliteCode & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isLockCode(int sqliteCode)
{
    const int primary = sqliteCode & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::optional<QString> DatabaseDamage::cause() const
{
    std::lock_guard lock(_mutex);
    return _cause;
}

void DatabaseDamage::report(const QString &cause, int sqliteCode)
{
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(_mutex);
        // Only the first report is recorded, so the listeners fire at most once.
        if (_cause)
            return;
        _cause = cause;
        // A check's finding passes 0, so SQLITE_CORRUPT is stored as the code for
        // refuseWhenDamaged.
        _sqliteCode = isDamageCode(sqliteCode) ? sqliteCode : SQLITE_CORRUPT;
        listeners = _listeners;
    }
    for (const Listener &listener : listeners)
        listener(cause);
}

void DatabaseDamage::noteFailure(int sqliteCode, const QString &message)
{
    if (isDamageCode(sqliteCode))
        report(message, sqliteCode);
}

void DatabaseDamage::refuseWhenDamaged() const
{
    std::lock_guard lock(_mutex);
    if (_cause)
        throw DatabaseError(QStringLiteral("the database file is damaged (%1); nothing more is written to it")
                                .arg(*_cause)
                                .toStdString(),
                            _sqliteCode);
}

void DatabaseDamage::onDamage(Listener listener)
{
    std::optional<QString> already;
    {
        std::lock_guard lock(_mutex);
        // A listener is stored only while no damage is known. Otherwise it is called at once, so
        // it is never called twice.
        already = _cause;
        if (!already)
            _listeners.push_back(listener);
    }
    if (already)
        listener(*already);
}

} // namespace kinlark
