#include "images/image_bytes.h"

#include <cstring>

namespace kinlark {

namespace {

constexpr unsigned char markerStart = 0xFF;
constexpr unsigned char stuffedZero = 0x00;
constexpr unsigned char temporary = 0x01;
constexpr unsigned char startOfImage = 0xD8;
constexpr unsigned char endOfImage = 0xD9;
constexpr unsigned char startOfScan = 0xDA;

bool isRestart(unsigned char code)
{
    return code >= 0xD0 && code <= 0xD7;
}

// Markers that have no length and no segment after them.
bool standsAlone(unsigned char code)
{
    return code == temporary || code == startOfImage || isRestart(code);
}

class JpegReader
{
public:
    explicit JpegReader(const QByteArray &bytes)
        : _data(reinterpret_cast<const unsigned char *>(bytes.constData())), _size(bytes.size())
    {}

    bool reachesEndOfImage()
    {
        if (_size < 2 || _data[0] != markerStart || _data[1] != startOfImage)
            return false;
        _at = 2;
        bool scanned = false;
        for (;;) {
            const int code = nextMarker();
            if (code < 0)
                return false;
            if (code == endOfImage)
                return scanned;
            if (standsAlone(code))
                continue;
            if (!skipSegment())
                return false;
            if (code == startOfScan) {
                scanned = true;
                skipEntropyCodedData();
            }
        }
    }

private:
    // The code of the next marker, `_at` just after it; -1 at the end of the data. Bytes that are
    // not a marker where one belongs are passed over, as libjpeg does (with a warning).
    int nextMarker()
    {
        for (;;) {
            while (_at < _size && _data[_at] != markerStart)
                ++_at;
            while (_at < _size && _data[_at] == markerStart) // fill bytes
                ++_at;
            if (_at >= _size)
                return -1;
            const unsigned char code = _data[_at++];
            if (code != stuffedZero)
                return code;
        }
    }

    // Steps over a segment by its length, which counts its own two bytes.
    bool skipSegment()
    {
        if (_size - _at < 2)
            return false;
        const qsizetype length = (qsizetype(_data[_at]) << 8) | _data[_at + 1];
        if (length < 2 || _size - _at < length)
            return false;
        _at += length;
        return true;
    }

    // Leaves `_at` on the 0xFF of the marker that ends the scan, or at the end of the data.
    void skipEntropyCodedData()
    {
        for (;;) {
            const void *found = _at < _size ? std::memchr(_data + _at, markerStart, std::size_t(_size - _at)) : nullptr;
            if (!found) {
                _at = _size;
                return;
            }
            const qsizetype marker = static_cast<const unsigned char *>(found) - _data;
            qsizetype next = marker + 1;
            while (next < _size && _data[next] == markerStart)
                ++next;
            if (next < _size && (_data[next] == stuffedZero || isRestart(_data[next]))) {
                _at = next + 1;
                continue;
            }
            _at = marker;
            return;
        }
    }

    const unsigned char *_data;
    qsizetype _size;
    qsizetype _at = 0;
};

} // namespace

bool isTruncatedJpeg(const QByteArray &bytes)
{
    return !JpegReader(bytes).reachesEndOfImage();
}

} // namespace kinlark
