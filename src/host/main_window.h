#pragma once

#include <QMainWindow>

#include <memory>

namespace kinlark {

class PluginRegistry;
class RootView;

// The application's one window: it installs the root view, registers the native plug-ins with it
// and starts the application, which fills the view once its database is open.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    RootView *rootView() const { return _rootView; }

private:
    RootView *_rootView;
    std::unique_ptr<PluginRegistry> _plugins;
};

} // namespace kinlark
