/*
 * Removes one animal's custom values from a pedigree's data, leaving its ancestry entries in
 * place.
 */
#include "database/models/pedigree_data.h"

#include <algorithm>

namespace kinlark {

void PedigreeData::dropValuesOf(Id animalId)
{
    std::erase_if(fields, [animalId](const PedigreeFieldValue &value) { return value.animalId == animalId; });
}

} // namespace kinlark
