#include "main_window.h"

#include "generated_plugin_registrant.h"
#include "main.h"
#include "platform/plugins/plugin_registry.h"
#include "toolkit/root_view.h"

namespace kinlark {

// resize() and setMinimumSize() only apply here: the window is not yet shown.
MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    resize(1024, 720);
    setMinimumSize(480, 560);

    _rootView = new RootView(this);
    // Installing the central widget must not change the window's size.
    const QRect frame = geometry();
    setCentralWidget(_rootView);
    setGeometry(frame);

    _plugins = std::make_unique<ViewPluginRegistry>(_rootView);
    RegisterGeneratedPlugins(_plugins.get());
    // Called last, once every plug-in is registered with the registry bound to the root view.
    kinlark::main();
}

MainWindow::~MainWindow() = default;

} // namespace kinlark
