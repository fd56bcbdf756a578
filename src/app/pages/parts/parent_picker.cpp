/*
 * Builds a sire-or-dam picker as one column: a ParentLookup above a MessageLine, with the lookup's
 * parentChosen passed straight on. Warnings reach the line in two ways: from the screen through
 * showWarnings, or from an asynchronous check against the breeding figures cache. Both raise
 * _checkGeneration, so a check that is answered after a later call does not overwrite what that
 * call showed. Shown warnings are also joined with newlines into the input's accessible
 * description.
 */
#include "pages/parts/parent_picker.h"

#include "pages/parts/parent_lookup.h"
#include "services/breeding_figures_cache.h"
#include "toolkit/message_line.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace kinlark {

QString parentPlaceLabel(ParentPlace place)
{
    return place == ParentPlace::Sire ? QStringLiteral("Sire (Father)") : QStringLiteral("Dam (Mother)");
}

ParentPicker::ParentPicker(ParentPlace place, AnimalStore store, BreedingFiguresCache &figures, QWidget *parent)
    : QWidget(parent), _place(place), _figures(figures)
{
    const bool sire = place == ParentPlace::Sire;
    setObjectName(sire ? QStringLiteral("sirePicker") : QStringLiteral("damPicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The lookup searches for animals with sex code "m" in the sire's place and "f" in the dam's.
    _lookup = new ParentLookup(parentPlaceLabel(place), sire ? QStringLiteral("m") : QStringLiteral("f"), store, this);
    // A signal-to-signal connection: the picker re-emits the lookup's Animal unchanged.
    connect(_lookup, &ParentLookup::parentChosen, this, &ParentPicker::parentChosen);
    column->addWidget(_lookup);
    _warnings = new MessageLine(this);
    _warnings->setObjectName(sire ? QStringLiteral("sireWarnings") : QStringLiteral("damWarnings"));
    column->addWidget(_warnings);
}

QLineEdit *ParentPicker::input() const
{
    return _lookup->input();
}

QStringList ParentPicker::warnings() const
{
    return _warnings->messages();
}

void ParentPicker::showInitialName(const QString &name)
{
    _lookup->showInitialName(name);
}

void ParentPicker::showWarnings(const QStringList &warnings)
{
    // Raising the number makes a check still waiting drop its answer when it arrives, because its
    // number is no longer current.
    ++_checkGeneration;
    _warnings->setMessages(warnings);
    input()->setAccessibleDescription(warnings.join(QLatin1Char('\n')));
}

QCoro::Task<> ParentPicker::check(OffspringInForm offspring, OptionalId parent)
{
    // The widget may be destroyed while the coroutine is suspended; after each resume only `self`
    // tells whether `this` is still alive.
    QPointer self(this);
    // The number is taken before any await. For example, check A takes 3 and check B takes 4; A's
    // answer then arrives with 3 != 4, so it is not shown, though checked() is still emitted.
    const int generation = ++_checkGeneration;
    // A missing or non-positive id clears the warnings at once without emitting checked(). The
    // number is still raised, so an older check answered later stays hidden.
    if (!parent || *parent <= 0) {
        _warnings->setMessages({});
        co_return;
    }
    QStringList warnings;
    try {
        auto checking = _figures.parentWarnings(std::move(offspring), *parent, _place);
        warnings = co_await checking;
    } catch (...) {
        if (self)
            emit checked();
        co_return;
    }
    if (!self)
        co_return;
    // Only the latest check may replace the warnings, but checked() below is emitted for stale
    // answers too.
    if (generation == _checkGeneration) {
        _warnings->setMessages(warnings);
        input()->setAccessibleDescription(warnings.join(QLatin1Char('\n')));
    }
    emit checked();
}

} // namespace kinlark
