/*
 * Lists the home screen's navigation destinations, each pairing an icon and label with a factory
 * that builds its page under a given parent.
 */
#include "home_destinations.h"

#include "pages/animals/animals.h"
#include "pages/breeds/breeds.h"
#include "pages/settings/settings.h"

namespace kinlark {

namespace {

// Plain functions, so they fit HomeDestination's function-pointer field; the breeds page takes no
// services.
QWidget *createAnimals(AppServices &services, QWidget *parent)
{
    return new Animals(services, parent);
}
QWidget *createBreedsPage(AppServices &, QWidget *parent)
{
    return new BreedsPage(parent);
}
QWidget *createSettingsPage(AppServices &services, QWidget *parent)
{
    return new SettingsPage(services, parent);
}

} // namespace

const std::vector<HomeDestination> &homeDestinations()
{
    // Built once, on the first call; the returned reference stays valid for the rest of the
    // program.
    static const std::vector<HomeDestination> destinations = {
        {QStringLiteral("star"), QStringLiteral("Animals"), createAnimals},
        {QStringLiteral("pets"), QStringLiteral("Breeds"), createBreedsPage},
        {QStringLiteral("settings"), QStringLiteral("Settings"), createSettingsPage},
    };
    return destinations;
}

} // namespace kinlark
