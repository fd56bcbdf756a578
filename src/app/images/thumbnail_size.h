#pragma once

#include <QSize>
#include <QString>

#include <algorithm>
#include <array>

namespace kinlark {

// The sizes of the desktop's shared thumbnail cache: a thumbnail fits a square of this edge with
// its proportions kept, and is never larger than the picture itself.
enum class ThumbnailSize { Normal, Large, XLarge };

inline constexpr std::array<ThumbnailSize, 3> thumbnailSizes = {ThumbnailSize::Normal, ThumbnailSize::Large,
                                                                ThumbnailSize::XLarge};

inline int edgeOf(ThumbnailSize size)
{
    switch (size) {
    case ThumbnailSize::Normal:
        return 128;
    case ThumbnailSize::Large:
        return 256;
    case ThumbnailSize::XLarge:
        break;
    }
    return 512;
}

// The cache's folder for the size.
inline QString folderNameOf(ThumbnailSize size)
{
    switch (size) {
    case ThumbnailSize::Normal:
        return QStringLiteral("normal");
    case ThumbnailSize::Large:
        return QStringLiteral("large");
    case ThumbnailSize::XLarge:
        break;
    }
    return QStringLiteral("x-large");
}

// The pixel size of the thumbnail of a picture of `picture` pixels (upright): the longer side
// scaled to the edge, the proportions kept, never enlarged.
inline QSize thumbnailPixels(QSize picture, ThumbnailSize size)
{
    const int edge = edgeOf(size);
    const int longer = std::max(picture.width(), picture.height());
    if (longer <= edge)
        return picture;
    const double scale = double(edge) / longer;
    return QSize(std::max(1, int(picture.width() * scale + 0.5)), std::max(1, int(picture.height() * scale + 0.5)));
}

} // namespace kinlark
