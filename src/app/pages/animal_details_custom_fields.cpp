// The chosen breed's custom field values on the animal form.
#include "pages/animal_details.h"

namespace kinlark {

QCoro::Task<> AnimalDetails::_loadCustomFields()
{
    co_return;
}

QWidget *AnimalDetails::_buildCustomFieldInput(const CustomField &)
{
    return nullptr;
}

QCoro::Task<> AnimalDetails::_saveCustomFieldValues(Id)
{
    co_return;
}

} // namespace kinlark
