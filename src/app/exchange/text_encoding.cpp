/*
 * Detects and decodes the text encoding of imported files. EncodingProbe takes a file's pieces in
 * order and follows a UTF-8 sequence across piece boundaries. It counts well-formed multi-byte
 * characters against malformed sequences, counts control bytes and watches for a leading UTF-8
 * mark; finish() must run before encoding() is read. decodeText and decodeUtf8OrWindows1252 turn a
 * cell's bytes into a QString, and UTF-16 files are recognised by their mark and converted whole
 * to UTF-8 first.
 */
#include "exchange/text_encoding.h"

#include <QIODevice>
#include <QStringDecoder>

namespace kinlark {

namespace {

// Windows-1252's characters for the bytes 0x80 to 0x9F; the five it leaves undefined read as
// the C1 controls of the same number, as Windows itself reads them.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isTextControl(unsigned char byte)
{
    // Whitespace controls and 0x1A are not counted as signs of binary data.
    return byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f' || byte == '\v' || byte == 0x1A;
}

} // namespace

QString encodingName(TextEncoding encoding)
{
    // A value outside the enum falls through to an empty name.
    switch (encoding) {
    case TextEncoding::utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::utf8WithByteOrderMark:
        return QStringLiteral("UTF-8 with a byte-order mark");
    case TextEncoding::windows1252:
        return QStringLiteral("Windows-1252");
    case TextEncoding::utf16LittleEndian:
        return QStringLiteral("UTF-16 (little-endian)");
    case TextEncoding::utf16BigEndian:
        return QStringLiteral("UTF-16 (big-endian)");
    }
    return {};
}

QString decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    // Every encoding but Windows-1252 is decoded as UTF-8, since UTF-16 input reaches this point
    // already converted.
    if (encoding != TextEncoding::windows1252)
        return QString::fromUtf8(bytes);
    // One UTF-16 unit per byte, so the string's size matches exactly and every slot is written
    // below.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    // 0x80 maps through the table to U+20AC; 0xE9 maps to U+00E9 directly, as bytes outside
    // 0x80–0x9F keep their own value.
    for (const char byte : bytes) {
        const auto unit = static_cast<unsigned char>(byte);
        *out++ = unit >= 0x80 && unit < 0xA0 ? windows1252High[unit - 0x80] : char16_t(unit);
    }
    return text;
}

QString decodeUtf8OrWindows1252(QByteArrayView bytes, bool &windows1252)
{
    // Stateless: a sequence cut off at the cell's end is reported as an error rather than held for
    // more input.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // Any error decodes the whole cell as Windows-1252 instead of mixing the two encodings.
    windows1252 = decoder.hasError();
    return windows1252 ? decodeText(bytes, TextEncoding::windows1252) : text;
}

std::optional<TextEncoding> utf16ByteOrderMark(QByteArrayView start)
{
    if (start.startsWith("\xFF\xFE"))
        return TextEncoding::utf16LittleEndian;
    if (start.startsWith("\xFE\xFF"))
        return TextEncoding::utf16BigEndian;
    return std::nullopt;
}

QByteArray utf16AsUtf8(QIODevice &device, TextEncoding encoding)
{
    QStringDecoder decoder(encoding == TextEncoding::utf16LittleEndian ? QStringConverter::Utf16LE
                                                                       : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Default);
    // Skips the two-byte mark; the caller is expected to have found it with utf16ByteOrderMark.
    device.read(2);
    QByteArray utf8;
    utf8.reserve(device.size());
    while (!device.atEnd()) {
        // The decoder keeps state between 1 MiB chunks, so a character split across two chunks is
        // joined.
        const QByteArray chunk = device.read(1 << 20);
        if (chunk.isEmpty())
            break;
        utf8 += QString(decoder.decode(chunk)).toUtf8();
    }
    return utf8;
}

// Clears the pending sequence and its narrowed bounds, so the next byte is judged as a fresh
// start.
void EncodingProbe::malformed()
{
    ++_malformed;
    _pending = 0;
    _low = 0x80;
    _high = 0xBF;
}

void EncodingProbe::feed(QByteArrayView bytes)
{
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        const auto byte = static_cast<unsigned char>(bytes[index]);
        // The byte's position in the whole file, across all pieces fed so far.
        const std::int64_t position = _size + index;
        if (byte == 0)
            _nul = true;
        else if (byte < 0x20 && !isTextControl(byte))
            ++_controlBytes;
        // Only the file's first three bytes decide the mark, and it stays true only while each one
        // matches.
        if (position < 3) {
            static constexpr unsigned char mark[3] = {0xEF, 0xBB, 0xBF};
            if (position == 0)
                _byteOrderMark = byte == mark[0];
            else
                _byteOrderMark = _byteOrderMark && byte == mark[position];
        }
        if (_pending > 0) {
            // Narrowed bounds apply to the first continuation byte only, then widen back to
            // 0x80–0xBF.
            if (byte >= _low && byte <= _high) {
                _low = 0x80;
                _high = 0xBF;
                if (--_pending == 0)
                    ++_multiByteCharacters;
                continue;
            }
            // The sequence breaks off here; this byte may start the next one.
            malformed();
        }
        if (byte < 0x80)
            continue;
        // Lead bytes 0xC0, 0xC1 and 0xF5–0xFF, and stray continuation bytes 0x80–0xBF, fall to
        // malformed.
        if (byte >= 0xC2 && byte <= 0xDF) {
            _pending = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            _pending = 2;
            // 0xE0 needs 0xA0 or more to refuse overlong forms; 0xED stops at 0x9F to refuse
            // surrogates. 0xF0 and 0xF4 bound the same way.
            if (byte == 0xE0)
                _low = 0xA0;
            else if (byte == 0xED)
                _high = 0x9F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            _pending = 3;
            if (byte == 0xF0)
                _low = 0x90;
            else if (byte == 0xF4)
                _high = 0x8F;
        } else {
            malformed();
        }
    }
    _size += bytes.size();
}

void EncodingProbe::finish()
{
    // A sequence still open at the end of the file counts as malformed.
    if (_pending > 0)
        malformed();
    // A file under three bytes cannot hold the whole mark even if its bytes matched so far.
    if (_size < 3)
        _byteOrderMark = false;
}

// More than one control byte per hundred: 5 in 400 bytes is binary (500 > 400), 4 in 400 is not.
bool EncodingProbe::isBinary() const
{
    // Text from any editor or spreadsheet has no NUL and next to no other control characters.
    return _nul || _controlBytes * 100 > _size;
}

TextEncoding EncodingProbe::encoding() const
{
    if (_byteOrderMark)
        return TextEncoding::utf8WithByteOrderMark;
    // Three good multi-byte characters against two malformed read as UTF-8; none against one reads
    // as Windows-1252.
    if (_malformed == 0 || (_multiByteCharacters > 0 && _multiByteCharacters >= _malformed))
        return TextEncoding::utf8;
    return TextEncoding::windows1252;
}

} // namespace kinlark
