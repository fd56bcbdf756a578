#include "my_home_page.h"

#include "home_destinations.h"
#include "toolkit/icons.h"
#include "toolkit/navigation_bar.h"

#include <QVBoxLayout>

namespace kinlark {

MyHomePage::MyHomePage(AppServices &services, QWidget *parent) : QWidget(parent), _services(services)
{
    setObjectName(QStringLiteral("homePage"));

    // Shows the primary container colour wherever the screen paints no background of its own
    // (a rule of the theme's style sheet: a sheet of its own would restyle the whole screen).
    _screenArea = new QWidget(this);
    _screenArea->setObjectName(QStringLiteral("homeScreenArea"));
    _screenArea->setAttribute(Qt::WA_StyledBackground);
    auto *areaLayout = new QVBoxLayout(_screenArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);

    _navigationBar = new NavigationBar(this);
    for (const HomeDestination &destination : homeDestinations())
        _navigationBar->addDestination(materialIcon(destination.icon), destination.label);
    _navigationBar->setSelectedIndex(_selectedIndex);
    connect(_navigationBar, &NavigationBar::destinationSelected, this, &MyHomePage::_onDestinationSelected);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_screenArea, 1);
    layout->addWidget(_navigationBar);

    _showSelectedScreen();
}

void MyHomePage::_onDestinationSelected(int index)
{
    if (index == _selectedIndex)
        return;
    _selectedIndex = index;
    _navigationBar->setSelectedIndex(index);
    _showSelectedScreen();
}

void MyHomePage::_showSelectedScreen()
{
    // The old screen goes with everything it held, so the new one loads its data afresh.
    delete _screen;
    _screen = homeDestinations().at(std::size_t(_selectedIndex)).createScreen(_services, _screenArea);
    _screenArea->layout()->addWidget(_screen);
    _screen->show();
}

} // namespace kinlark
