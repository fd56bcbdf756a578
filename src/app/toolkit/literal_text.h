#pragma once

#include <QString>

namespace kinlark {

// `text` for a widget that reads a single "&" as the mark of a keyboard shortcut (a label with a
// buddy, a button, a menu entry): every "&" doubled, so that text a user typed ("Colour &
// Markings") shows as it is and takes no Alt shortcut.
QString withLiteralAmpersands(const QString &text);

} // namespace kinlark
