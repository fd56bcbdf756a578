#pragma once

#include <QIcon>
#include <QString>
#include <QToolButton>

namespace kinlark {

// The round (rounded-square, as in Material 3) add button that floats at the lower right of its
// parent and stays there when the parent is resized. Its tooltip is its accessible name.
class FloatingActionButton : public QToolButton
{
    Q_OBJECT

public:
    FloatingActionButton(const QIcon &icon, const QString &tooltip, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeInParent();
};

} // namespace kinlark
