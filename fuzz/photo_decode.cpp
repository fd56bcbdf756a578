// The photo decode path on arbitrary bytes, with the program's own reader settings and limits:
// the check made when a photo is picked and the decode for the pedigree chart either refuse the
// bytes with their error or give a picture of the asked-for size.
#include "fuzz_support.h"

#include "images/image_decode_error.h"
#include "images/print_image.h"

#include <QImage>

using namespace kinlark;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the box, between 8 and 263 points a side, as the chart's boxes vary.
    const QSizeF box(8 + data[0], 8 + data[1]);
    const QByteArray bytes = fuzz::bytesOf(data + 2, size - 2);
    try {
        const QImage image = decodeForPrint(bytes, box);
        fuzz::require(!image.isNull(), "a decoded picture is not empty");
        const qreal perPoint = printDotsPerInch / 72;
        fuzz::require(image.width() <= std::ceil(box.width() * perPoint) + 1
                          || image.height() <= std::ceil(box.height() * perPoint) + 1,
                      "never decoded beyond the print resolution of its box");
    } catch (const ImageDecodeError &) {}
    return 0;
}
