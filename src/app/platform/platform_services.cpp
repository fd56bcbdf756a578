/*
 * Keeps the process-wide registry of platform services, a single instance in which each service is
 * a shared pointer set through its setter. initialize fills in the desktop defaults for the
 * documents folder and the file opener when nothing is registered. documentsFolder also creates
 * its default on demand, while the other getters throw std::logic_error when their service is
 * missing.
 */
#include "platform/platform_services.h"

#include "platform/desktop_file_opener.h"
#include "platform/standard_documents_folder.h"

#include <stdexcept>
#include <string>

namespace kinlark {

namespace {

// A missing service becomes a logic_error that names it, such as "no print service has been
// registered", instead of a null dereference.
template <typename Service>
Service &require(const std::shared_ptr<Service> &service, const char *what)
{
    if (!service)
        throw std::logic_error(std::string("no ") + what + " has been registered");
    return *service;
}

} // namespace

PlatformServices &PlatformServices::instance()
{
    // The instance is created on the first call and shared by every later one.
    static PlatformServices services;
    return services;
}

void PlatformServices::initialize()
{
    // Services that are already registered, such as fakes in tests, are kept.
    if (!_documentsFolder)
        _documentsFolder = std::make_shared<StandardDocumentsFolder>();
    if (!_fileOpener)
        _fileOpener = std::make_shared<DesktopFileOpener>();
}

DocumentsFolder &PlatformServices::documentsFolder()
{
    // Unlike the other getters, this one never throws for a missing service: it falls back to the
    // standard folder, even before initialize has run.
    if (!_documentsFolder)
        _documentsFolder = std::make_shared<StandardDocumentsFolder>();
    return *_documentsFolder;
}

ImageChooser &PlatformServices::imageChooser()
{
    return require(_imageChooser, "image chooser");
}
FileSelector &PlatformServices::fileSelector()
{
    return require(_fileSelector, "file selector");
}
FileOpener &PlatformServices::fileOpener()
{
    return require(_fileOpener, "file opener");
}
PrintService &PlatformServices::printService()
{
    return require(_printService, "print service");
}

} // namespace kinlark
