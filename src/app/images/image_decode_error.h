#pragma once

#include <QString>

#include <stdexcept>

namespace kinlark {

// An image whose bytes cannot be decoded; what() says why.
class ImageDecodeError : public std::runtime_error
{
public:
    explicit ImageDecodeError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

} // namespace kinlark
