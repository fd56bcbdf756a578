#include "services/app_services.h"

#include <QDateTime>

namespace kinlark {

AppServices::AppServices(DatabaseHelper &helper, QObject *parent)
    : QObject(parent),
      _helper(helper),
      _breedingFigures(_animalChanges),
      _clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{}

AppServices::~AppServices() = default;

} // namespace kinlark
