#include "images/image_bytes.h"

namespace kinlark {

namespace {

constexpr char markerStart = '\xFF';
constexpr char startOfScan = '\xDA';
constexpr char endOfImage = '\xD9';

} // namespace

bool isTruncatedJpeg(const QByteArray &bytes)
{
    // The last start-of-scan or end-of-image marker decides. It lies within a few bytes of the
    // end of a whole file, so the search goes backwards rather than over all the scan data.
    for (qsizetype at = bytes.size() - 2; at >= 0; --at) {
        if (bytes[at] != markerStart)
            continue;
        if (bytes[at + 1] == startOfScan)
            return true; // no end-of-image marker after the last scan
        if (bytes[at + 1] == endOfImage)
            return bytes.indexOf(QByteArrayView("\xFF\xDA", 2)) < 0; // an end with no scan before it
    }
    return true;
}

} // namespace kinlark
