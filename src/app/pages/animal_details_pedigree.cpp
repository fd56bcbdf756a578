// The pedigree options, generation and opening of the animal form.
#include "pages/animal_details.h"

#include "database/pedigree_store.h"
#include "pages/pedigree_chart.h"
#include "pages/pedigree_file.h"
#include "pages/pedigree_options_dialog.h"
#include "pedigree/pdf_element.h"
#include "async/background.h"
#include "platform/platform_services.h"
#include "toolkit/brief_message.h"
#include "toolkit/dialogs.h"
#include "toolkit/screen_operation.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace kinlark {

namespace {

constexpr int savedMessageMs = 5000;

void removeFile(const QString &path)
{
    // A file that cannot be removed is left behind: its path is no longer recorded anywhere.
    QFile::remove(path);
}

} // namespace

QCoro::Task<> AnimalDetails::_showPedigreeOptions()
{
    QPointer self(this);
    const bool hasPedigree = _pedigreePath && !_pedigreePath->isEmpty();
    auto *dialog = new PedigreeOptionsDialog(window(), hasPedigree);
    QPointer<QDialog> guardedDialog(dialog);
    auto choosing = execAsync(dialog);
    const int choice = co_await choosing;
    if (guardedDialog)
        guardedDialog->deleteLater();
    if (!self)
        co_return;
    if (choice == PedigreeOptionsDialog::OpenExisting)
        _openOperation->start();
    else if (choice == PedigreeOptionsDialog::Generate)
        _generateOperation->start();
}

// Reads, lays out and writes the chart, then records the new path on the animal (one write job)
// and opens the file. A failure ends the run; the operation shows "Error generating pedigree: ".
QCoro::Task<> AnimalDetails::_generatePedigree()
{
    if (!_animalId) {
        showBriefMessage(this, QStringLiteral("Please save the animal before generating a pedigree"));
        co_return;
    }
    QPointer self(this);
    auto reading = PedigreeStore::read(*_animalId);
    PedigreeReading read = co_await reading;
    if (!self)
        co_return;
    // The record written below takes the chosen breed and with it drops the animal's stored values,
    // so the chart shows none of them either.
    if (_breedChangePending())
        read.data.dropValuesOf(*_animalId);

    // From here the file is written even when the form closes meanwhile; only what follows the
    // write needs the form.
    const std::shared_ptr<PdfElement> page = buildPedigreePage(read.data, read.settings, _name);
    const QString name = _name;
    auto rendering = runInBackground([page] { return pedigreeDocumentBytes(*page); });
    const QByteArray document = co_await rendering;
    auto locating = PlatformServices::instance().documentsFolder().path();
    const QString documents = co_await locating;
    const QString folder = documents + QStringLiteral("/pedigrees");
    const QString fileName = pedigreeFileName(name, QDateTime::currentMSecsSinceEpoch());
    auto writing = runInBackground([folder, fileName, document] { return writePedigreeFile(folder, fileName, document); });
    const QString path = co_await writing;
    if (!self)
        co_return; // the new file stays; the record and the previous file are left as they are

    const std::optional<QString> previous = _pedigreePath;
    _pedigreePath = path;
    const Animal record = _animalRecord();
    std::exception_ptr recordingFailure;
    try {
        auto recording = PedigreeStore::recordPedigreePath(record);
        co_await recording;
    } catch (...) {
        recordingFailure = std::current_exception();
    }
    if (recordingFailure) {
        // Nothing refers to the new file: it goes again, and the form keeps the recorded path.
        auto removing = runInBackground([path] { removeFile(path); });
        co_await removing;
        if (self)
            _pedigreePath = previous;
        std::rethrow_exception(recordingFailure);
    }
    // The previous file goes only once the record holds the new path, so the record always
    // points at a file that exists.
    if (previous && !previous->isEmpty() && *previous != path) {
        auto removing = runInBackground([old = *previous] { removeFile(old); });
        co_await removing;
    }
    if (!self)
        co_return;
    _storedBreedId = record.breedId;
    showBriefMessage(this, QStringLiteral("Pedigree saved to: ") + path, savedMessageMs);
    _openOperation->start();
}

QCoro::Task<> AnimalDetails::_openPedigree()
{
    if (!_pedigreePath || _pedigreePath->isEmpty()) {
        showBriefMessage(this, QStringLiteral("No pedigree file found"));
        co_return;
    }
    const QString path = *_pedigreePath;
    if (!QFileInfo(path).isFile()) {
        showBriefMessage(this, QStringLiteral("Pedigree file no longer exists"));
        co_return;
    }
    auto opening = PlatformServices::instance().fileOpener().openWithDefaultApplication(path);
    co_await opening;
}

} // namespace kinlark
