#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace kinlark::fuzz {

// Stops the run with `what` when a property of the code under test does not hold; libFuzzer
// keeps the input that did it.
void require(bool holds, const char *what);

// The input as raw bytes, as UTF-8 text (invalid sequences replaced) and as UTF-16 code units
// (unpaired surrogates and all, as a QString may hold them).
QByteArray bytesOf(const std::uint8_t *data, std::size_t size);
QString utf8TextOf(const std::uint8_t *data, std::size_t size);
QString utf16TextOf(const std::uint8_t *data, std::size_t size);

// A QCoreApplication for the targets that need one (image plug-ins, event loops); made once.
void ensureApplication();

} // namespace kinlark::fuzz
