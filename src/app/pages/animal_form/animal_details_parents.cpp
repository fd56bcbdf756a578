// The parents' names on the animal form.
#include "pages/animal_form/animal_details.h"

#include "services/app_services.h"

#include "database/animal_store.h"
#include "pages/parts/parent_picker.h"

#include <QPointer>

namespace kinlark {

// Fills the sire's and then the dam's input with the stored parent's name. A name arriving after
// the user typed in the input or chose another parent is not shown. A failure ends the loading
// silently; the remaining input stays empty.
QCoro::Task<> AnimalDetails::_loadInitialParentNames()
{
    QPointer self(this);
    try {
        const OptionalId sireId = _sireId;
        if (sireId && *sireId > 0) {
            auto reading = _services.animalStore().parentName(*sireId);
            const std::optional<QString> name = co_await reading;
            if (!self)
                co_return;
            if (name && _sireId == sireId)
                _sirePicker->showInitialName(*name);
        }
        const OptionalId damId = _damId;
        if (damId && *damId > 0) {
            auto reading = _services.animalStore().parentName(*damId);
            const std::optional<QString> name = co_await reading;
            if (!self)
                co_return;
            if (name && _damId == damId)
                _damPicker->showInitialName(*name);
        }
    } catch (...) {}
}

} // namespace kinlark
