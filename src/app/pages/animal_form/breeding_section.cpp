/*
 * Builds the Breeding section of a saved animal's form and keeps its inbreeding figures current.
 * The constructor lays out a heading, a note, the figures view and two buttons, and passes each
 * button's click straight on as a signal. It then starts _loadFigures through a ScreenOperation
 * while the view shows a pending state. Each changed signal of the shared BreedingFiguresCache
 * reruns that same operation, so the figures are computed again after writes of animals.
 */
#include "pages/animal_form/breeding_section.h"

#include "pages/parts/inbreeding_view.h"
#include "services/breeding_figures_cache.h"
#include "toolkit/form_widgets.h"
#include "toolkit/screen_operation.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kinlark {

BreedingSection::BreedingSection(BreedingFiguresCache &cache, Id animalId, QWidget *parent)
    : QWidget(parent), _cache(cache), _animalId(animalId)
{
    setObjectName(QStringLiteral("breedingSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(formHeading(QStringLiteral("Breeding")));

    // The note is plain text, so its wording is never read as markup. It also serves as its own
    // accessible name.
    auto *note =
        new QLabel(QStringLiteral("From the saved record: changes to the sire or dam count after Save."), this);
    note->setObjectName(QStringLiteral("breedingNote"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setAccessibleName(note->text());
    note->setProperty("secondaryText", true);
    column->addWidget(note);

    _figures = new InbreedingView(QStringLiteral("Inbreeding (COI)"), this);
    column->addWidget(_figures);

    _trialMatingButton = new QPushButton(QStringLiteral("Trial mating\u2026"), this);
    _trialMatingButton->setObjectName(QStringLiteral("trialMatingButton"));
    styleOutlinedButton(_trialMatingButton);
    connect(_trialMatingButton, &QPushButton::clicked, this, &BreedingSection::trialMatingRequested);
    column->addWidget(_trialMatingButton);

    auto *pedigreeButton = new QPushButton(QStringLiteral("Show pedigree"), this);
    pedigreeButton->setObjectName(QStringLiteral("showPedigreeButton"));
    styleOutlinedButton(pedigreeButton);
    connect(pedigreeButton, &QPushButton::clicked, this, &BreedingSection::pedigreeRequested);
    column->addWidget(pedigreeButton);

    // The empty message prefix fits the fact that _loadFigures catches every exception itself, so
    // the operation is never left with a failure to report.
    _loading = new ScreenOperation(this, QString(), [this] { return _loadFigures(); });
    _loading->setObjectName(QStringLiteral("loadBreedingFigures"));
    // Animals written anywhere (this form's own pedigree record included) may change the figures.
    connect(&_cache, &BreedingFiguresCache::changed, _loading, &ScreenOperation::rerun);
    // The pending state is set before the first load starts, so the view never stands empty while
    // the cache computes.
    _figures->showPending();
    _loading->startSoon();
}

// A failure is told in the section itself: the figures are extra, and the form's messages belong
// to its own operations.
QCoro::Task<> BreedingSection::_loadFigures()
{
    QPointer self(this);
    // figures stays empty when the computation throws; the else branch then shows the text
    // captured from that exception.
    std::optional<InbreedingFigures> figures;
    QString failure;
    try {
        auto computing = _cache.animalFigures(_animalId);
        figures = co_await computing;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    // The section may be destroyed while the cache computes; in that case nothing is touched.
    if (!self)
        co_return;
    if (figures)
        _figures->showFigures(*figures);
    else
        _figures->showUnavailable(failure);
}

} // namespace kinlark
