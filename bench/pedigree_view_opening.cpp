// The pedigree view opened from the animal form of the last-born animal of the closed population
// (100,000 animals in a real database file), with the register in memory: from the press of
// "Show pedigree" to the first painted frame of the pedigree's cards.
#include "closed_population.h"
#include "database/database_helper.h"
#include "database/internal/database.h"
#include "database/models/local_date_time.h"
#include "database/register_store.h"
#include "pages/animal_form/animal_details.h"
#include "pages/pedigree_view/pedigree_card.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "services/app_services.h"
#include "toolkit/navigator.h"
#include "toolkit/page.h"
#include "toolkit/root_view.h"
#include "toolkit/screen_operation.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroFuture>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>

using namespace kinlark;

namespace {

// Uses one prepared statement for every generated animal; reset after each exec lets it be bound
// and run again for the next one. Inside the transaction, all rows are written in a single commit.
void fillPopulation(SQLite::Database &connection)
{
    SQLite::Transaction transaction(connection);
    SQLite::Statement insert(connection,
                             "INSERT INTO Animals (id, name, sex, dateOfBirth, sireId, damId) "
                             "VALUES (?, ?, ?, ?, ?, ?)");
    bench::generateClosedPopulation([&insert](const bench::GeneratedAnimal &animal) {
        insert.bind(1, animal.id);
        insert.bind(2, animal.name.toStdString());
        insert.bind(3, animal.male ? "m" : "f");
        // The birth date is stored as the ISO text that LocalDateTime writes.
        insert.bind(4, LocalDateTime::fromDate(animal.born).toIsoString().toStdString());
        insert.bind(5, animal.sireId);
        insert.bind(6, animal.damId);
        insert.exec();
        insert.reset();
    });
    // If the generator throws before this point, the uncommitted transaction rolls back when it
    // goes out of scope.
    transaction.commit();
}

// The services over the filled database, with the register read and its figures computed.
AppServices &filledServices()
{
    // Static, so the folder and the filled database last across every benchmark run, and the
    // lambda below runs only once.
    static QTemporaryDir documents;
    static AppServices *services = [] {
        PlatformServices::instance().setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(documents.path()));
        // The engine is chosen before db() is first awaited; waitFor blocks until the database is
        // open.
        DatabaseHelper::instance().chooseEngine(DatabaseEngine::BackgroundWorker);
        auto database = QCoro::waitFor(DatabaseHelper::instance().db());
        auto filling = database->run([](SQLite::Database &connection) {
            fillPopulation(connection);
            return 0;
        });
        // The fill must finish before the services are made, since they read the register.
        filling.waitForFinished();
        auto *made = new AppServices;
        // The breeding figures are computed here, outside the timed part.
        QCoro::waitFor(made->breedingFigures().table());
        return made;
    }();
    return *services;
}

// Notes the first paint of a pedigree card.
class CardPaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    // Returns false, so each event still reaches its object. The filter only notes a paint event
    // on any PedigreeCard.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<PedigreeCard *>(watched))
            painted = true;
        return false;
    }
};

// Runs the event loop, waiting up to 5 ms for events each round, until done returns true; if done
// stays false it never returns.
void runUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

void BM_OpenFromForm(benchmark::State &state)
{
    AppServices &services = filledServices();
    // Asks for the animal whose id is generations times animals per generation, the last-born
    // animal.
    const auto animal =
        QCoro::waitFor(RegisterStore().animal(bench::populationGenerations * bench::populationPerGeneration));
    if (!animal) {
        state.SkipWithError("the last-born animal is missing");
        return;
    }
    // Each iteration builds a fresh root view and form. Only the span from the click to the first
    // card paint is recorded, because the benchmark uses manual time.
    for (auto _ : state) {
        RootView root;
        root.setHome(new Page);
        root.resize(1280, 800);
        root.show();
        auto *form = new AnimalDetails(services, animal);
        root.navigator()->push(form);
        // Waits for the form's breeding-figures operation to finish, so that its loading falls
        // outside the measured span.
        auto *figures = form->findChild<ScreenOperation *>(QStringLiteral("loadBreedingFigures"));
        bool figuresShown = false;
        QObject::connect(figures, &ScreenOperation::finished, form, [&figuresShown] { figuresShown = true; });
        runUntil([&figuresShown] { return figuresShown; });

        CardPaintWatch watch;
        // Installed on the application, so it sees paint events of every widget, including cards
        // made after the click.
        qApp->installEventFilter(&watch);
        QElapsedTimer clock;
        clock.start();
        form->findChild<QPushButton *>(QStringLiteral("showPedigreeButton"))->click();
        runUntil([&watch] { return watch.painted; });
        // Converts nanoseconds to the seconds SetIterationTime takes.
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        qApp->removeEventFilter(&watch);
    }
}

} // namespace

BENCHMARK(BM_OpenFromForm)->Unit(benchmark::kMillisecond)->UseManualTime();
