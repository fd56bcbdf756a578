// The operations of the import preview: reading the file, planning after every change of the
// user's choices, and the import itself.
#include "pages/csv_import/csv_import_page.h"

#include "database/models/counted.h"
#include "images/animal_photo_files.h"
#include "pages/csv_import/column_mapping_editor.h"
#include "pages/csv_import/duplicate_list_model.h"
#include "pages/csv_import/import_problem_model.h"
#include "pages/csv_import/parent_question_model.h"
#include "platform/platform_services.h"
#include "services/documents_layout.h"
#include "toolkit/confirm_dialog.h"
#include "toolkit/navigator.h"
#include "toolkit/screen_operation.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace kinlark {

namespace {

// Progress reported from any thread, shown on the UI thread while the bar exists.
CsvImport::Progress progressOn(QProgressBar *bar)
{
    // The QPointer lets this callback outlive the bar. Queuing on qApp runs the update on the UI
    // thread, where the null check is made.
    return [bar = QPointer<QProgressBar>(bar)](qint64 done, qint64 total) {
        QMetaObject::invokeMethod(
            qApp,
            [bar, done, total] {
                if (!bar)
                    return;
                bar->setRange(0, 100);
                // Integer percent, for example 3 of 8 gives 37; a total of 0 shows 0.
                bar->setValue(total > 0 ? int(done * 100 / total) : 0);
            },
            Qt::QueuedConnection);
    };
}

// The first names of a list, and how many more there are: a file of thousands of columns gives a
// summary of a few lines.
QString listed(const QStringList &names)
{
    constexpr qsizetype shown = 10;
    // The min keeps a list shorter than ten in range; 13 names give ten and " and 3 more".
    QString text = names.first(std::min(shown, names.size())).join(QStringLiteral(", "));
    if (names.size() > shown)
        text += QStringLiteral(" and %1 more").arg(names.size() - shown);
    return text;
}

// More new fields than this and the import asks first.
constexpr std::size_t fieldsWithoutAsking = 50;

} // namespace

QCoro::Task<> CsvImportPage::_load()
{
    // The page may be destroyed while a co_await is pending, so self is checked after each one
    // before members are touched.
    QPointer self(this);
    const QString fileName = QFileInfo(_path).fileName();
    try {
        auto loading = _importer.load(_path, progressOn(_progress));
        std::shared_ptr<const ImportSource> source = co_await loading;
        if (!self)
            co_return;
        _source = std::move(source);
    } catch (const CsvReadError &error) {
        if (!self)
            co_return;
        _progress->hide();
        _status->setText(QStringLiteral("%1 cannot be imported. %2").arg(fileName, QString::fromUtf8(error.what())));
        co_return;
    } catch (...) {
        if (!self)
            co_return;
        _progress->hide();
        _status->setText(QStringLiteral("%1 cannot be imported.").arg(fileName));
        throw;
    }
    _progress->hide();
    _status->setText(
        QStringLiteral("%1: read as %2, %3-separated. Nothing is written until you press Import.")
            .arg(fileName, encodingName(_source->table.encoding), separatorName(_source->table.separator)));
    // The preview is built only now that _source is set, and the first plan follows at once.
    _buildPreview();
    _preview->show();
    _planning->rerun();
}

QCoro::Task<> CsvImportPage::_plan()
{
    // Nothing to plan before a source has loaded or after loading failed.
    if (!_source)
        co_return;
    QPointer self(this);
    auto planning = CsvImport::plan(_source, _choices());
    ImportPlan plan = co_await planning;
    if (!self)
        co_return;
    _showPlan(std::move(plan));
}

