#pragma once

#include <QCoroTask>
#include <QWidget>

namespace kinlark {

class AppServices;
class ScreenOperation;
class SnapshotList;

// The settings' "Backups": the snapshots with "Restore…", "Back up now" and "Show data folder"
// (the documents folder in the desktop's file manager). Its operations "backUpNow" and
// "showDataFolder" report their ends through finished().
class BackupsSection : public QWidget
{
    Q_OBJECT

public:
    explicit BackupsSection(AppServices &services, QWidget *parent = nullptr);

    SnapshotList *snapshotList() const { return _snapshots; }

signals:
    // A snapshot became the register: what the screen shows of it is read again.
    void restored();

private:
    QCoro::Task<> _backUpNow();
    QCoro::Task<> _showDataFolder();

    AppServices &_services;
    SnapshotList *_snapshots;
    ScreenOperation *_backingUp;
    ScreenOperation *_showingFolder;
};

} // namespace kinlark
