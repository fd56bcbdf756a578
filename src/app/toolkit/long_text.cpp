/*
 * Cuts an over-long text at the last grapheme boundary at or before the limit and appends an
 * ellipsis; shorter texts come back unchanged.
 */
#include "toolkit/long_text.h"

#include <QTextBoundaryFinder>

namespace kinlark {

QString shownInInput(const QString &text)
{
    if (text.size() <= longestShownText)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(longestShownText);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    return text.left(finder.position()) + QChar(0x2026);
}

} // namespace kinlark
