#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace kinlark {

class AppServices;

// One destination of the home screen's navigation bar and how its screen is built.
struct HomeDestination
{
    QString icon;
    QString label;
    // Builds the screen under `parent`, its place for good (moving a built screen restyles it),
    // with the application's services.
    QWidget *(*createScreen)(AppServices &services, QWidget *parent);
};

// Animals, Breeds and Settings, in the navigation bar's order.
const std::vector<HomeDestination> &homeDestinations();

} // namespace kinlark
