#pragma once

#include <QString>

namespace kinlark::thumb {

// The text keys of a thumbnail PNG: the picture's URI and modification time (required), and what
// else is known of it.
inline const QString uri = QStringLiteral("Thumb::URI");
inline const QString modified = QStringLiteral("Thumb::MTime");
inline const QString fileSize = QStringLiteral("Thumb::Size");
inline const QString imageWidth = QStringLiteral("Thumb::Image::Width");
inline const QString imageHeight = QStringLiteral("Thumb::Image::Height");
inline const QString software = QStringLiteral("Software");

} // namespace kinlark::thumb
