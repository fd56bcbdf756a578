#pragma once

#include "platform/platform_services.h"

namespace kinlark {

// Opens a file with the desktop's default application for its type.
class DesktopFileOpener final : public FileOpener
{
public:
    QFuture<void> openWithDefaultApplication(QString path) override;
};

} // namespace kinlark
