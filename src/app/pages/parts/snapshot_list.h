#pragma once

#include "database/snapshot_catalogue.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class QLabel;
class QTableWidget;

namespace kinlark {

class AppServices;
class ScreenOperation;

// The snapshots in "Kinlark backups", newest first: when each was taken, its size, how many
// animals it holds (read off the UI thread) and what it was taken for, each with "Restore…".
// Restoring asks first, then goes back to the snapshot through the services; a refused snapshot
// is told with its reason as the window's brief message and nothing changes. Shown by the
// settings' backups and by the view of a database that cannot be used. Its operations
// "loadSnapshots" and "restoreSnapshot" report their ends through finished().
class SnapshotList : public QWidget
{
    Q_OBJECT

public:
    explicit SnapshotList(AppServices &services, QWidget *parent = nullptr);

    // Reads the folder again (after a snapshot was written).
    void reload();
    QList<SnapshotEntry> entries() const { return _entries; }

    // The confirmation asked before going back to a snapshot taken at `taken`.
    static QString confirmationFor(const QDateTime &taken);
    // "Daily", "Taken by hand", "Before import", "Before restore", "Before merge".
    static QString kindText(SnapshotKind kind);

signals:
    // A snapshot became the register.
    void restored();

private:
    QCoro::Task<> _loadSnapshots();
    QCoro::Task<> _restoreSnapshot(SnapshotEntry entry);
    void showEntries();

    AppServices &_services;
    QList<SnapshotEntry> _entries;
    SnapshotEntry _chosen;
    QTableWidget *_table;
    QLabel *_emptyText;
    ScreenOperation *_loading;
    ScreenOperation *_restoring;
};

} // namespace kinlark
