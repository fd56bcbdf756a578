// The register's CSV export and import, offered in the screen's "More options" menu.
#include "pages/animals/animals.h"

#include "exchange/csv_export.h"
#include "pages/csv_import/csv_import_page.h"
#include "platform/platform_services.h"
#include "services/app_services.h"
#include "services/csv_export_job.h"
#include "toolkit/brief_message.h"
#include "toolkit/navigator.h"
#include "toolkit/screen_operation.h"

#include <QCoroFuture>
#include <QDate>
#include <QDir>
#include <QMenu>
#include <QPointer>

namespace kinlark {

namespace {

// The label given to both file choosers.
const QString csvLabel = QStringLiteral("CSV files");

} // namespace

void Animals::_addCsvEntries()
{
    // Both operations are created before their menu entries, so the connections below have a
    // target. Each carries its own error prefix.
    _exportingCsv =
        new ScreenOperation(this, QStringLiteral("Error exporting animals: "), [this] { return _exportCsv(); });
    _exportingCsv->setObjectName(QStringLiteral("exportCsv"));
    _importingCsv =
        new ScreenOperation(this, QStringLiteral("Error importing animals: "), [this] { return _importCsv(); });
    _importingCsv->setObjectName(QStringLiteral("importCsv"));
    QAction *exportEntry = _moreOptionsMenu->addAction(QStringLiteral("Export to CSV…"));
    exportEntry->setObjectName(QStringLiteral("exportCsvEntry"));
    // Triggering the entry starts the operation, which runs _exportCsv.
    connect(exportEntry, &QAction::triggered, _exportingCsv, &ScreenOperation::start);
    QAction *importEntry = _moreOptionsMenu->addAction(QStringLiteral("Import from CSV…"));
    importEntry->setObjectName(QStringLiteral("importCsvEntry"));
    connect(importEntry, &QAction::triggered, _importingCsv, &ScreenOperation::start);
    // An import goes on to its end when its preview is closed meanwhile, so the list is read
    // again when the import has written, not when the preview closes.
    connect(&_services.animalChanges(), &AnimalChanges::changed, _fetching, [this](const QList<Id> &ids) {
        // Only a change that carries an empty id list reloads the list here. Using _fetching as
        // the context ends the connection when that operation is destroyed.
        if (ids.isEmpty())
            _fetching->rerun();
    });
}

QCoro::Task<> Animals::_exportCsv()
{
    QPointer self(this);
    auto finding = PlatformServices::instance().documentsFolder().path();
    const QString documents = co_await finding;
    // After each await, the coroutine stops if the screen is gone.
    if (!self)
        co_return;
    // The suggested file is named from today's date and placed in the documents folder.
    const QString suggested = QDir(documents).filePath(CsvExport::defaultFileName(QDate::currentDate()));
    auto choosing = PlatformServices::instance().fileSelector().saveFile(csvLabel, {QStringLiteral("csv")}, suggested);
    const std::optional<QString> path = co_await choosing;
    // An empty optional means no file was chosen, and the export ends without a message.
    if (!self || !path)
        co_return;
    // If the write throws, the coroutine leaves before the success message.
    auto writing = exportRegisterCsv(*path, _services.exchangeStore());
    co_await writing;
    if (!self)
        co_return;
    showBriefMessage(this, QStringLiteral("Animals exported to: ") + *path);
}

QCoro::Task<> Animals::_importCsv()
{
    QPointer self(this);
    auto choosing = PlatformServices::instance().fileSelector().openFile(
        csvLabel, {QStringLiteral("csv"), QStringLiteral("tsv"), QStringLiteral("txt")});
    const std::optional<QString> path = co_await choosing;
    // Navigator::of is called only while the screen still exists.
    Navigator *navigator = self ? Navigator::of(this) : nullptr;
    // No preview is pushed while another page is open over the list.
    if (!self || !path || !navigator || _formOpen)
        co_return;
    _formOpen = true;
    auto previewing = navigator->push(new CsvImportPage(_services, *path));
    const std::optional<QVariant> result = co_await previewing;
    if (!self)
        co_return;
    // The list is not reloaded here. An import's reload arrives through the change signal
    // connected above.
    _formOpen = false;
    // The preview closes with the end message when it imported, with nothing when cancelled.
    if (result)
        showBriefMessage(this, result->toString());
}

} // namespace kinlark
