/*
 * Builds the pedigree screen and drives it from the breeding figures' inbreeding table. The
 * loadPedigree operation fetches the table and calls _draw, which computes the places for an
 * animal or a planned litter at the chosen generations and hands them to the legend and the
 * GenerationsView; changing the generations redraws from the table already held, and each change
 * of the breeding figures reruns the load. Activating a card records its animal's id and starts
 * openAnimal, which reads the animal from the database and pushes its form.
 */
#include "pages/pedigree_view/pedigree_view.h"

#include "breeding/breeding_words.h"
#include "database/register_store.h"
#include "images/thumbnail_cache.h"
#include "pages/animal_form/animal_details.h"
#include "pages/pedigree_view/generations_view.h"
#include "pages/pedigree_view/pedigree_card.h"
#include "pages/pedigree_view/repeat_legend.h"
#include "pages/pedigree_view/zoom_scroll_area.h"
#include "services/app_services.h"
#include "toolkit/form_widgets.h"
#include "toolkit/labeled_input.h"
#include "toolkit/navigator.h"
#include "toolkit/screen_operation.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace kinlark {

namespace {

// Must stay in ascending order for the lower_bound in _zoomBy.
constexpr std::array<qreal, 8> zoomSteps{0.4, 0.5, 0.67, 0.8, 1.0, 1.25, 1.5, 2.0};
constexpr int thumbnailSide = 40;

} // namespace

PedigreeView::PedigreeView(AppServices &services, PedigreeSubject subject, QWidget *parent)
    : Page(parent), _services(services), _subject(subject)
{
    setObjectName(QStringLiteral("pedigreeView"));
    setTitle(QStringLiteral("Pedigree"));
    setBackButtonVisible(true);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(12);
    _subjectLabel = formHeading(_subject.plannedLitter ? QStringLiteral("Planned litter") : QString());
    _subjectLabel->setObjectName(QStringLiteral("pedigreeSubject"));
    _subjectLabel->setTextFormat(Qt::PlainText);
    column->addWidget(_subjectLabel);
    // A long legend (many repeats at 7 generations) scrolls in its own few lines.
    _legend = new RepeatLegend;
    _legendScroll = new QScrollArea(body);
    _legendScroll->setObjectName(QStringLiteral("repeatLegendScroll"));
    _legendScroll->setWidgetResizable(true);
    _legendScroll->setFrameShape(QFrame::NoFrame);
    // Starts hidden; _draw shows it only when the legend has lines.
    _legendScroll->setMaximumHeight(120);
    _legendScroll->setWidget(_legend);
    _legendScroll->hide();
    column->addWidget(_legendScroll);

    _generationsInput = new QSpinBox;
    _generationsInput->setObjectName(QStringLiteral("generationsInput"));
    _generationsInput->setRange(fewestPlacedGenerations, mostPlacedGenerations);
    _generationsInput->setValue(firstGenerations);
    auto *generations = new LabeledInput(QStringLiteral("Generations"), _generationsInput, body);
    generations->setMaximumWidth(200);
    column->addWidget(generations);
    connect(_generationsInput, &QSpinBox::valueChanged, this, [this] { _draw(); });
    bodyLayout()->addWidget(body);

    _thumbnails = new ThumbnailCache(QSize(thumbnailSide, thumbnailSide), 4, this);
    _scroll = new ZoomScrollArea;
    _scroll->setObjectName(QStringLiteral("pedigreeScroll"));
    _view = new GenerationsView;
    _view->setThumbnails(_thumbnails);
    _scroll->setWidget(_view);
    bodyLayout()->addWidget(_scroll, 1);
    // The lambda does not look at which thumbnail arrived; every card repaints and asks the cache
    // again.
    connect(_thumbnails, &ThumbnailCache::thumbnailReady, _view, [this] {
        for (QWidget *card : _view->findChildren<PedigreeCard *>())
            card->update();
    });
    connect(_view, &GenerationsView::cardFocused, this,
            [this](QWidget *card) { _scroll->ensureWidgetVisible(card, 16, 16); });
    connect(_view, &GenerationsView::animalActivated, this, [this](int animal) {
        if (!_table)
            return;
        // The id goes through _openingId because the operation's function takes no arguments; a
        // later activation replaces it.
        _openingId = _table->graph().record(animal).id;
        _opening->start();
    });
    connect(_scroll, &ZoomScrollArea::zoomStep, this, &PedigreeView::_zoomBy);
    // Ctrl+= is bound besides the standard ZoomIn keys so that key works without Shift; both fire
    // only while the focus is inside this page.
    for (const QKeySequence &keys : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)}) {
        auto *shortcut = new QShortcut(keys, this, [this] { _zoomBy(1); });
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    }
    auto *zoomOut = new QShortcut(QKeySequence::ZoomOut, this, [this] { _zoomBy(-1); });
    zoomOut->setContext(Qt::WidgetWithChildrenShortcut);

    _loading =
        new ScreenOperation(this, QStringLiteral("Error loading pedigree: "), [this] { return _loadPedigree(); });
    _loading->setObjectName(QStringLiteral("loadPedigree"));
    _opening = new ScreenOperation(this, QStringLiteral("Error opening animal: "), [this] { return _openAnimal(); });
    _opening->setObjectName(QStringLiteral("openAnimal"));
    // Animals written anywhere (a parent changed in a form opened from here) redraw the pedigree.
    connect(&_services.breedingFigures(), &BreedingFiguresCache::changed, _loading, &ScreenOperation::rerun);
    _loading->startSoon();
}

