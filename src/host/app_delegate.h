#pragma once

#include <QObject>

class QGuiApplication;

namespace kinlark {

// How the application presents itself to the desktop (its icon and desktop entry) and when it
// ends: when its last window closes.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    explicit AppDelegate(QGuiApplication &application);

    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }
};

} // namespace kinlark
