#pragma once

#include "platform/platform_services.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kinlark {

class PluginRegistrar;

// The desktop's file dialogs: opening one existing file of the given types, or saving one.
class DialogFileSelector final : public FileSelector
{
public:
    explicit DialogFileSelector(QWidget *view = nullptr) : _view(view) {}

    QFuture<std::optional<QString>> openFile(QString typeLabel, QStringList extensions) override;
    QFuture<std::optional<QString>> saveFile(QString typeLabel, QStringList extensions, QString suggestedPath) override;

private:
    QPointer<QWidget> _view;
    // The folder of the last file chosen in this run; empty until then (the dialog opens in the home folder).
    std::shared_ptr<QString> _lastFolder = std::make_shared<QString>();
};

// "Images (*.bmp *.png)" for the label "Images" and the extensions bmp, png.
QString fileNameFilter(const QString &typeLabel, const QStringList &extensions);

// The file selector plug-in: registers a DialogFileSelector.
void registerFileSelectorPlugin(PluginRegistrar &registrar);

} // namespace kinlark
