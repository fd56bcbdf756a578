#pragma once

#include <QLabel>

namespace kinlark {

// A one-line label that shortens its text with "…" to the width it is given, so that a very long
// name cannot widen the screen. The whole text stays available as the tooltip.
class ElidingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidingLabel(const QString &text, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kinlark
