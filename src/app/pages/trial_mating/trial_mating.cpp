// The trial mating screen: choosing the pair and its figures.
#include "pages/trial_mating/trial_mating.h"

#include "breeding/breeding_words.h"
#include "breeding/loop_finder.h"
#include "pages/parts/breeding_texts.h"
#include "pages/parts/inbreeding_view.h"
#include "pages/parts/parent_lookup.h"
#include "pages/parts/parent_picker.h"
#include "pages/pedigree_view/pedigree_view.h"
#include "services/app_services.h"
#include "toolkit/form_widgets.h"
#include "toolkit/message_line.h"
#include "toolkit/navigator.h"
#include "toolkit/screen_operation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kinlark {

namespace {

// Plain text, so a name containing markup shows as typed. Word wrap keeps long figures inside the
// column.
QLabel *figureLine(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// What is doubtful about a chosen parent, from the stored register: a loop of descent in its
// ancestry (the offspring's figures cannot be computed then), and a sex other than its place's.
QStringList pairWarnings(const InbreedingTable &table, const std::optional<TrialParent> &parent, ParentPlace role)
{
    // No chosen parent gives no warnings.
    if (!parent)
        return {};
    // An animal missing from the table's graph, such as one not yet in the stored register, also
    // gives no warnings.
    const int index = table.graph().indexOf(parent->id);
    if (index < 0)
        return {};
    QStringList warnings;
    // An index with no position in the table's order is treated as lying under a loop; loopAbove
    // finds that loop, and loopSentence turns it into one warning.
    if (table.order().position(index) < 0)
        warnings.append(loopSentence(table.graph(), loopAbove(table.graph(), table.order(), index)));
    // An empty text means the sex fits the place, and then no warning is added.
    const QString sex = parentSexWarning(table.graph().record(index), role);
    if (!sex.isEmpty())
        warnings.append(sex);
    return warnings;
}

} // namespace

// The operations are created before _buildBody, whose print button starts _printing.
TrialMating::TrialMating(AppServices &services, std::optional<TrialParent> sire, std::optional<TrialParent> dam,
                         QWidget *parent)
    : Page(parent), _services(services), _sire(std::move(sire)), _dam(std::move(dam))
{
    setObjectName(QStringLiteral("trialMating"));
    setTitle(QStringLiteral("Trial Mating"));
    _computing =
        new ScreenOperation(this, QStringLiteral("Error computing the trial mating: "), [this] { return _compute(); });
    _computing->setObjectName(QStringLiteral("computeTrialMating"));
    _printing = new ScreenOperation(this, QStringLiteral("Error printing planned litter: "),
                                    [this] { return _printPlannedLitter(); });
    _printing->setObjectName(QStringLiteral("printPlannedLitter"));

    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("trialMatingScroll"));
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidget(_buildBody());
    bodyLayout()->addWidget(scrollArea);

    // The pickers show the names passed in right away; figures and warnings follow when the
    // scheduled computation ends.
    if (_sire)
        _sirePicker->showInitialName(_sire->name);
    if (_dam)
        _damPicker->showInitialName(_dam->name);
    // Written animals may change every figure shown.
    connect(&_services.breedingFigures(), &BreedingFiguresCache::changed, _computing, &ScreenOperation::rerun);
    // Scheduled rather than run here, so the first computation comes after construction is
    // complete.
    _computing->startSoon();
}

TrialMating::~TrialMating() = default;

// Both lookups belong to the pickers, which exist only once _buildBody has run in the constructor.
ParentLookup *TrialMating::sireLookup() const
{
    return _sirePicker->lookup();
}

ParentLookup *TrialMating::damLookup() const
{
    return _damPicker->lookup();
}

