#pragma once

#include <QObject>

class QGuiApplication;

namespace kinlark {

// The application's answers to the desktop about its life: it ends when its last window closes.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    explicit AppDelegate(QGuiApplication &application);

    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }
};

} // namespace kinlark
