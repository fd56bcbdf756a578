#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace kinlark {

// How the bytes of a CSV file are read as text.
enum class TextEncoding { utf8, utf8WithByteOrderMark, windows1252 };

// "UTF-8", "UTF-8 with a byte-order mark" or "Windows-1252", as the preview names it.
QString encodingName(TextEncoding encoding);

// The text of a cell's bytes.
QString decodeText(QByteArrayView bytes, TextEncoding encoding);

// Looks at a file's bytes as they stream past, in pieces of any size: whether they are text at
// all, and whether they are UTF-8 throughout.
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
    std::int64_t size() const { return _size; }

private:
    std::int64_t _size = 0;
    std::int64_t _controlBytes = 0;
    bool _nul = false;
    bool _byteOrderMark = false;
    bool _validUtf8 = true;
    // Continuation bytes still expected by the UTF-8 sequence in progress, and the bounds the next
    // one must lie within (overlong forms and surrogates are refused).
    int _pending = 0;
    unsigned char _low = 0x80;
    unsigned char _high = 0xBF;
};

} // namespace kinlark
