#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace kinlark {

// A Material Symbols icon (outlined) from :/icons/<name>.svg, drawn in `color` (the theme's
// on-surface-variant colour when invalid) at any size; disabled icons are drawn at 38 % opacity.
// Returns a null icon for an unknown name.
QIcon materialIcon(const QString &name, const QColor &color = QColor());

// An SVG file's icon as drawn, at any size. Unlike QIcon(path), it needs no icon engine plug-in,
// whose search and loading would lengthen the start-up.
QIcon svgIcon(const QString &resourcePath);

} // namespace kinlark
