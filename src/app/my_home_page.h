#pragma once

#include <QPointer>
#include <QWidget>

namespace kinlark {

class AppServices;
class NavigationBar;

// The home screen: the chosen destination's screen above a navigation bar of Animals, Breeds and
// Settings. Choosing another destination discards the shown screen and builds the chosen one anew.
class MyHomePage : public QWidget
{
    Q_OBJECT

public:
    explicit MyHomePage(AppServices &services, QWidget *parent = nullptr);

    int selectedIndex() const { return _selectedIndex; }
    QWidget *currentScreen() const { return _screen; }
    NavigationBar *navigationBar() const { return _navigationBar; }

private:
    void _onDestinationSelected(int index);
    void _showSelectedScreen();

    AppServices &_services;
    int _selectedIndex = 0;
    QWidget *_screenArea;
    QPointer<QWidget> _screen;
    NavigationBar *_navigationBar;
};

} // namespace kinlark
