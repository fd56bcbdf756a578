// The breeding parts of the animal form: the warnings about the chosen parents, the Breeding
// section and the trial mating it opens.
#include "pages/animal_form/animal_details.h"

#include "async/finish_once.h"
#include "pages/animal_form/breeding_section.h"
#include "pages/animal_form/parent_lookup.h"
#include "pages/pedigree_view/pedigree_view.h"
#include "pages/trial_mating/trial_mating.h"
#include "services/app_services.h"
#include "toolkit/message_line.h"
#include "toolkit/navigator.h"

#include <QCoroFuture>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace kinlark {

namespace {

LineageSex lineageSex(const std::optional<QString> &code)
{
    const QString lower = code.value_or(QString()).toLower();
    if (lower == QLatin1String("m"))
        return LineageSex::Male;
    if (lower == QLatin1String("f"))
        return LineageSex::Female;
    return LineageSex::Unknown;
}

enum class Place { None, Sire, Dam };

// Asks, in a menu under `anchor`, whether an animal of unknown sex takes the sire's or the dam's
// place. The answer comes when the menu closes: None when it closed without a choice.
QFuture<Place> askPlace(QWidget *anchor)
{
    auto *menu = new QMenu(anchor);
    menu->setObjectName(QStringLiteral("trialMatingPlaceMenu"));
    const FinishOnce<Place> answer(Place::None);
    QObject::connect(menu->addAction(QStringLiteral("As sire")), &QAction::triggered, menu,
                     [answer] { answer.finish(Place::Sire); });
    QObject::connect(menu->addAction(QStringLiteral("As dam")), &QAction::triggered, menu,
                     [answer] { answer.finish(Place::Dam); });
    // A chosen entry is triggered after the menu hides: that nothing was chosen is known a turn later.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [answer, menu] {
        QTimer::singleShot(0, menu, [answer, menu] {
            answer.finish(Place::None);
            menu->deleteLater();
        });
    });
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
    return answer.future();
}

} // namespace

QWidget *AnimalDetails::_buildBreedingSection()
{
    _breedingSection = new BreedingSection(_services.breedingFigures(), *_animalId);
    connect(_breedingSection, &BreedingSection::trialMatingRequested, this, [this] { _openTrialMating(); });
    connect(_breedingSection, &BreedingSection::pedigreeRequested, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new PedigreeView(_services, PedigreeSubject::ofAnimal(*_animalId)));
    });
    return _breedingSection;
}

QCoro::Task<> AnimalDetails::_checkParent(bool sire)
{
    QPointer self(this);
    MessageLine *line = sire ? _sireWarnings : _damWarnings;
    ParentLookup *lookup = sire ? _sireLookup : _damLookup;
    const int check = ++(sire ? _sireCheck : _damCheck);
    const OptionalId parent = sire ? _sireId : _damId;
    if (!parent || *parent <= 0) {
        line->setMessages({});
        co_return;
    }
    OffspringInForm offspring{_animalId, _name, lineageSex(_selectedSex),
                              _dateOfBirth ? std::optional<QDate>(_dateOfBirth->date()) : std::nullopt};
    QStringList warnings;
    try {
        auto checking = _services.breedingFigures().parentWarnings(std::move(offspring), *parent,
                                                                   sire ? ParentPlace::Sire : ParentPlace::Dam);
        warnings = co_await checking;
    } catch (...) {
        if (self)
            emit parentChecked();
        co_return;
    }
    if (!self)
        co_return;
    if (check == (sire ? _sireCheck : _damCheck)) {
        line->setMessages(warnings);
        lookup->input()->setAccessibleDescription(warnings.join(QLatin1Char('\n')));
    }
    emit parentChecked();
}

// Opens the trial mating with this animal in the sire's place when male, the dam's when female;
// for an animal of unknown sex the user chooses.
QCoro::Task<> AnimalDetails::_openTrialMating()
{
    if (!_animalId)
        co_return;
    QPointer self(this);
    const TrialParent animal{*_animalId, _name};
    Place place = Place::None;
    switch (lineageSex(_selectedSex)) {
    case LineageSex::Male:
        place = Place::Sire;
        break;
    case LineageSex::Female:
        place = Place::Dam;
        break;
    case LineageSex::Unknown: {
        auto asking = askPlace(_breedingSection->trialMatingButton());
        place = co_await asking;
        if (!self)
            co_return;
        break;
    }
    }
    Navigator *navigator = Navigator::of(this);
    if (place == Place::None || !navigator)
        co_return;
    auto *trial = place == Place::Sire ? new TrialMating(_services, animal, std::nullopt)
                                       : new TrialMating(_services, std::nullopt, animal);
    auto showing = navigator->push(trial);
    co_await showing;
}

} // namespace kinlark
