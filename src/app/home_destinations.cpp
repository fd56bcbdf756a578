#include "home_destinations.h"

#include "pages/animals.h"
#include "pages/breeds.h"
#include "pages/settings.h"

namespace kinlark {

namespace {

QWidget *createAnimals() { return new Animals; }
QWidget *createBreedsPage() { return new BreedsPage; }
QWidget *createSettingsPage() { return new SettingsPage; }

} // namespace

const std::vector<HomeDestination> &homeDestinations()
{
    static const std::vector<HomeDestination> destinations = {
        {QStringLiteral("star"), QStringLiteral("Animals"), createAnimals},
        {QStringLiteral("pets"), QStringLiteral("Breeds"), createBreedsPage},
        {QStringLiteral("settings"), QStringLiteral("Settings"), createSettingsPage},
    };
    return destinations;
}

} // namespace kinlark