PedigreeView::~PedigreeView() = default;

QCoro::Task<> PedigreeView::_loadPedigree()
{
    QPointer self(this);
    auto getting = _services.breedingFigures().table();
    std::shared_ptr<const InbreedingTable> table = co_await getting;
    // The page may be closed while the table is fetched; the QPointer is then null and no member
    // may be touched.
    if (!self)
        co_return;
    _table = std::move(table);
    _draw();
}

void PedigreeView::_draw()
{
    // The spin box can change before the first load finishes; nothing is drawn until a table is
    // held.
    if (!_table)
        return;
    const int generations = _generationsInput->value();
    PedigreePlaces drawn = _subject.plannedLitter
        ? plannedLitterPlaces(*_table, _subject.sire, _subject.dam, generations)
        : animalPedigreePlaces(*_table, _subject.animal, generations);
    if (!_subject.plannedLitter) {
        const int index = _table->graph().indexOf(_subject.animal);
        // An animal missing from the register leaves the heading empty.
        _subjectLabel->setText(index >= 0 ? animalName(_table->graph().record(index)) : QString());
    }
    _legend->showPlaces(drawn, _table->graph());
    // Follows the visibility that showPlaces gave the legend, so the scroll area takes no room
    // when there are no repeats or loops.
    _legendScroll->setVisible(!_legend->isHidden());
    _view->setPlaces(_table, std::move(drawn),
                     _subject.plannedLitter ? QStringLiteral("Planned litter") : QStringLiteral("Animal"));
    // The keyboard starts at the subject's card once it is drawn.
    if (!_focusedOnce && isVisible()) {
        _focusedOnce = true;
        if (PedigreeCard *subject = _view->card(0)) {
            subject->setFocus(Qt::OtherFocusReason);
            // A vertical margin of half the viewport's height brings the subject's card toward the
            // middle of the view.
            _scroll->ensureWidgetVisible(subject, 16, _scroll->viewport()->height() / 2);
        }
    }
}

void PedigreeView::_zoomBy(int step)
{
    // The 0.001 tolerance makes lower_bound land on the current step despite rounding: at 1.0 it
    // finds index 4, so +1 gives 1.25 and -1 gives 0.8; a zoom between steps lands on the next
    // step up.
    const auto current = std::lower_bound(zoomSteps.begin(), zoomSteps.end(), _view->zoom() - 0.001);
    // At either end the clamp repeats the same step, for example 2.0 stays 2.0, which setZoom
    // ignores.
    const auto index =
        std::clamp<std::ptrdiff_t>((current - zoomSteps.begin()) + step, 0, std::ptrdiff_t(zoomSteps.size()) - 1);
    _view->setZoom(zoomSteps[std::size_t(index)]);
    // focusedPlace falls back to the subject when no card has the focus, so hasFocus is checked
    // before scrolling.
    if (PedigreeCard *focused = _view->card(_view->focusedPlace()); focused && focused->hasFocus())
        _scroll->ensureWidgetVisible(focused, 16, 16);
}

// Opens the activated card's animal in its form, as stored now; Back returns to the pedigree with
// the focus on that card.
QCoro::Task<> PedigreeView::_openAnimal()
{
    QPointer self(this);
    // Copied before the await so a later activation cannot change which animal this call opens.
    const Id id = _openingId;
    auto reading = RegisterStore(_services.databaseHelper()).animal(id);
    std::optional<Animal> animal = co_await reading;
    // Nothing opens when the page is gone, the animal is no longer stored, or the page has no
    // navigator.
    if (!self || !animal)
        co_return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    auto showing = navigator->push(new AnimalDetails(_services, std::move(animal)));
    co_await showing;
}

} // namespace kinlark
