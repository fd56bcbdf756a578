#pragma once

#include "services/csv_import.h"
#include "toolkit/page.h"

#include <QCoroTask>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QTableView;
class QTabWidget;
class QWidget;

namespace kinlark {

class ColumnMappingEditor;
class DuplicateListModel;
class ImportProblemModel;
class AppServices;
class ParentQuestionModel;
class ScreenOperation;

// The preview of a CSV import, before anything is written: how the file was read, the counts
// (new animals, skipped lines, new breeds and fields, warnings), every skipped line and warning
// with its line number, the column mapping, the date order when the dates read both ways, the
// parents to pick (among the animals of the same name, or any animal of the register found by a
// search) and the duplicates to include. "Import" writes it and closes the page with the
// end message as its result; "Cancel" (or the back arrow) closes it with none. Reading, planning
// and writing run off the UI thread; a progress bar shows them.
// Operations (tests wait for their finished()): "loadImport", "planImport", "runImport".
class CsvImportPage : public Page
{
    Q_OBJECT

public:
    explicit CsvImportPage(AppServices &services, QString path, QWidget *parent = nullptr);
    ~CsvImportPage() override;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _plan();
    QCoro::Task<> _import();
    void _buildPreview();
    void _showPlan(ImportPlan plan);
    void _showPickChoices();
    void _pickParent(int choice);
    ImportChoices _choices() const;
    void _showProgress(qint64 done, qint64 total);

    QString _path;
    CsvImport _importer;
    std::shared_ptr<const ImportSource> _source;
    std::optional<ImportPlan> _currentPlan;
    std::map<std::pair<std::size_t, ParentRole>, ParentCandidate> _picks;
    // What the pick offers after "Leave unknown" for the selected question: its candidates, the
    // animal picked for it, and the register's animals found by the search.
    std::vector<ParentCandidate> _pickChoices;

    ScreenOperation *_loading;
    ScreenOperation *_planning;
    ScreenOperation *_importing;

    QLabel *_status;
    QProgressBar *_progress;
    QWidget *_preview = nullptr;
    QLabel *_counts = nullptr;
    QWidget *_dateOrderRow = nullptr;
    QComboBox *_dateOrder = nullptr;
    ColumnMappingEditor *_mapping = nullptr;
    QTabWidget *_tabs = nullptr;
    ImportProblemModel *_problems;
    ParentQuestionModel *_questions;
    DuplicateListModel *_duplicates;
    QListView *_questionList = nullptr;
    QLineEdit *_parentSearch = nullptr;
    QComboBox *_pick = nullptr;
    QPushButton *_importButton;
    QPushButton *_cancelButton;
};

} // namespace kinlark
