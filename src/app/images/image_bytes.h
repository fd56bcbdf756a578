#pragma once

#include <QByteArray>

namespace kinlark {

// Whether JPEG data ends before its picture does. libjpeg fills a truncated file's missing rows
// with grey and only warns, so such a picture must be caught by its bytes. The data is read
// forward from its start-of-image: each segment is stepped over by its length (an EXIF thumbnail,
// end-of-image and all, lies inside its APP1 segment), each scan's entropy-coded data is read up
// to the marker that ends it (stuffed 0xFF 0x00 and restart markers belong to the data), until
// the end-of-image marker after at least one scan. Whatever follows that marker (a phone's motion
// video, any trailer) is not part of the picture. Data that is not JPEG, or whose structure breaks
// off before its end-of-image, counts as truncated.
bool isTruncatedJpeg(const QByteArray &bytes);

} // namespace kinlark
