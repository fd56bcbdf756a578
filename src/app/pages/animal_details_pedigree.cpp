// The pedigree options, generation and opening of the animal form.
#include "pages/animal_details.h"

#include "async/background.h"
#include "database/pedigree_store.h"
#include "pages/pedigree_chart.h"
#include "pages/pedigree_file.h"
#include "pages/pedigree_options_dialog.h"
#include "pedigree/pdf_element.h"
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

// What a generation takes from the form when it starts.
struct PedigreeRequest
{
    QString titleName;
    std::optional<Id> valuesDropped; // the animal whose stored values the chart leaves out
    QString folder;
};

// Lays the chart out and writes its file into the request's folder; returns the file's path.
// Needs nothing of the form, so it runs on a background thread. Blocks; throws on failure.
QString writePedigree(PedigreeReading read, const PedigreeRequest &request)
{
    if (request.valuesDropped)
        read.data.dropValuesOf(*request.valuesDropped);
    const std::unique_ptr<PdfElement> page = buildPedigreePage(read.data, read.settings, request.titleName);
    const QByteArray document = pedigreeDocumentBytes(*page);
    const QString fileName = pedigreeFileName(request.titleName, QDateTime::currentMSecsSinceEpoch());
    return writePedigreeFile(request.folder, fileName, document);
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
    PedigreeRequest request;
    request.titleName = _name;
    // The record written below takes the chosen breed and with it drops the animal's stored values,
    // so the chart shows none of them either.
    if (_breedChangePending())
        request.valuesDropped = _animalId;
    auto locating = PlatformServices::instance().documentsFolder().path();
    auto starting = PedigreeStore::startRead(*_animalId);
    const QFuture<PedigreeReading> reading = co_await starting;
    const QString documents = co_await locating;
    request.folder = documents + QStringLiteral("/pedigrees");

    // From here the file is written even when the form closes meanwhile; only what follows the
    // write needs the form. The chart is laid out and written as soon as the reads are in: the UI
    // thread, still repainting where the options dialog was, is not waited for.
    auto writing = continueInBackground(
        reading, [request](PedigreeReading read) { return writePedigree(std::move(read), request); });
    const QString path = co_await writing;
    if (!self)
        co_return; // the new file stays; the record and the previous file are left as they are

    const std::optional<QString> previous = _pedigreePath;
    _pedigreePath = path;
    const Animal record = _animalRecord();
    // The previous file goes once the record holds the new path, so the record always points at
    // a file that exists; it goes straight from the database worker's answer.
    const bool replaces = previous && !previous->isEmpty() && *previous != path;
    std::exception_ptr recordingFailure;
    try {
        auto queuing = PedigreeStore::startRecordPedigreePath(record);
        const QFuture<void> recording = co_await queuing;
        auto replacing = continueInBackground(recording, [replaces, old = previous.value_or(QString())] {
            if (replaces)
                removeFile(old);
        });
        co_await replacing;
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
