#pragma once

#include <QByteArrayView>
#include <QString>

class QIODevice;

#include <cstdint>
#include <optional>

namespace kinlark {

// How the bytes of a CSV file are read as text.
enum class TextEncoding { utf8, utf8WithByteOrderMark, windows1252, utf16LittleEndian, utf16BigEndian };

// "UTF-8", "UTF-8 with a byte-order mark", "Windows-1252", "UTF-16 (little-endian)" or
// "UTF-16 (big-endian)", as the preview names it.
QString encodingName(TextEncoding encoding);

// The text of a cell's bytes (UTF-16 files are turned into UTF-8 before they are parsed).
QString decodeText(QByteArrayView bytes, TextEncoding encoding);
// The text of a cell of a UTF-8 file that has a few cells in another encoding: UTF-8 when the
// bytes are, else Windows-1252, and then `windows1252` is set.
QString decodeUtf8OrWindows1252(QByteArrayView bytes, bool &windows1252);

// The UTF-16 encoding whose byte-order mark the bytes start with, if any.
std::optional<TextEncoding> utf16ByteOrderMark(QByteArrayView start);
// The rest of a UTF-16 file in that encoding as UTF-8, its byte-order mark left out.
QByteArray utf16AsUtf8(QIODevice &device, TextEncoding encoding);

// Looks at a file's bytes as they stream past, in pieces of any size: whether they are text at
// all, and whether they are UTF-8. A file is read as UTF-8 when it starts with UTF-8's
// byte-order mark or holds at least as many well-formed multi-byte UTF-8 characters as malformed
// sequences (a few cells from another program do not turn the whole file into Windows-1252);
// without any multi-byte character, a malformed sequence makes it Windows-1252.
class EncodingProbe
{
public:
    void feed(QByteArrayView bytes);
    // Call after the last piece.
    void finish();

    bool startsWithByteOrderMark() const { return _byteOrderMark; }
    // A NUL byte, or more control characters than text has: a picture or a program, say.
    bool isBinary() const;
    TextEncoding encoding() const;
    // UTF-8 with some malformed sequences, whose cells are read one by one.
    bool hasMalformedUtf8() const { return _malformed > 0; }
    std::int64_t size() const { return _size; }

private:
    void malformed();

    std::int64_t _size = 0;
    std::int64_t _controlBytes = 0;
    bool _nul = false;
    bool _byteOrderMark = false;
    std::int64_t _multiByteCharacters = 0;
    std::int64_t _malformed = 0;
    // Continuation bytes still expected by the UTF-8 sequence in progress, and the bounds the next
    // one must lie within (overlong forms and surrogates are refused).
    int _pending = 0;
    unsigned char _low = 0x80;
    unsigned char _high = 0xBF;
};

} // namespace kinlark
