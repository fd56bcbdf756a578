#include "startup_failure_view.h"

#include "database/database_backup.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kinlark {

StartupFailureView::StartupFailureView(const QString &message, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("startupFailure"));
    _message = new QLabel(message, this);
    _message->setObjectName(QStringLiteral("startupFailureMessage"));
    _message->setWordWrap(true);
    _message->setAlignment(Qt::AlignCenter);
    _message->setTextFormat(Qt::PlainText);
    _message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 32, 48, 32);
    layout->addStretch();
    // Full width: a wrapped label given an alignment here is sized too narrow and cut off.
    layout->addWidget(_message);
    layout->addStretch();
}

QString StartupFailureView::message() const
{
    return _message->text();
}

namespace {

QString whereSnapshotsAre(const QString &databasePath)
{
    return QStringLiteral("\n\nDaily snapshots of the database are kept in \"%1\". To go back to one, quit Kinlark "
                          "and copy the snapshot over \"%2\".")
        .arg(DatabaseBackup::backupFolderFor(databasePath), databasePath);
}

} // namespace

QString StartupFailureView::messageFor(const QString &databasePath, const QString &cause)
{
    // Without a documents folder there is neither a database path nor a snapshot folder to name.
    if (databasePath.isEmpty())
        return QStringLiteral("Kinlark could not open its database: %1").arg(cause);
    return QStringLiteral("Kinlark could not open its database \"%1\": %2").arg(databasePath, cause)
        + whereSnapshotsAre(databasePath);
}

QString StartupFailureView::damageMessageFor(const QString &databasePath, const QString &cause)
{
    return QStringLiteral("Kinlark found damage in its database \"%1\": %2\n\nNothing more is written to the file.")
               .arg(databasePath, cause)
        + whereSnapshotsAre(databasePath);
}

} // namespace kinlark
