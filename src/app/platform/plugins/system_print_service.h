#pragma once

#include "platform/platform_services.h"

namespace kinlark {

class PluginRegistrar;

// Hands a PDF to the system's print queue by running the print command ("lp") with the file's
// path as its one argument; no shell is involved. Fails with the command's error text.
class SystemPrintService final : public PrintService
{
public:
    explicit SystemPrintService(QString program = QStringLiteral("lp")) : _program(std::move(program)) {}

    QFuture<void> printPdf(QString path) override;

private:
    QString _program;
};

// The printing plug-in: registers a SystemPrintService.
void registerPrintingPlugin(PluginRegistrar &registrar);

} // namespace kinlark