void CsvImportPage::_showPlan(ImportPlan plan)
{
    QStringList counts{
        counted(qsizetype(plan.newAnimals()), QStringLiteral("new animal"), QStringLiteral("new animals")),
        counted(plan.skippedRecords, QStringLiteral("line skipped"), QStringLiteral("lines skipped")),
        counted(plan.batch.newBreeds.size(), QStringLiteral("new breed"), QStringLiteral("new breeds")),
        counted(qsizetype(plan.batch.newFields.size()), QStringLiteral("new field"), QStringLiteral("new fields")),
        counted(plan.warnings, QStringLiteral("warning"), QStringLiteral("warnings"))};
    QString text = counts.join(QStringLiteral(" · "));
    if (!plan.batch.newBreeds.isEmpty())
        text += QStringLiteral("\nNew breeds: ") + listed(plan.batch.newBreeds);
    if (!plan.newFieldLabels.isEmpty())
        text += QStringLiteral("\nNew fields: ") + listed(plan.newFieldLabels);
    if (!plan.notImportedColumns.isEmpty())
        text += QStringLiteral("\nNot imported: ") + listed(plan.notImportedColumns);
    _counts->setText(text);
    // Once the user has chosen an order, the row stays visible even if a later plan no longer
    // needs it, so the choice can still be changed.
    _dateOrderRow->setVisible(plan.dateOrderNeeded || _dateOrder->currentIndex() > 0);

    _problems->setProblems(plan.problems);
    // The selected question is restored by row position after the model is refilled, and only if
    // that row still exists.
    const int questionRow = _questionList->currentIndex().row();
    _questions->setQuestions(plan.parentQuestions, _picks);
    if (questionRow >= 0 && questionRow < _questions->rowCount())
        _questionList->setCurrentIndex(_questions->index(questionRow));
    // Refreshes the pick combo for the restored selection.
    _showPickChoices();
    _duplicates->setDuplicates(plan.duplicates);
    // Indices 0, 2 and 3 follow the tab order set in _buildPreview.
    _tabs->setTabText(0, QStringLiteral("Problems (%1)").arg(plan.problems.size()));
    _tabs->setTabText(2, QStringLiteral("Parents (%1)").arg(plan.parentQuestions.size()));
    _tabs->setTabText(3, QStringLiteral("Already in the register (%1)").arg(plan.duplicates.size()));

    _importButton->setEnabled(!plan.dateOrderNeeded && plan.newAnimals() > 0);
    _importButton->setToolTip(plan.dateOrderNeeded ? QStringLiteral("Choose the date order first") : QString());
    // Stored last; _import writes exactly this plan.
    _currentPlan = std::move(plan);
}

QCoro::Task<> CsvImportPage::_import()
{
    // Returns while a replan is running, so an older plan is never written over the user's latest
    // choices.
    if (!_currentPlan || _planning->isRunning())
        co_return;
    QPointer self(this);
    const std::size_t newFields = _currentPlan->batch.newFields.size();
    // More than 50 new fields first asks for confirmation, and a refusal writes nothing.
    if (newFields > fieldsWithoutAsking) {
        auto asking = showConfirmDialog(
            this, QStringLiteral("Create %1 new fields?").arg(newFields),
            QStringLiteral("Importing this file adds %1 custom fields to the breeds' forms. If some columns are no "
                           "fields, set them to \"Not imported\" on the Columns tab.")
                .arg(newFields),
            QStringLiteral("Import"));
        const bool confirmed = co_await asking;
        if (!self || !confirmed)
            co_return;
    }
    // The preview is disabled while writing, so the choices cannot change under the running
    // import.
    _importButton->setEnabled(false);
    _preview->setEnabled(false);
    _progress->setRange(0, 0);
    _progress->show();
    _status->setText(QStringLiteral("Importing…"));
    try {
        auto finding = PlatformServices::instance().documentsFolder().path();
        const QString documents = co_await finding;
        if (!self)
            co_return;
        const QString folder = documents_layout::photoFolder(documents);
        // The copier captures the photo folder by value, for use while the import runs.
        const PhotoCopier copier = [folder](const QString &source) { return copyPhotoInto(source, folder); };
        auto running = _importer.run(*_currentPlan, copier, progressOn(_progress));
        const ImportOutcome outcome = co_await running;
        if (!self)
            co_return;
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop(this, QVariant(CsvImport::summary(outcome)));
    } catch (...) {
        // On failure the preview and Import are enabled again so the user can retry, and the
        // failure text is shown before rethrowing.
        if (!self)
            co_return;
        _progress->hide();
        _preview->setEnabled(true);
        _importButton->setEnabled(true);
        _status->setText(QStringLiteral("Nothing of the file was imported: ") + failureText(std::current_exception()));
        throw;
    }
}

} // namespace kinlark
