/*
 * Builds the import preview screen and turns the user's edits into new import choices. The
 * constructor creates three ScreenOperations (load, plan, import) and starts loading. The preview
 * widgets are built only after a source is loaded, because _buildPreview reads _source. Each
 * change of the date order, column mapping, included duplicates or a parent pick reruns planning,
 * which reads _choices(). Parent picks are kept in _picks, keyed by record and role.
 * _showPickChoices fills the pick combo from _pickChoices, and _pickParent maps a combo index back
 * to it, with 0 meaning "Leave unknown".
 */
#include "pages/csv_import/csv_import_page.h"

#include "exchange/parent_search.h"
#include "pages/csv_import/column_mapping_editor.h"
#include "pages/csv_import/duplicate_list_model.h"
#include "pages/csv_import/import_problem_model.h"
#include "pages/csv_import/parent_question_model.h"
#include "services/app_services.h"
#include "toolkit/form_widgets.h"
#include "toolkit/screen_operation.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace kinlark {

// Each operation gets the prefix for its error message and a factory for its coroutine. The models
// exist from the start because _choices reads _duplicates even before the preview is built.
CsvImportPage::CsvImportPage(AppServices &services, QString path, QWidget *parent)
    : Page(parent),
      _path(std::move(path)),
      _importer(services.exchangeStore()),
      _loading(new ScreenOperation(this, QStringLiteral("Error reading the file: "), [this] { return _load(); })),
      _planning(new ScreenOperation(this, QStringLiteral("Error checking the file: "), [this] { return _plan(); })),
      _importing(new ScreenOperation(this, QStringLiteral("Error importing animals: "), [this] { return _import(); })),
      _problems(new ImportProblemModel(this)),
      _questions(new ParentQuestionModel(this)),
      _duplicates(new DuplicateListModel(this))
{
    setObjectName(QStringLiteral("csvImport"));
    setTitle(QStringLiteral("Import from CSV"));
    setBackButtonVisible(true);
    _loading->setObjectName(QStringLiteral("loadImport"));
    _planning->setObjectName(QStringLiteral("planImport"));
    _importing->setObjectName(QStringLiteral("runImport"));

    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 8, 16, 16);
    _status = new QLabel(content);
    _status->setObjectName(QStringLiteral("importStatus"));
    _status->setTextFormat(Qt::PlainText);
    _status->setWordWrap(true);
    _status->setText(QStringLiteral("Reading %1…").arg(QFileInfo(_path).fileName()));
    _progress = new QProgressBar(content);
    _progress->setObjectName(QStringLiteral("importProgress"));
    _progress->setAccessibleName(QStringLiteral("Progress"));
    // A 0..0 range shows a busy bar until a progress callback sets a percent range.
    _progress->setRange(0, 0);
    layout->addWidget(_status);
    layout->addWidget(_progress);

    _preview = new QWidget(content);
    // Stays hidden until loading succeeds.
    _preview->setVisible(false);
    layout->addWidget(_preview, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    _cancelButton = new QPushButton(QStringLiteral("Cancel"), content);
    _cancelButton->setObjectName(QStringLiteral("cancelImport"));
    styleOutlinedButton(_cancelButton);
    _importButton = new QPushButton(QStringLiteral("Import"), content);
    _importButton->setObjectName(QStringLiteral("runImportButton"));
    // Stays disabled until _showPlan sees new animals and no pending date-order question.
    _importButton->setEnabled(false);
    styleFilledButton(_importButton);
    buttons->addWidget(_cancelButton);
    buttons->addWidget(_importButton);
    layout->addLayout(buttons);
    bodyLayout()->addWidget(content, 1);

    // Cancel leaves through the same path as the back arrow, with no result.
    connect(_cancelButton, &QPushButton::clicked, this, &Page::backRequested);
    connect(_importButton, &QPushButton::clicked, _importing, &ScreenOperation::start);
    // Including or excluding a duplicate changes the plan, so it is planned again.
    connect(_duplicates, &DuplicateListModel::includedChanged, _planning, &ScreenOperation::rerun);
    _loading->startSoon();
}

CsvImportPage::~CsvImportPage() = default;

