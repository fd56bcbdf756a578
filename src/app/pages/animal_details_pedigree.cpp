// The pedigree options, generation and opening of the animal form.
#include "pages/animal_details.h"

#include "database/database_error.h"
#include "database/database_helper.h"
#include "pages/pedigree_file.h"
#include "pages/pedigree_options_dialog.h"
#include "pedigree/pdf_document.h"
#include "pedigree/pdf_element.h"
#include "async/background.h"
#include "platform/platform_services.h"
#include "toolkit/brief_message.h"
#include "toolkit/dialogs.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace kinlark {

namespace {

constexpr int savedMessageMs = 5000;
constexpr qreal pageMargin = 32;

const char *const fieldRowsStatement =
    "SELECT cfv.animalId, cf.fieldName, cf.includeInPedigree, cfv.value FROM CustomFieldValues cfv "
    "INNER JOIN CustomFields cf ON cfv.customFieldId = cf.id WHERE cfv.animalId IN (";

// Lays the page out and paints it; the slow part (photos) runs here, off the UI thread.
QByteArray renderPedigreeDocument(PdfElement &page)
{
    PdfDocument document;
    document.addPage(PdfDocument::letterLandscape, QMarginsF(pageMargin, pageMargin, pageMargin, pageMargin), page);
    return document.bytes();
}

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
        _openPedigree();
    else if (choice == PedigreeOptionsDialog::Generate)
        _generatePedigree();
}

QCoro::Task<> AnimalDetails::_generatePedigree()
{
    if (!_animalId) {
        showBriefMessage(this, QStringLiteral("Please save the animal before generating a pedigree"));
        co_return;
    }
    QPointer self(this);
    try {
        auto readingPedigree = DatabaseHelper::instance().getPedigree(*_animalId);
        const Rows pedigree = co_await readingPedigree;
        if (!self)
            co_return;
        auto readingFields = _readPedigreeFieldRows(pedigree);
        const Rows fields = co_await readingFields;
        if (!self)
            co_return;
        auto readingSettings = _readBreederSettings();
        const std::optional<BreederSettings> settings = co_await readingSettings;
        if (!self)
            co_return;

        // From here the file is written even when the form closes meanwhile; only what follows
        // the write needs the form.
        const std::shared_ptr<PdfElement> page = _buildPedigreePage(pedigree, fields, settings);
        const QString name = _name;
        auto rendering = runInBackground([page] { return renderPedigreeDocument(*page); });
        const QByteArray document = co_await rendering;
        auto locating = PlatformServices::instance().documentsFolder().path();
        const QString documents = co_await locating;
        const QString folder = documents + QStringLiteral("/pedigrees");
        const QString fileName = pedigreeFileName(name, QDateTime::currentMSecsSinceEpoch());
        auto writing = runInBackground([folder, fileName, document] {
            return writePedigreeFile(folder, fileName, document);
        });
        const QString path = co_await writing;
        if (!self)
            co_return; // the new file stays; the record and the previous file are left as they are

        // The previous file goes only once the record holds the new path, so the record always
        // points at a file that exists.
        const std::optional<QString> previous = _pedigreePath;
        _pedigreePath = path;
        auto updating = DatabaseHelper::instance().updateRecord(_animalRecord());
        co_await updating;
        if (previous && !previous->isEmpty() && *previous != path) {
            auto removing = runInBackground([old = *previous] { removeFile(old); });
            co_await removing;
        }
        if (!self)
            co_return;
        showBriefMessage(this, QStringLiteral("Pedigree saved to: ") + path, savedMessageMs);
        _openPedigree();
    } catch (const std::exception &error) {
        if (self)
            showBriefMessage(this, QStringLiteral("Error generating pedigree: ") + errorText(error));
    } catch (...) {
        if (self)
            showBriefMessage(this, QStringLiteral("Error generating pedigree: unknown error"));
    }
}

// Every stored custom value of every animal of the pedigree with its field's name and flag, by
// the fields' display order; one statement with one parameter per pedigree row.
QCoro::Task<Rows> AnimalDetails::_readPedigreeFieldRows(Rows pedigree)
{
    Values ids;
    for (const Row &row : pedigree)
        ids.push_back(row.value(u"id"));
    if (ids.empty())
        co_return Rows();
    QStringList placeholders;
    placeholders.fill(QStringLiteral("?"), qsizetype(ids.size()));
    const QString statement = QString::fromLatin1(fieldRowsStatement) + placeholders.join(QLatin1Char(','))
        + QStringLiteral(") ORDER BY cf.displayOrder");
    auto connecting = DatabaseHelper::instance().db();
    const std::shared_ptr<Database> database = co_await connecting;
    auto querying = database->rawQuery(statement, ids);
    co_return co_await querying;
}

QCoro::Task<std::optional<BreederSettings>> AnimalDetails::_readBreederSettings()
{
    auto reading = DatabaseHelper::instance().queryAllRecords(QStringLiteral("BreederSettings"));
    const Rows rows = co_await reading;
    if (rows.empty())
        co_return std::nullopt;
    co_return BreederSettings::fromMap(rows.front());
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
    QPointer self(this);
    try {
        auto opening = PlatformServices::instance().fileOpener().openWithDefaultApplication(path);
        co_await opening;
    } catch (const std::exception &error) {
        if (self)
            showBriefMessage(this, QStringLiteral("Error opening pedigree: ") + errorText(error));
    } catch (...) {
        if (self)
            showBriefMessage(this, QStringLiteral("Error opening pedigree: unknown error"));
    }
}

} // namespace kinlark
