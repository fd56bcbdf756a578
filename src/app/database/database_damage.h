#pragma once

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace kinlark {

// Whether an SQLite result code says the file is damaged (SQLITE_CORRUPT, SQLITE_NOTADB).
bool isDamageCode(int sqliteCode);
// Whether an SQLite result code says another connection holds the file (SQLITE_BUSY, SQLITE_LOCKED):
// the file may well be sound.
bool isLockCode(int sqliteCode);

// What one connection knows about damage in its file. Once damage is seen the connection
// refuses every further job, so nothing more is written to a file that is already damaged.
// Thread-safe: the database worker and the background checks both report here.
class DatabaseDamage
{
public:
    using Listener = std::function<void(const QString &cause)>;

    // The cause, once damage has been seen.
    std::optional<QString> cause() const;

    // Records damage (with SQLite's result code that reported it, 0 for a check's finding); the
    // first report calls the listeners on the reporting thread.
    void report(const QString &cause, int sqliteCode = 0);
    // Records damage when `sqliteCode` says so.
    void noteFailure(int sqliteCode, const QString &message);
    // Throws DatabaseError when damage has been seen, with the result code of the damage.
    void refuseWhenDamaged() const;

    // `listener` is called once when damage is first reported (at once when it already was).
    void onDamage(Listener listener);

private:
    mutable std::mutex _mutex;
    std::optional<QString> _cause;
    int _sqliteCode = 0;
    std::vector<Listener> _listeners;
};

} // namespace kinlark
