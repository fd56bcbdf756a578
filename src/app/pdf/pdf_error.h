#pragma once

#include <QString>

#include <stdexcept>

namespace kinlark {

// Raised while a PDF document is laid out, painted or saved: a libharu error or an image that
// cannot be decoded. what() is the reason in words.
class PdfError : public std::runtime_error
{
public:
    explicit PdfError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

} // namespace kinlark