void CsvImportPage::_buildPreview()
{
    // Called once, after a successful load, so _source is set when the mapping editor reads it.
    auto *layout = new QVBoxLayout(_preview);
    layout->setContentsMargins(0, 8, 0, 0);
    _counts = new QLabel(_preview);
    _counts->setObjectName(QStringLiteral("importCounts"));
    _counts->setTextFormat(Qt::PlainText);
    _counts->setWordWrap(true);
    layout->addWidget(_counts);

    _dateOrderRow = new QWidget(_preview);
    auto *dateLayout = new QHBoxLayout(_dateOrderRow);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    auto *dateLabel =
        new QLabel(QStringLiteral("Dates such as 04/05/2020 can be read two ways. Which comes first?"), _dateOrderRow);
    dateLabel->setWordWrap(true);
    _dateOrder = new QComboBox(_dateOrderRow);
    _dateOrder->setObjectName(QStringLiteral("dateOrder"));
    _dateOrder->setAccessibleName(QStringLiteral("Date order"));
    // The item order matters: _choices reads index 1 as day first and 2 as month first, and index
    // 0 leaves the order unset.
    _dateOrder->addItem(QStringLiteral("Choose…"));
    _dateOrder->addItem(QStringLiteral("Day first (31/12/2020)"));
    _dateOrder->addItem(QStringLiteral("Month first (12/31/2020)"));
    dateLabel->setBuddy(_dateOrder);
    dateLayout->addWidget(dateLabel, 1);
    dateLayout->addWidget(_dateOrder);
    // Hidden until a plan reports that the dates read both ways.
    _dateOrderRow->setVisible(false);
    layout->addWidget(_dateOrderRow);
    connect(_dateOrder, &QComboBox::currentIndexChanged, _planning, &ScreenOperation::rerun);

    _tabs = new QTabWidget(_preview);
    _tabs->setObjectName(QStringLiteral("importTabs"));
    auto *problemView = new QTableView(_tabs);
    problemView->setObjectName(QStringLiteral("importProblems"));
    problemView->setAccessibleName(QStringLiteral("Problems"));
    problemView->setModel(_problems);
    problemView->verticalHeader()->hide();
    problemView->horizontalHeader()->setStretchLastSection(true);
    // Widths from the font, not from the rows: measuring a hundred thousand rows would stall the screen.
    const QFontMetrics metrics = problemView->fontMetrics();
    // Column 0 holds line numbers and column 1 the outcome.
    problemView->horizontalHeader()->resizeSection(0, metrics.horizontalAdvance(QStringLiteral("Line 000000")));
    problemView->horizontalHeader()->resizeSection(1, metrics.horizontalAdvance(QStringLiteral("Outcome 00")));
    problemView->setSelectionBehavior(QAbstractItemView::SelectRows);
    problemView->setWordWrap(false);
    _tabs->addTab(problemView, QStringLiteral("Problems"));

    auto *mappingScroll = new QScrollArea(_tabs);
    mappingScroll->setWidgetResizable(true);
    // The editor starts from the file's header and the suggested mapping.
    _mapping = new ColumnMappingEditor(_source->table.header, _source->suggestedMapping, mappingScroll);
    _mapping->setObjectName(QStringLiteral("columnMapping"));
    mappingScroll->setWidget(_mapping);
    _tabs->addTab(mappingScroll, QStringLiteral("Columns"));
    connect(_mapping, &ColumnMappingEditor::mappingChanged, _planning, &ScreenOperation::rerun);

    auto *parents = new QWidget(_tabs);
    auto *parentLayout = new QVBoxLayout(parents);
    _questionList = new QListView(parents);
    _questionList->setObjectName(QStringLiteral("parentQuestions"));
    _questionList->setAccessibleName(QStringLiteral("Parents to pick"));
    _questionList->setModel(_questions);
    _questionList->setUniformItemSizes(true);
    auto *searchLabel = new QLabel(QStringLiteral("Find in the register"), parents);
    _parentSearch = new QLineEdit(parents);
    _parentSearch->setObjectName(QStringLiteral("parentSearch"));
    _parentSearch->setAccessibleName(searchLabel->text());
    _parentSearch->setPlaceholderText(QStringLiteral("Part of a name"));
    _parentSearch->setClearButtonEnabled(true);
    searchLabel->setBuddy(_parentSearch);
    auto *pickLabel = new QLabel(QStringLiteral("Parent for the selected line"), parents);
    _pick = new QComboBox(parents);
    _pick->setObjectName(QStringLiteral("parentPick"));
    _pick->setAccessibleName(pickLabel->text());
    pickLabel->setBuddy(_pick);
    parentLayout->addWidget(_questionList, 1);
    parentLayout->addWidget(searchLabel);
    parentLayout->addWidget(_parentSearch);
    parentLayout->addWidget(pickLabel);
    parentLayout->addWidget(_pick);
    _tabs->addTab(parents, QStringLiteral("Parents"));
    // Selecting another question clears the search, so its choices start from its own candidates.
    connect(_questionList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        _parentSearch->clear();
        _showPickChoices();
    });
    connect(_parentSearch, &QLineEdit::textEdited, this, [this] { _showPickChoices(); });
    // activated fires only on a user's choice, not on the setCurrentIndex in _showPickChoices, so
    // refilling the combo never rewrites a pick.
    connect(_pick, &QComboBox::activated, this, &CsvImportPage::_pickParent);

    auto *duplicateList = new QListView(_tabs);
    duplicateList->setObjectName(QStringLiteral("duplicates"));
    duplicateList->setAccessibleName(QStringLiteral("Already in the register"));
    duplicateList->setModel(_duplicates);
    duplicateList->setUniformItemSizes(true);
    // The tab order Problems, Columns, Parents, Already in the register is relied on by the
    // setTabText indices in _showPlan.
    _tabs->addTab(duplicateList, QStringLiteral("Already in the register"));
    layout->addWidget(_tabs, 1);
}

