/*
 * Shared helpers for the fuzz targets: they turn libFuzzer's byte input into QByteArray or QString
 * forms, abort with a message when a property fails, and make one QCoreApplication. The UTF-16
 * form pairs bytes little-endian and drops an odd last byte.
 */
#include "fuzz_support.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace kinlark::fuzz {

void require(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "property failed: %s\n", what);
    // Aborting makes libFuzzer count the input as a crash and keep it.
    std::abort();
}

QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString utf8TextOf(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString utf16TextOf(const std::uint8_t *data, std::size_t size)
{
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    // Bytes 0x41 and 0x00 give the unit U+0041; with 5 bytes, the loop fills units 0 and 1 only.
    for (std::size_t index = 0; index + 1 < size; index += 2)
        text[qsizetype(index / 2)] = QChar(char16_t(data[index] | (data[index + 1] << 8)));
    return text;
}

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Static, because QCoreApplication keeps references to argc and argv, which must outlive it.
    static int argc = 1;
    static char name[] = "kinlark-fuzz";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

} // namespace kinlark::fuzz
