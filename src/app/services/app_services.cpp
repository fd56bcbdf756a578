#include "services/app_services.h"

namespace kinlark {

AppServices::AppServices(DatabaseHelper &helper, QObject *parent)
    : QObject(parent), _helper(helper), _breedingFigures(_animalChanges)
{}

AppServices::~AppServices() = default;

} // namespace kinlark
