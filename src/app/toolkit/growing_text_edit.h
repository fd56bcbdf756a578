#pragma once

#include <QPlainTextEdit>

namespace kinlark {

// A multi-line input that grows with its text, from one visible line up to a maximum, and
// scrolls beyond it. Enter inserts a line break; Tab moves the focus on.
class GrowingTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit GrowingTextEdit(int maxVisibleLines, QWidget *parent = nullptr);

    int maxVisibleLines() const { return _maxVisibleLines; }
    // The lines the text takes at the current width, wrapped lines included.
    int lineCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int heightForLines(int lines) const;
    void fitHeight();

    int _maxVisibleLines;
};

} // namespace kinlark
