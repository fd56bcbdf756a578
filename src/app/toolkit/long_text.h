#pragma once

#include <QString>

namespace kinlark {

// A text input lays its whole text out again on every change, which takes seconds for a text of a
// million characters (another program may have written a name that long). Inputs show at most
// this many characters of a stored text.
constexpr qsizetype longestShownText = 10000;

// `text`, or its first `longestShownText` characters (ending between two characters, never inside
// one) followed by "…".
QString shownInInput(const QString &text);

} // namespace kinlark
