#pragma once

#include <QString>

namespace kinlark::testing {

// Gives a file the immutable attribute for the lifetime of this object, so that deleting it fails
// ("Operation not permitted") even for root, and takes the attribute away again afterwards.
// Setting it needs root and a file system that keeps the attribute (ext4, xfs, btrfs); isSet()
// says whether it took, so that a test can skip where it cannot.
class UndeletableFile
{
public:
    explicit UndeletableFile(QString path);
    ~UndeletableFile();

    UndeletableFile(const UndeletableFile &) = delete;
    UndeletableFile &operator=(const UndeletableFile &) = delete;

    bool isSet() const { return _set; }

private:
    QString _path;
    bool _set = false;
};

} // namespace kinlark::testing
