#pragma once

#include "platform/platform_services.h"

namespace kinlark {

// The user's documents folder as Qt reports it (created when missing), or a fixed folder.
class StandardDocumentsFolder final : public DocumentsFolder
{
public:
    StandardDocumentsFolder() = default;
    explicit StandardDocumentsFolder(QString fixedPath) : _fixedPath(std::move(fixedPath)) {}

    QFuture<QString> path() override;

private:
    QString _fixedPath;
};

} // namespace kinlark
