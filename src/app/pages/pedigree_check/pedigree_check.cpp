/*
 * Runs the register's pedigree check through the breeding figures service. It shows a summary line
 * above a stacked area that holds either the problem list or a centred text. The check and the
 * opening of an animal's form each run as a ScreenOperation. A click or activation on a row stores
 * that row's id in _animalToOpen and starts the opening, which reads the animal, pushes its
 * details page on the navigator and, once that push completes, reruns the check.
 */
#include "pages/pedigree_check/pedigree_check.h"

#include "database/register_store.h"
#include "pages/animal_form/animal_details.h"
#include "pages/pedigree_check/pedigree_problem_delegate.h"
#include "pages/pedigree_check/pedigree_problem_model.h"
#include "services/app_services.h"
#include "toolkit/navigator.h"
#include "toolkit/screen_operation.h"
#include "toolkit/theme.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace kinlark {

PedigreeCheck::PedigreeCheck(AppServices &services, QWidget *parent)
    : Page(parent),
      _services(services),
      _model(new PedigreeProblemModel(this)),
      _checking(new ScreenOperation(this, QStringLiteral("Error checking pedigrees: "), [this] { return _check(); })),
      _opening(new ScreenOperation(this, QStringLiteral("Error opening animal: "), [this] { return _openAnimal(); }))
{
    setObjectName(QStringLiteral("pedigreeCheck"));
    setTitle(QStringLiteral("Check Pedigrees"));
    _checking->setObjectName(QStringLiteral("checkPedigrees"));
    _opening->setObjectName(QStringLiteral("openAnimal"));

    _summary = new QLabel(this);
    _summary->setObjectName(QStringLiteral("checkSummary"));
    _summary->setTextFormat(Qt::PlainText);
    _summary->setWordWrap(true);
    _summary->setContentsMargins(16, 8, 16, 8);

    _content = new QStackedWidget(this);
    _list = new QListView(_content);
    _list->setObjectName(QStringLiteral("problemList"));
    _list->setAccessibleName(QStringLiteral("Animals with pedigree problems"));
    _list->setModel(_model);
    // The delegate is parented to the list and draws each row as a name over its problem lines.
    _list->setItemDelegate(new PedigreeProblemDelegate(_list));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The same handler serves mouse clicks and keyboard or double-click activation. The id goes
    // through a member because the operation's lambda takes no arguments.
    const auto open = [this](const QModelIndex &index) {
        _animalToOpen = _model->problemAt(index.row()).id;
        _opening->start();
    };
    connect(_list, &QListView::clicked, this, open);
    connect(_list, &QListView::activated, this, open);

    _emptyText = new QLabel(_content);
    _emptyText->setObjectName(QStringLiteral("emptyText"));
    _emptyText->setAlignment(Qt::AlignCenter);
    _emptyText->setWordWrap(true);
    _emptyText->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().onSurfaceVariant.name()));
    _content->addWidget(_list);
    _content->addWidget(_emptyText);

    bodyLayout()->addWidget(_summary);
    bodyLayout()->addWidget(_content, 1);
    // Until the first answer, both labels read "Checking…" and the stack shows the text rather
    // than an empty list.
    _summary->setText(QStringLiteral("Checking\u2026"));
    _emptyText->setText(QStringLiteral("Checking\u2026"));
    _content->setCurrentWidget(_emptyText);
    _checking->startSoon();
}

PedigreeCheck::~PedigreeCheck() = default;

QCoro::Task<> PedigreeCheck::_check()
{
    QPointer self(this);
    auto checking = _services.breedingFigures().pedigreeProblems();
    std::vector<PedigreeProblem> problems = co_await checking;
    if (!self)
        co_return;
    // The count is taken before the vector is moved into the model.
    const int count = int(problems.size());
    _model->setProblems(std::move(problems));
    // 0 gives "No problems found.", 1 the singular sentence, and 3 gives "3 animals have pedigree
    // problems."
    const QString summary = count == 0 ? QStringLiteral("No problems found.")
        : count == 1                   ? QStringLiteral("1 animal has a pedigree problem.")
                                       : QStringLiteral("%1 animals have pedigree problems.").arg(count);
    _summary->setText(summary);
    _summary->setAccessibleName(summary);
    // Replaces "Checking…"; the text is shown only when the count is 0.
    _emptyText->setText(QStringLiteral("No problems found."));
    // The cast gives both branches one pointer type, since QLabel* and QListView* have no common
    // type for the conditional operator.
    _content->setCurrentWidget(count == 0 ? static_cast<QWidget *>(_emptyText) : _list);
}

// Opens the form of the animal of the row chosen; the check runs again once the form is closed.
QCoro::Task<> PedigreeCheck::_openAnimal()
{
    QPointer self(this);
    // The id is copied before the await, so a click while reading cannot change which animal is
    // opened.
    const Id id = _animalToOpen;
    auto reading = RegisterStore().animal(id);
    std::optional<Animal> animal = co_await reading;
    if (!self)
        co_return;
    // If the row's animal was deleted since the check, the operation ends with this error instead
    // of opening a form.
    if (!animal)
        throw std::runtime_error("the animal no longer exists");
    Navigator *navigator = Navigator::of(this);
    // Without a navigator, nothing opens and the check does not rerun.
    if (!navigator)
        co_return;
    auto showing = navigator->push(new AnimalDetails(_services, std::move(*animal)));
    co_await showing;
    if (!self)
        co_return;
    _checking->rerun();
}

} // namespace kinlark
