#include "toolkit/growing_text_edit.h"

#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace kinlark {

GrowingTextEdit::GrowingTextEdit(int maxVisibleLines, QWidget *parent)
    : QPlainTextEdit(parent), _maxVisibleLines(std::max(1, maxVisibleLines))
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChanged, this, &GrowingTextEdit::fitHeight);
    fitHeight();
}

int GrowingTextEdit::lineCount() const
{
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // A block not laid out yet (widget never shown) still takes one line.
        const QTextLayout *layout = block.layout();
        lines += layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
    }
    return std::max(1, lines);
}

QSize GrowingTextEdit::sizeHint() const
{
    return {QPlainTextEdit::sizeHint().width(), heightForLines(std::min(lineCount(), _maxVisibleLines))};
}

QSize GrowingTextEdit::minimumSizeHint() const
{
    return {QPlainTextEdit::minimumSizeHint().width(), heightForLines(1)};
}

void GrowingTextEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // A new width re-wraps the text, which may change the number of lines.
    fitHeight();
}

int GrowingTextEdit::heightForLines(int lines) const
{
    // Frame, style sheet padding and viewport margins: whatever the viewport does not get.
    int chrome = height() - viewport()->height();
    if (chrome < 0 || !viewport()->testAttribute(Qt::WA_Resized))
        chrome = 2 * frameWidth();
    const int documentMargin = qCeil(document()->documentMargin());
    // QPlainTextEdit shows its scroll bar unless one pixel is left below the last line.
    return lines * fontMetrics().lineSpacing() + 2 * documentMargin + chrome + 1;
}

void GrowingTextEdit::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    // A new style or font changes the line height or the padding around the text.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        fitHeight();
}

void GrowingTextEdit::fitHeight()
{
    const int height = heightForLines(std::min(lineCount(), _maxVisibleLines));
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

} // namespace kinlark
