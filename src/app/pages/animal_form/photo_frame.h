#pragma once

#include <QAbstractButton>
#include <QImage>

namespace kinlark {

// The animal's photo on its form: a square with rounded corners showing the picture, or a camera
// icon and "Tap to add photo" without one. Clicking it (or Space/Enter while focused) emits clicked().
class PhotoFrame : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int side = 200;
    static constexpr qreal cornerRadius = 8;

    explicit PhotoFrame(QWidget *parent = nullptr);

    // A null image shows the placeholder.
    void setPhoto(const QImage &photo);
    const QImage &photo() const { return _photo; }
    bool showsPhoto() const { return !_photo.isNull(); }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void paintPlaceholder(QPainter &painter, const QRectF &frame);

    QImage _photo;
};

} // namespace kinlark
