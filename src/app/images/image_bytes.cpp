#include "images/image_bytes.h"

namespace kinlark {

bool isTruncatedJpeg(const QByteArray &bytes)
{
    const qsizetype lastScan = bytes.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
    return lastScan < 0 || bytes.indexOf(QByteArrayView("\xFF\xD9", 2), lastScan) < 0;
}

} // namespace kinlark
