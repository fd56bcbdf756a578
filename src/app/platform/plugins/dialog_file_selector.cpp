/*
 * Builds the desktop's open and save dialogs for a file selector and passes each to
 * openFileDialog, which shows it without blocking and returns a future of the chosen path. The
 * open dialog starts in the folder of the last file opened. That folder is kept in a shared
 * string, so the selection handler can update it even if the selector is gone.
 */
#include "platform/plugins/dialog_file_selector.h"

#include "platform/plugins/file_dialog_answer.h"
#include "platform/plugins/plugin_registry.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kinlark {

QString fileNameFilter(const QString &typeLabel, const QStringList &extensions)
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    // For "Images" with bmp and png, the patterns join into "*.bmp *.png", giving "Images (*.bmp
    // *.png)". An empty list gives "Images ()".
    return QStringLiteral("%1 (%2)").arg(typeLabel, patterns.join(QLatin1Char(' ')));
}

QFuture<std::optional<QString>> DialogFileSelector::openFile(QString typeLabel, QStringList extensions)
{
    auto *dialog = new QFileDialog(_view, QStringLiteral("Open File"));
    dialog->setNameFilter(fileNameFilter(typeLabel, extensions));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setDirectory(_lastFolder->isEmpty() ? QDir::homePath() : *_lastFolder);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [lastFolder = _lastFolder](const QString &file) { *lastFolder = QFileInfo(file).absolutePath(); });
    return openFileDialog(dialog);
}

QFuture<std::optional<QString>> DialogFileSelector::saveFile(QString typeLabel, QStringList extensions,
                                                             QString suggestedPath)
{
    auto *dialog = new QFileDialog(_view, QStringLiteral("Save File"));
    dialog->setNameFilter(fileNameFilter(typeLabel, extensions));
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // With extensions {"csv", "txt"}, a typed name "report" is saved as "report.csv". An empty
    // list sets no suffix.
    if (!extensions.isEmpty())
        dialog->setDefaultSuffix(extensions.front());
    // The folder and name are taken apart so the dialog opens in the suggested folder with the
    // name already typed.
    dialog->setDirectory(QFileInfo(suggestedPath).absolutePath());
    dialog->selectFile(QFileInfo(suggestedPath).fileName());
    return openFileDialog(dialog);
}

void registerFileSelectorPlugin(PluginRegistrar &registrar)
{
    registrar.services().setFileSelector(std::make_shared<DialogFileSelector>(registrar.view()));
}

} // namespace kinlark