// Until the editor exists the suggested mapping is used, so _source must already be set.
ImportChoices CsvImportPage::_choices() const
{
    ImportChoices choices;
    choices.mapping = _mapping ? _mapping->mapping() : _source->suggestedMapping;
    // Before the preview exists _dateOrder is null and no date order is set.
    if (_dateOrder && _dateOrder->currentIndex() == 1)
        choices.dateOrder = DateOrder::dayFirst;
    else if (_dateOrder && _dateOrder->currentIndex() == 2)
        choices.dateOrder = DateOrder::monthFirst;
    choices.parentPicks = _picks;
    choices.includedDuplicates = _duplicates->included();
    return choices;
}

// The combo and its list are cleared first, so with no question selected the combo stays empty.
void CsvImportPage::_showPickChoices()
{
    _pick->clear();
    _pickChoices.clear();
    const QModelIndex current = _questionList->currentIndex();
    if (!current.isValid())
        return;
    const ParentQuestion &question = _questions->question(current.row());
    // Adds only choices not already present, in order: the question's candidates, the current
    // pick, then the search matches.
    const auto offer = [this](const ParentCandidate &candidate) {
        if (std::find(_pickChoices.begin(), _pickChoices.end(), candidate) == _pickChoices.end())
            _pickChoices.push_back(candidate);
    };
    for (const ParentCandidate &candidate : question.candidates)
        offer(candidate);
    const auto pick = _picks.find({question.record, question.role});
    if (pick != _picks.end())
        offer(pick->second);
    // Search results are capped at 50.
    constexpr std::size_t shownMatches = 50;
    for (const ParentCandidate &found :
         findRegisterParents(_source->contents, _parentSearch->text(), question.role, shownMatches))
        offer(found);

    // Index 0 is "Leave unknown", so combo index i stands for _pickChoices[i - 1].
    _pick->addItem(QStringLiteral("Leave unknown"));
    for (const ParentCandidate &choice : _pickChoices)
        _pick->addItem(choice.label);
    const auto chosen =
        pick == _picks.end() ? _pickChoices.end() : std::find(_pickChoices.begin(), _pickChoices.end(), pick->second);
    // A pick at _pickChoices[2] selects combo index 3; no pick, or one not in the list, selects 0.
    _pick->setCurrentIndex(chosen == _pickChoices.end() ? 0 : int(chosen - _pickChoices.begin()) + 1);
}

void CsvImportPage::_pickParent(int choice)
{
    const QModelIndex current = _questionList->currentIndex();
    if (!current.isValid())
        return;
    const ParentQuestion &question = _questions->question(current.row());
    const std::pair key{question.record, question.role};
    // Index 0, -1 or anything past the list removes the pick; any other index stores the matching
    // choice.
    if (choice <= 0 || std::size_t(choice) > _pickChoices.size())
        _picks.erase(key);
    else
        _picks[key] = _pickChoices[std::size_t(choice - 1)];
    // A pick changes the plan, so planning runs again.
    _planning->rerun();
}

void CsvImportPage::_showProgress(qint64 done, qint64 total)
{
    // Percent, so that a file of any size fits the bar's int range.
    _progress->setRange(0, 100);
    // For example, done 3 of total 8 gives 37; a total of 0 gives 0.
    _progress->setValue(total > 0 ? int(done * 100 / total) : 0);
}

} // namespace kinlark
