// The trial mating screen: the planned litter's chart.
#include "pages/trial_mating/trial_mating.h"

#include "async/background.h"
#include "pages/parts/breeding_texts.h"
#include "pages/trial_mating/planned_litter_marks.h"
#include "platform/platform_services.h"
#include "services/app_services.h"
#include "services/documents_layout.h"
#include "services/planned_litter.h"
#include "toolkit/brief_message.h"

#include <QCoroFuture>
#include <QPointer>

#include <tuple>

namespace kinlark {

namespace {

constexpr int savedMessageMs = 5000;

// The line under the chart's heading. Short enough to stay clear of the grandparents' column: the
// title block lies over the chart.
QString inbreedingNote(const InbreedingFigures &offspring)
{
    const QString caption = QStringLiteral("Inbreeding (COI): ");
    if (!offspring.inbreeding)
        return caption + QStringLiteral("not computable (") + offspring.notComputable + QLatin1Char(')');
    const QString depth = depthText(offspring.depth);
    return caption + percentText(*offspring.inbreeding) + (depth.isEmpty() ? QString() : QStringLiteral(" ") + depth);
}

} // namespace

// Writes the chart of the chosen pair's offspring into the pedigree folder and opens it. A failure
// shows "Error printing planned litter: " with the reason (the operation's prefix).
QCoro::Task<> TrialMating::_printPlannedLitter()
{
    if (!_sire || !_dam) {
        showBriefMessage(this, QStringLiteral("Choose a sire and a dam first"));
        co_return;
    }
    if (_sire->id == _dam->id) {
        showBriefMessage(this, QStringLiteral("Choose two different animals"));
        co_return;
    }
    QPointer self(this);
    PlannedLitterRequest request{_sire->id, _sire->name, _dam->id, _dam->name, QString(), QString(), {}, {}};
    auto computing = _services.breedingFigures().trialMatingFigures(request.sireId, request.damId);
    const TrialMatingFigures figures = co_await computing;
    if (!self)
        co_return;
    request.note = inbreedingNote(figures.offspring);
    auto getting = _services.breedingFigures().table();
    const std::shared_ptr<const InbreedingTable> table = co_await getting;
    if (!self)
        co_return;
    auto marking = runInBackground([table, sire = request.sireId, dam = request.damId] {
        std::pair<std::vector<ChartMark>, std::vector<ChartLegendLine>> marked;
        markRepeatedAncestors(*table, sire, dam, marked.first, marked.second);
        return marked;
    });
    std::tie(request.marks, request.legend) = co_await marking;
    if (!self)
        co_return;
    auto locating = PlatformServices::instance().documentsFolder().path();
    request.folder = documents_layout::pedigreeFolder(co_await locating);
    if (!self)
        co_return;
    auto printing = printPlannedLitter(std::move(request), _services.pedigreeStore());
    const QString path = co_await printing;
    if (!self)
        co_return;
    showBriefMessage(this, QStringLiteral("Planned litter saved to: ") + path, savedMessageMs);
    auto opening = PlatformServices::instance().fileOpener().openWithDefaultApplication(path);
    co_await opening;
}

} // namespace kinlark
