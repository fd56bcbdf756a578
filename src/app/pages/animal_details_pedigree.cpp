// The pedigree options, generation and opening of the animal form.
#include "pages/animal_details.h"

namespace kinlark {

QCoro::Task<> AnimalDetails::_showPedigreeOptions()
{
    co_return;
}

QCoro::Task<> AnimalDetails::_generatePedigree()
{
    co_return;
}

QCoro::Task<> AnimalDetails::_openPedigree()
{
    co_return;
}

} // namespace kinlark
