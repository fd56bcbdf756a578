#pragma once

#include <QScrollArea>

namespace kinlark {

// A scroll area that scrolls both ways and turns Ctrl + wheel into zoom steps.
class ZoomScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit ZoomScrollArea(QWidget *parent = nullptr);

signals:
    // +1 to zoom in, -1 to zoom out.
    void zoomStep(int step);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace kinlark
