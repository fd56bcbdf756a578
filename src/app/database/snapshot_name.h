#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace kinlark {

// What a snapshot in "Kinlark backups" was taken for, read from its file name.
enum class SnapshotKind { Daily, ByHand, BeforeImport, BeforeRestore, BeforeMerge };

// The names of Kinlark's snapshots, the only files of "Kinlark backups" it reads or deletes:
//   pedigree-YYYY-MM-DD.db                      the day's snapshot
//   pedigree-YYYY-MM-DD-HHmmss[-n].db           one taken by hand ("Back up now")
//   pedigree-YYYY-MM-DD-HHmmss-before-<action>[-n].db   one taken before an import, a restore or a merge
// (-n, from 2 on, tells apart two taken within the same second). The rotation counts days: a day's
// snapshot and those taken by hand that day are one day of it, kept or dropped together; the
// snapshots taken before an action are never rotated away.
struct SnapshotName
{
    QDate date;
    // The time of day in the name; none for the day's snapshot.
    std::optional<QTime> time;
    SnapshotKind kind = SnapshotKind::Daily;

    // Whether the rotation may delete it (the day's snapshot and those taken by hand).
    bool rotated() const { return kind == SnapshotKind::Daily || kind == SnapshotKind::ByHand; }

    // Reads a file name; none for a name that is not one of Kinlark's snapshots.
    static std::optional<SnapshotName> parse(const QString &fileName);

    static QString daily(QDate date);
    // The name of a snapshot taken by hand at `now`, or before `action` ("import", "restore",
    // "merge") when one is given, as the `attempt`-th of that second (1: no number).
    static QString timed(const QDateTime &now, const QString &action = {}, int attempt = 1);
    // Whether `fileName` is what is left of a snapshot that was being written when the process
    // ended: a snapshot's name followed by ".partial" or ".partial-journal".
    static bool isPartial(const QString &fileName);
};

} // namespace kinlark
