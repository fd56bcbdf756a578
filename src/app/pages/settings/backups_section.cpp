/*
 * Settings section for backups: a snapshot list above two buttons, each starting its own
 * ScreenOperation that wraps one coroutine. "Back up now" writes a backup through the database
 * helper, shows the path it got and reloads the list so the new snapshot appears. "Show data
 * folder" asks the platform for the documents folder and opens it with the default application. A
 * restore done in the snapshot list is passed on unchanged through this section's restored signal,
 * so the page holding it can reload.
 */
#include "pages/settings/backups_section.h"

#include "pages/parts/snapshot_list.h"
#include "platform/platform_services.h"
#include "services/app_services.h"
#include "services/data_care.h"
#include "toolkit/brief_message.h"
#include "toolkit/screen_operation.h"

#include <QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kinlark {

// Both operations are built in the initializer list, so they exist before the constructor body
// connects the buttons to their start slots.
BackupsSection::BackupsSection(AppServices &services, QWidget *parent)
    : QWidget(parent),
      _services(services),
      _snapshots(new SnapshotList(services, this)),
      _backingUp(new ScreenOperation(this, QStringLiteral("Backup failed: "), [this] { return _backUpNow(); })),
      _showingFolder(new ScreenOperation(this, QStringLiteral("Error opening data folder: "),
                                         [this] { return _showDataFolder(); }))
{
    setObjectName(QStringLiteral("backupsSection"));
    _backingUp->setObjectName(QStringLiteral("backUpNow"));
    _showingFolder->setObjectName(QStringLiteral("showDataFolder"));

    auto *heading = new QLabel(QStringLiteral("Backups"), this);
    heading->setObjectName(QStringLiteral("backupsHeading"));
    QFont headingFont = heading->font();
    // The heading is half again as large as the default font and bold, the same styling the
    // settings form uses for its own heading.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    auto *backUpButton = new QPushButton(QStringLiteral("Back up now"), this);
    backUpButton->setObjectName(QStringLiteral("backUpNowButton"));
    connect(backUpButton, &QPushButton::clicked, _backingUp, &ScreenOperation::start);
    auto *folderButton = new QPushButton(QStringLiteral("Show data folder"), this);
    folderButton->setObjectName(QStringLiteral("showDataFolderButton"));
    connect(folderButton, &QPushButton::clicked, _showingFolder, &ScreenOperation::start);
    // Signal-to-signal connection: the section adds nothing to a restore and only forwards it.
    connect(_snapshots, &SnapshotList::restored, this, &BackupsSection::restored);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(backUpButton);
    buttons->addWidget(folderButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(heading);
    layout->addWidget(_snapshots);
    layout->addLayout(buttons);
}

// Exceptions from the backup are not caught here and so reach the ScreenOperation that started
// this run. The QPointer check after the await skips the message and the reload when the section
// was destroyed while the backup was being written.
QCoro::Task<> BackupsSection::_backUpNow()
{
    QPointer self(this);
    auto writing = backUpNow(_services.databaseHelper());
    const QString path = co_await writing;
    if (!self)
        co_return;
    showBriefMessage(this, QStringLiteral("Backed up to: ") + path);
    // Reloaded only after a backup that succeeded, so the list never shows a snapshot that failed
    // to be written.
    _snapshots->reload();
}

// The documents folder is fetched on every press rather than kept. After the open call nothing
// reads the section, so the second await needs no liveness check.
QCoro::Task<> BackupsSection::_showDataFolder()
{
    QPointer self(this);
    auto finding = PlatformServices::instance().documentsFolder().path();
    const QString folder = co_await finding;
    if (!self)
        co_return;
    auto opening = PlatformServices::instance().fileOpener().openWithDefaultApplication(folder);
    co_await opening;
}

} // namespace kinlark
