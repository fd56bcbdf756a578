#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace kinlark {

// The documents folder cannot be used; what() says why. folder() is the full path that was tried,
// empty when not even that could be found.
class DocumentsFolderError : public std::runtime_error
{
public:
    DocumentsFolderError(const QString &message, QString folder)
        : std::runtime_error(message.toStdString()), _folder(std::move(folder))
    {}
    QString folder() const { return _folder; }

private:
    QString _folder;
};

// The application's documents folder: "pedigree.db", "animal_images" and "pedigrees" live in it.
class DocumentsFolder
{
public:
    virtual ~DocumentsFolder() = default;
    // The folder's full path, created with its parents when missing; fails (with a
    // DocumentsFolderError) when it cannot be used.
    virtual QFuture<QString> path() = 0;
};

struct ImagePickOptions
{
    int maxWidth = 1800;
    int maxHeight = 1800;
    int quality = 85;
};

// Chooses one picture from the user's photo library. The result is the path of the picture, or
// of a scaled and re-encoded copy within the limits; none when the user cancels.
class ImageChooser
{
public:
    virtual ~ImageChooser() = default;
    virtual QFuture<std::optional<QString>> pickImage(ImagePickOptions options) = 0;
};

// The native file dialogs for one file of the given extensions (without dots).
class FileSelector
{
public:
    virtual ~FileSelector() = default;
    virtual QFuture<std::optional<QString>> openFile(QString typeLabel, QStringList extensions) = 0;
    // The native save-file dialog, opening on `suggestedPath` (its folder and file name); the path
    // chosen, none on cancel. Replacing an existing file is confirmed by the dialog.
    virtual QFuture<std::optional<QString>> saveFile(QString typeLabel, QStringList extensions,
                                                     QString suggestedPath) = 0;
};

// Hands a file to the desktop's default application for its type; fails when the desktop refuses.
class FileOpener
{
public:
    virtual ~FileOpener() = default;
    virtual QFuture<void> openWithDefaultApplication(QString path) = 0;
};

// Hands a PDF file to the system's print queue.
class PrintService
{
public:
    virtual ~PrintService() = default;
    virtual QFuture<void> printPdf(QString path) = 0;
};

// The platform services of the process: registered by the host's plug-ins, replaced by fakes in tests.
class PlatformServices
{
public:
    static PlatformServices &instance();

    // Registers the operating system's own services that nothing has registered yet (the
    // documents folder, the file opener). Calling it again changes nothing.
    void initialize();

    DocumentsFolder &documentsFolder();
    ImageChooser &imageChooser();
    FileSelector &fileSelector();
    FileOpener &fileOpener();
    PrintService &printService();

    void setDocumentsFolder(std::shared_ptr<DocumentsFolder> service) { _documentsFolder = std::move(service); }
    void setImageChooser(std::shared_ptr<ImageChooser> service) { _imageChooser = std::move(service); }
    void setFileSelector(std::shared_ptr<FileSelector> service) { _fileSelector = std::move(service); }
    void setFileOpener(std::shared_ptr<FileOpener> service) { _fileOpener = std::move(service); }
    void setPrintService(std::shared_ptr<PrintService> service) { _printService = std::move(service); }

private:
    std::shared_ptr<DocumentsFolder> _documentsFolder;
    std::shared_ptr<ImageChooser> _imageChooser;
    std::shared_ptr<FileSelector> _fileSelector;
    std::shared_ptr<FileOpener> _fileOpener;
    std::shared_ptr<PrintService> _printService;
};

} // namespace kinlark