// Builds every widget that _compute and _showFigureLine write to, so the constructor calls it
// before scheduling the computation.
QWidget *TrialMating::_buildBody()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    column->addWidget(formHeading(QStringLiteral("Parents")));
    _sirePicker = new ParentPicker(ParentPlace::Sire, _services.animalStore(), _services.breedingFigures(), body);
    _sirePicker->input()->setObjectName(QStringLiteral("trialSireInput"));
    // An animal without a stored id is chosen with id 0.
    connect(_sirePicker, &ParentPicker::parentChosen, this,
            [this](const Animal &sire) { _choose(true, sire.id.value_or(0), sire.name); });
    column->addWidget(_sirePicker);

    _damPicker = new ParentPicker(ParentPlace::Dam, _services.animalStore(), _services.breedingFigures(), body);
    _damPicker->input()->setObjectName(QStringLiteral("trialDamInput"));
    connect(_damPicker, &ParentPicker::parentChosen, this,
            [this](const Animal &dam) { _choose(false, dam.id.value_or(0), dam.name); });
    column->addWidget(_damPicker);
    _pairMessage = new MessageLine(body);
    _pairMessage->setObjectName(QStringLiteral("pairMessage"));
    column->addWidget(_pairMessage);

    column->addWidget(formHeading(QStringLiteral("Planned Litter")));
    _offspring = new InbreedingView(QStringLiteral("Offspring inbreeding (COI)"), body);
    _offspring->setObjectName(QStringLiteral("offspringFigures"));
    column->addWidget(_offspring);
    _relationship = figureLine(QStringLiteral("relationship"), body);
    _sireInbreeding = figureLine(QStringLiteral("sireInbreeding"), body);
    _damInbreeding = figureLine(QStringLiteral("damInbreeding"), body);
    column->addWidget(_relationship);
    column->addWidget(_sireInbreeding);
    column->addWidget(_damInbreeding);

    _printButton = new QPushButton(QStringLiteral("Print planned litter"), body);
    _printButton->setObjectName(QStringLiteral("printPlannedLitterButton"));
    styleFilledButton(_printButton);
    connect(_printButton, &QPushButton::clicked, this, [this] { _printing->start(); });
    column->addWidget(_printButton);
    auto *pedigreeButton = new QPushButton(QStringLiteral("Show pedigree"), body);
    pedigreeButton->setObjectName(QStringLiteral("showPedigreeButton"));
    styleOutlinedButton(pedigreeButton);
    connect(pedigreeButton, &QPushButton::clicked, this, [this] {
        // A missing parent is passed to the pedigree view as id 0. The parents are read when the
        // button is pressed, not when it is built.
        const auto id = [](const std::optional<TrialParent> &parent) { return parent ? parent->id : Id(0); };
        Navigator::of(this)->push(new PedigreeView(_services, PedigreeSubject::ofPlannedLitter(id(_sire), id(_dam))));
    });
    column->addWidget(pedigreeButton);
    // The room left over goes below the content, never between a label and its input.
    column->addStretch(1);
    return body;
}

// Each new choice reruns the computation, which reads _sire and _dam again.
void TrialMating::_choose(bool sire, Id id, const QString &name)
{
    (sire ? _sire : _dam) = TrialParent{id, name};
    _computing->rerun();
}

// A missing value is shown as an en dash, for example "Relationship of the parents: –". The
// accessible name repeats the whole line.
void TrialMating::_showFigureLine(QLabel *label, const QString &caption, const std::optional<double> &value)
{
    const QString text = caption + QStringLiteral(": ") + (value ? percentText(*value) : QStringLiteral("\u2013"));
    label->setText(text);
    label->setAccessibleName(text);
}

// Awaits twice: first for the shared table, then for the pair's figures. After each await it
// checks that the page still exists.
QCoro::Task<> TrialMating::_compute()
{
    QPointer self(this);
    // The run works on copies of the pair as it stood at the start; a choice made during the
    // awaits goes through _choose and reruns.
    const std::optional<TrialParent> sire = _sire;
    const std::optional<TrialParent> dam = _dam;
    // True only when both parents are chosen with the same id, for example the same animal picked
    // as sire and dam.
    const bool samePair = sire && dam && sire->id == dam->id;
    // Any other case clears an earlier same-animal message.
    _pairMessage->setMessages(samePair ? QStringList{QStringLiteral("Choose two different animals: %1 cannot be mated "
                                                                    "with itself")
                                                         .arg(sire->name)}
                                       : QStringList());
    auto getting = _services.breedingFigures().table();
    const std::shared_ptr<const InbreedingTable> table = co_await getting;
    if (!self)
        co_return;
    // The warnings come from the table and so appear even when the offspring figures cannot be
    // computed.
    _sirePicker->showWarnings(pairWarnings(*table, sire, ParentPlace::Sire));
    _damPicker->showWarnings(pairWarnings(*table, dam, ParentPlace::Dam));
    // Each parent's own inbreeding comes straight from the table; it is nullopt for a parent that
    // is missing or not in the graph.
    const auto ownInbreeding = [&table](const std::optional<TrialParent> &parent) -> std::optional<double> {
        if (!parent)
            return std::nullopt;
        const int index = table->graph().indexOf(parent->id);
        return index < 0 ? std::nullopt : table->inbreedingOf(index);
    };
    // With a parent missing or the same animal chosen twice, only the parents' own figures are
    // shown. The relationship shows an en dash, and the offspring view is emptied.
    if (!sire || !dam || samePair) {
        _offspring->showNothing();
        _showFigureLine(_relationship, QStringLiteral("Relationship of the parents"), std::nullopt);
        _showFigureLine(_sireInbreeding, QStringLiteral("Sire's inbreeding (COI)"), ownInbreeding(sire));
        _showFigureLine(_damInbreeding, QStringLiteral("Dam's inbreeding (COI)"), ownInbreeding(dam));
        co_return;
    }
    // The offspring view shows it is waiting while the second await runs.
    _offspring->showPending();
    auto computing = _services.breedingFigures().trialMatingFigures(sire->id, dam->id);
    // All four lines are then replaced by the figures computed for this pair.
    const TrialMatingFigures figures = co_await computing;
    if (!self)
        co_return;
    _offspring->showFigures(figures.offspring);
    _showFigureLine(_relationship, QStringLiteral("Relationship of the parents"), figures.relationship);
    _showFigureLine(_sireInbreeding, QStringLiteral("Sire's inbreeding (COI)"), figures.sireInbreeding);
    _showFigureLine(_damInbreeding, QStringLiteral("Dam's inbreeding (COI)"), figures.damInbreeding);
}

} // namespace kinlark
