#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace kinlark {

class PlatformServices;

// Handed to one plug-in so it can register its service. Dialogs of the service belong to view().
class PluginRegistrar
{
public:
    PluginRegistrar(QString pluginName, PlatformServices &services, QWidget *view);

    const QString &pluginName() const { return _pluginName; }
    PlatformServices &services() const { return *_services; }
    // The view the plug-in's dialogs open over; null when there is none (or it is gone).
    QWidget *view() const { return _view; }

private:
    QString _pluginName;
    PlatformServices *_services;
    QPointer<QWidget> _view;
};

// Where the host registers its plug-ins. Each plug-in asks for its registrar under its own name.
class PluginRegistry
{
public:
    virtual ~PluginRegistry() = default;
    // Throws std::logic_error when `name` has been asked for before: names are unique.
    virtual PluginRegistrar registrarForPlugin(const QString &name) = 0;
};

// The plug-in registry of the application's view: services go into PlatformServices and their
// dialogs open over the view.
class ViewPluginRegistry final : public PluginRegistry
{
public:
    explicit ViewPluginRegistry(QWidget *view);
    ViewPluginRegistry(QWidget *view, PlatformServices &services);

    PluginRegistrar registrarForPlugin(const QString &name) override;
    // The names asked for, in order.
    const QStringList &pluginNames() const { return _pluginNames; }

private:
    QPointer<QWidget> _view;
    PlatformServices *_services;
    QStringList _pluginNames;
};

} // namespace kinlark
