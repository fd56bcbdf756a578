/*
 * Builds the screen shown instead of the register when the database fails. It holds a centred,
 * selectable plain-text message and, when services are given, a snapshot list whose restored
 * signal is passed on as the view's own. The static helpers compose that message. failureOf sorts
 * a SQLite result code into a Failure. messageFor adds to the path and cause the advice that fits
 * the failure. damageMessageFor is the form used for damage, which always points to the snapshots.
 */
#include "startup_failure_view.h"

#include "database/database_backup.h"
#include "database/database_damage.h"
#include "pages/parts/snapshot_list.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kinlark {

StartupFailureView::StartupFailureView(const QString &message, AppServices *services, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("startupFailure"));
    _message = new QLabel(message, this);
    _message->setObjectName(QStringLiteral("startupFailureMessage"));
    _message->setWordWrap(true);
    _message->setAlignment(Qt::AlignCenter);
    // Plain text: the path and the cause are shown as they are, never read as markup.
    _message->setTextFormat(Qt::PlainText);
    // Selectable, so the user can copy the path or the cause.
    _message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 32, 48, 32);
    layout->addStretch();
    // Full width: a wrapped label given an alignment here is sized too narrow and cut off.
    layout->addWidget(_message);
    // Without services there is no list, and snapshotList() returns null.
    if (services) {
        _snapshots = new SnapshotList(*services, this);
        connect(_snapshots, &SnapshotList::restored, this, &StartupFailureView::restored);
        layout->addSpacing(24);
        // Stretch 1 lets the list take the height left between the two stretches.
        layout->addWidget(_snapshots, 1);
    }
    layout->addStretch();
}

QString StartupFailureView::message() const
{
    return _message->text();
}

namespace {

QString snapshotsKeptIn(const QString &databasePath)
{
    return QStringLiteral("\n\nDaily snapshots of the database are kept in \"%1\".")
        .arg(DatabaseBackup::backupFolderFor(databasePath));
}

QString whereSnapshotsAre(const QString &databasePath)
{
    return snapshotsKeptIn(databasePath)
        + QStringLiteral(" To go back to one, press \"Restore…\" beside it in the list below.");
}

QString adviceFor(const QString &databasePath, StartupFailureView::Failure failure)
{
    // Each enumerator has a case. Other breaks out and shares the final line with any other value:
    // it names where the snapshots are but offers no restore.
    switch (failure) {
    case StartupFailureView::Failure::Damage:
        return whereSnapshotsAre(databasePath);
    case StartupFailureView::Failure::Locked:
        return QStringLiteral("\n\nAnother program is using the database. Close that program and start Kinlark again.");
    // No advice: the header ties this failure to an unavailable documents folder, for which there
    // is no snapshot folder to name.
    case StartupFailureView::Failure::FolderUnavailable:
        return {};
    case StartupFailureView::Failure::Other:
        break;
    }
    return snapshotsKeptIn(databasePath);
}

} // namespace

StartupFailureView::Failure StartupFailureView::failureOf(int sqliteCode)
{
    if (isDamageCode(sqliteCode))
        return Failure::Damage;
    if (isLockCode(sqliteCode))
        return Failure::Locked;
    return Failure::Other;
}

QString StartupFailureView::messageFor(const QString &databasePath, const QString &cause, Failure failure)
{
    // Without a documents folder there is neither a database path nor a snapshot folder to name.
    if (databasePath.isEmpty())
        return QStringLiteral("Kinlark could not open its database: %1").arg(cause);
    // The two-argument arg fills %1 and %2 in one pass, so a "%2" inside the path is not replaced
    // by the cause. Example for Locked: the path and cause line, then a blank line and the advice
    // to close the other program.
    return QStringLiteral("Kinlark could not open its database \"%1\": %2").arg(databasePath, cause)
        + adviceFor(databasePath, failure);
}

QString StartupFailureView::damageMessageFor(const QString &databasePath, const QString &cause)
{
    // Takes no Failure: damage is always mended by a snapshot, so the restore advice always
    // follows.
    return QStringLiteral("Kinlark found damage in its database \"%1\": %2\n\nNothing more is written to the file.")
               .arg(databasePath, cause)
        + whereSnapshotsAre(databasePath);
}

} // namespace kinlark
