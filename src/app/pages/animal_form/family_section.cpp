/*
 * Builds the Family section: a list view over FamilyListModel, a failure label and an "Add
 * litter…" button. FamilySection creates a ScreenOperation that runs _loadFamily, which awaits the
 * cache's inbreeding table, computes the family in the background, and then either hands the
 * result to the model or shows the failure. The cache's changed signal reruns that operation.
 * FamilyList turns clicks and Enter into animalChosen for Name rows or expand() for More rows, and
 * resizes itself after every model reset.
 */
#include "pages/animal_form/family_section.h"

#include "async/background.h"
#include "pages/animal_form/family_list_model.h"
#include "services/breeding_figures_cache.h"
#include "toolkit/form_widgets.h"
#include "toolkit/screen_operation.h"
#include "toolkit/theme.h"

#include <QCoroFuture>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kinlark {

namespace {

// Names and "and N more" are indented under their line and drawn in the link colour.
class FamilyRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class fills in the defaults first, so the indent and colour set below override
    // them. Headings and litter lines keep the plain style.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto kind = FamilyListModel::Kind(index.data(FamilyListModel::KindRole).toInt());
        if (kind == FamilyListModel::Kind::Name || kind == FamilyListModel::Kind::More) {
            // Names and "and N more" rows are shifted 24 px to the right.
            option->rect.adjust(24, 0, 0, 0);
            option->palette.setColor(QPalette::Text, currentTheme().primary);
        }
    }
};

} // namespace

FamilyList::FamilyList(FamilyListModel *model, QWidget *parent) : QListView(parent), _model(model)
{
    setObjectName(QStringLiteral("familyList"));
    setAccessibleName(QStringLiteral("Family"));
    setModel(model);
    setItemDelegate(new FamilyRowDelegate(this));
    // Every row is taken to be as tall as the first one, which _fitHeight assumes as well.
    setUniformItemSizes(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    // clicked covers mouse clicks, and the lambda below covers keyboard activation.
    connect(this, &QListView::clicked, this, &FamilyList::_activate);
    // Enter on a line; a style that activates on a single click is served by clicked() already.
    connect(this, &QListView::activated, this, [this](const QModelIndex &index) {
        // On a style that activates on a single click, one click emits both clicked and activated;
        // without this check the row would be handled twice, for example expanding and then
        // choosing the name that took the More row's place.
        if (!style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, this))
            _activate(index);
    });
    // setFamily and expand both reset the model, so the height is refitted after each of them.
    connect(model, &QAbstractItemModel::modelReset, this, &FamilyList::_fitHeight);
    _fitHeight();
}

void FamilyList::_activate(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    // Heading and litter rows do nothing when activated.
    switch (_model->kind(row)) {
    case FamilyListModel::Kind::Name:
        emit animalChosen(_model->animalId(row));
        break;
    case FamilyListModel::Kind::More:
        _model->expand(row);
        // The first name that was hidden now stands where "and N more" stood.
        setCurrentIndex(_model->index(row));
        break;
    default:
        break;
    }
}

void FamilyList::_fitHeight()
{
    const int rows = _model->rowCount();
    const int rowHeight = rows > 0 ? sizeHintForRow(0) : fontMetrics().height();
    // The height is the row count times the first row's height plus the frame on both sides,
    // capped at maximumHeight. For example, 10 rows of 20 px with a 1 px frame give 202; past 480
    // the view scrolls instead.
    setFixedHeight(std::min(maximumHeight, rows * rowHeight + 2 * frameWidth()));
}

FamilySection::FamilySection(BreedingFiguresCache &cache, Id animalId, QWidget *parent)
    : QWidget(parent), _cache(cache), _animalId(animalId), _model(new FamilyListModel(this))
{
    setObjectName(QStringLiteral("familySection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(formHeading(QStringLiteral("Family")));

    _list = new FamilyList(_model, this);
    connect(_list, &FamilyList::animalChosen, this, &FamilySection::animalChosen);
    column->addWidget(_list);
    _failure = new QLabel(this);
    _failure->setObjectName(QStringLiteral("familyFailure"));
    _failure->setTextFormat(Qt::PlainText);
    _failure->setWordWrap(true);
    _failure->hide();
    column->addWidget(_failure);

    _addLitterButton = new QPushButton(QStringLiteral("Add litter\u2026"), this);
    _addLitterButton->setObjectName(QStringLiteral("addLitterButton"));
    styleOutlinedButton(_addLitterButton);
    connect(_addLitterButton, &QPushButton::clicked, this, &FamilySection::addLitterRequested);
    column->addWidget(_addLitterButton);

    // The operation wraps _loadFamily. The first load is started by startSoon, and each later one
    // comes from rerun.
    _loading = new ScreenOperation(this, QString(), [this] { return _loadFamily(); });
    _loading->setObjectName(QStringLiteral("loadFamily"));
    // A save, a litter or an import anywhere may change the family.
    connect(&_cache, &BreedingFiguresCache::changed, _loading, &ScreenOperation::rerun);
    _loading->startSoon();
}

// A failure is told in the section itself: the family is extra, and the form's messages belong to
// its own operations.
QCoro::Task<> FamilySection::_loadFamily()
{
    // The section can be destroyed while the load awaits, so self is checked after every await
    // before any member is touched. The id is copied so that the background lambda reads no widget
    // state.
    QPointer self(this);
    const Id animalId = _animalId;
    std::optional<Family> family;
    QString failure;
    try {
        auto getting = _cache.table();
        // The table is held through a shared_ptr to const and captured by value, so it stays alive
        // for the whole background computation.
        const std::shared_ptr<const InbreedingTable> table = co_await getting;
        if (!self)
            co_return;
        auto computing = runInBackground([table, animalId] { return animalFamily(*table, animalId); });
        family = co_await computing;
    } catch (...) {
        // Any exception, from the cache or from the background computation, becomes the failure
        // text and leaves family empty.
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    // The label shows only after a failure and is hidden again by the next successful load; a
    // failed load keeps the rows of the previous family in the model.
    _failure->setVisible(!family);
    if (!family) {
        const QString text = QStringLiteral("The family could not be read: ") + failure;
        _failure->setText(text);
        _failure->setAccessibleName(text);
        co_return;
    }
    _model->setFamily(std::move(*family));
}

} // namespace kinlark
