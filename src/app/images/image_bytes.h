#pragma once

#include <QByteArray>

namespace kinlark {

// Whether JPEG data ends before its last scan does. libjpeg fills a truncated file's missing
// rows with grey and only warns, so such a picture must be caught by its bytes: the last scan
// must end with the end-of-image marker. Scan data escapes 0xFF, so the last start-of-scan
// marker belongs to the main image even when an EXIF thumbnail precedes it.
bool isTruncatedJpeg(const QByteArray &bytes);

} // namespace kinlark
