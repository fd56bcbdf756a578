/*
 * Shows the snapshot catalogue as a table with one row per SnapshotEntry, or the "No snapshots
 * yet." label when there are none. Loading and restoring each run as a ScreenOperation wrapping a
 * coroutine. Loading finds the register file's path, lists the snapshots in the background, stores
 * them and redraws. Restoring confirms, hands the snapshot's path to the services, shows a brief
 * message, reloads and emits restored(). The entry to restore reaches the operation through
 * _chosen, which each row's button sets just before starting it.
 */
#include "pages/parts/snapshot_list.h"

#include "database/models/counted.h"
#include "database/register_file.h"
#include "services/app_services.h"
#include "toolkit/brief_message.h"
#include "toolkit/confirm_dialog.h"
#include "toolkit/screen_operation.h"

#include <QCoroFuture>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kinlark {

namespace {

// ColumnCount follows the last real column, so it gives the table's column count (five).
enum Column { TakenColumn, SizeColumn, AnimalsColumn, KindColumn, RestoreColumn, ColumnCount };

QString takenText(const QDateTime &taken)
{
    // Month first and 24-hour, e.g. "04/23/2021 14:05". The same text appears in the rows, the
    // confirmation and the restored message.
    return taken.toString(QStringLiteral("MM/dd/yyyy HH:mm"));
}

QString animalsText(const std::optional<qint64> &animals)
{
    // No count means the snapshot's animals could not be read.
    if (!animals)
        return QStringLiteral("Unreadable");
    return counted(*animals, QStringLiteral("animal"), QStringLiteral("animals"));
}

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Only enabled: the cells can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

SnapshotList::SnapshotList(AppServices &services, QWidget *parent)
    : QWidget(parent),
      _services(services),
      _table(new QTableWidget(0, ColumnCount, this)),
      _emptyText(new QLabel(QStringLiteral("No snapshots yet."), this)),
      _loading(new ScreenOperation(this, QString(), [this] { return _loadSnapshots(); })),
      _restoring(new ScreenOperation(this, QStringLiteral("Error restoring snapshot: "),
                                     [this] { return _restoreSnapshot(_chosen); }))
{
    setObjectName(QStringLiteral("snapshotList"));
    _loading->setObjectName(QStringLiteral("loadSnapshots"));
    _restoring->setObjectName(QStringLiteral("restoreSnapshot"));

    _table->setObjectName(QStringLiteral("snapshotTable"));
    _table->setAccessibleName(QStringLiteral("Snapshots"));
    _table->setHorizontalHeaderLabels({QStringLiteral("Taken"), QStringLiteral("Size"), QStringLiteral("Animals"),
                                       QStringLiteral("Kind"), QString()});
    _table->verticalHeader()->hide();
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    _table->horizontalHeader()->setSectionResizeMode(KindColumn, QHeaderView::Stretch);
    _table->setMinimumHeight(220);
    _emptyText->setObjectName(QStringLiteral("noSnapshotsText"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_table);
    layout->addWidget(_emptyText);
    // Drawing the still-empty list first shows the empty label until the first load answers.
    showEntries();

    _loading->startSoon();
}

void SnapshotList::reload()
{
    _loading->rerun();
}

QString SnapshotList::confirmationFor(const QDateTime &taken)
{
    return QStringLiteral("Go back to the register as it was on %1? The register as it is now is kept as a "
                          "snapshot first.")
        .arg(takenText(taken));
}

QString SnapshotList::kindText(SnapshotKind kind)
{
    switch (kind) {
    case SnapshotKind::Daily:
        return QStringLiteral("Daily");
    case SnapshotKind::ByHand:
        return QStringLiteral("Taken by hand");
    case SnapshotKind::BeforeImport:
        return QStringLiteral("Before import");
    case SnapshotKind::BeforeRestore:
        return QStringLiteral("Before restore");
    case SnapshotKind::BeforeMerge:
        return QStringLiteral("Before merge");
    }
    return {};
}

QCoro::Task<> SnapshotList::_loadSnapshots()
{
    QPointer self(this);
    try {
        auto locating = registerFilePath();
        const QString databasePath = co_await locating;
        if (!self)
            co_return;
        auto listing = listSnapshotsInBackground(databasePath);
        QList<SnapshotEntry> entries = co_await listing;
        if (!self)
            co_return;
        // The entries are replaced only once both the path and the listing have arrived.
        _entries = std::move(entries);
    } catch (...) {
        // Without a documents folder there is no snapshot to offer; the list stays as it was.
        if (!self)
            co_return;
    }
    // Reached after a success, and after a caught failure while the widget lives; the failure case
    // redraws the old entries.
    showEntries();
}

void SnapshotList::showEntries()
{
    // Shrinking the row count drops surplus rows; each remaining cell's item and button are
    // replaced, so a reload never keeps stale rows.
    _table->setRowCount(int(_entries.size()));
    for (int row = 0; row < _entries.size(); ++row) {
        const SnapshotEntry &entry = _entries[row];
        _table->setItem(row, TakenColumn, cell(takenText(entry.taken)));
        // The C locale with one decimal and the traditional format, so 1536 bytes become "1.5 KB"
        // whatever the user's locale.
        _table->setItem(row, SizeColumn,
                        cell(QLocale::c().formattedDataSize(entry.bytes, 1, QLocale::DataSizeTraditionalFormat)));
        _table->setItem(row, AnimalsColumn, cell(animalsText(entry.animals)));
        _table->setItem(row, KindColumn, cell(kindText(entry.kind)));
        auto *restore = new QPushButton(QStringLiteral("Restore…"));
        restore->setObjectName(QStringLiteral("restoreButton"));
        // The entry is captured by value, so a button keeps its own row's snapshot even after
        // _entries is replaced.
        connect(restore, &QPushButton::clicked, this, [this, entry] {
            _chosen = entry;
            _restoring->start();
        });
        _table->setCellWidget(row, RestoreColumn, restore);
        // The row height follows the button's size hint plus 8 px so the button fits in the row.
        _table->setRowHeight(row, restore->sizeHint().height() + 8);
    }
    // Exactly one of the table and the empty label is visible at a time.
    _table->setVisible(!_entries.isEmpty());
    _emptyText->setVisible(_entries.isEmpty());
}

QCoro::Task<> SnapshotList::_restoreSnapshot(SnapshotEntry entry)
{
    QPointer self(this);
    auto asking = showConfirmDialog(this, QStringLiteral("Restore Snapshot"), confirmationFor(entry.taken),
                                    QStringLiteral("Restore"));
    // Both the refusal and the widget's destruction during the dialog end the restore without
    // touching the services.
    const bool confirmed = co_await asking;
    if (!self || !confirmed)
        co_return;
    // If this throws, the coroutine ends here: no message, no reload and no restored().
    auto restoring = _services.restoreSnapshot(entry.path);
    co_await restoring;
    if (!self)
        co_return;
    showBriefMessage(this, QStringLiteral("Register restored from the snapshot of ") + takenText(entry.taken));
    // The restore kept the register as it was: one more snapshot to list.
    _loading->rerun();
    // Emitted after the reload has been started, not after it has finished.
    emit restored();
}

} // namespace kinlark
