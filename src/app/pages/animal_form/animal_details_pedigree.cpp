// The pedigree options, generation and opening of the animal form.
#include "pages/animal_form/animal_details.h"

#include "pages/animal_form/pedigree_options_dialog.h"
#include "platform/platform_services.h"
#include "services/app_services.h"
#include "services/documents_layout.h"
#include "services/pedigree_generation.h"
#include "toolkit/brief_message.h"
#include "toolkit/dialogs.h"
#include "toolkit/screen_operation.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>

namespace kinlark {

namespace {

constexpr int savedMessageMs = 5000;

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

// Makes the chart of the animal as the form holds it now, records the new path and opens the file.
// A failure ends the run; the operation shows "Error generating pedigree: ".
QCoro::Task<> AnimalDetails::_generatePedigree()
{
    if (!_animalId) {
        showBriefMessage(this, QStringLiteral("Please save the animal before generating a pedigree"));
        co_return;
    }
    QPointer self(this);
    PedigreeRequest request;
    request.record = _animalRecord();
    request.titleName = _name;
    request.dropsStoredValues = _breedChangePending();
    request.askedAtMs = _services.now();
    // Taken before the first suspension: the form may be gone when the run goes on.
    AnimalChanges &changes = _services.animalChanges();
    const OptionalId recordedBreedId = request.record.breedId;
    auto locating = PlatformServices::instance().documentsFolder().path();
    request.folder = documents_layout::pedigreeFolder(co_await locating);

    // From here the file is written even when the form closes meanwhile; the record is then left
    // as it is.
    auto generating = generatePedigree(std::move(request), self.get(), changes);
    const std::optional<QString> path = co_await generating;
    if (!self || !path)
        co_return;
    _pedigreePath = *path;
    _storedBreedId = recordedBreedId;
    showBriefMessage(this, QStringLiteral("Pedigree saved to: ") + *path, savedMessageMs);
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
