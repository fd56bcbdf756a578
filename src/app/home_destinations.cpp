#include "home_destinations.h"

#include "pages/animals.h"
#include "pages/breeds.h"
#include "toolkit/page.h"

namespace kinlark {

namespace {

QWidget *placeholder(const QString &title)
{
    auto *page = new Page;
    page->setTitle(title);
    page->bodyLayout()->addStretch();
    return page;
}

QWidget *createAnimals() { return new Animals; }
QWidget *createBreedsPage() { return new BreedsPage; }
QWidget *createSettingsPage() { return placeholder(QStringLiteral("Breeder Settings")); }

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
