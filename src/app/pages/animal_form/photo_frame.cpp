/*
 * Paints a fixed-size square button for the animal's photo. It fills a rounded surface, then draws
 * either the stored image clipped to the rounded outline or a camera icon with placeholder text,
 * then a border that is thicker and primary-coloured while focused. setPhoto swaps the image,
 * makes the accessible description and tooltip match it, and repaints. keyPressEvent adds Return
 * and Enter to the keys that click the button.
 */
#include "pages/animal_form/photo_frame.h"

#include "toolkit/icons.h"
#include "toolkit/theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace kinlark {

namespace {

const QString placeholderText = QStringLiteral("Tap to add photo");
constexpr int placeholderIconSize = 64;

} // namespace

PhotoFrame::PhotoFrame(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("photoFrame"));
    // The frame is fixed at 200×200.
    setFixedSize(side, side);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Photo"));
    setAccessibleDescription(placeholderText);
    setToolTip(placeholderText);
}

void PhotoFrame::setPhoto(const QImage &photo)
{
    _photo = photo;
    // Once an image is set the description reads "Change photo", and a null image brings back the
    // placeholder text.
    setAccessibleDescription(showsPhoto() ? QStringLiteral("Change photo") : placeholderText);
    setToolTip(accessibleDescription());
    update();
}

void PhotoFrame::paintEvent(QPaintEvent *)
{
    const ThemeColors &colors = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // The half-pixel inset puts a 1 px stroke on whole pixels inside the widget; on a 200 px
    // widget the frame runs from 0.5 to 199.5.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, cornerRadius, cornerRadius);
    painter.fillPath(outline, colors.surfaceContainerHigh);

    if (showsPhoto()) {
        painter.save();
        painter.setClipPath(outline);
        // The preview is a centred square; draw it over the whole frame.
        painter.drawImage(frame, _photo);
        painter.restore();
    } else {
        paintPlaceholder(painter, frame);
    }

    // The border is drawn last so it lies over the photo or the placeholder.
    painter.setPen(QPen(hasFocus() ? colors.primary : colors.outlineVariant, hasFocus() ? 2 : 1));
    painter.drawPath(outline);
}

void PhotoFrame::paintPlaceholder(QPainter &painter, const QRectF &frame)
{
    const QColor grey = currentTheme().onSurfaceVariant;
    const int textHeight = fontMetrics().height();
    const int spacing = 8;
    // The icon and the text are centred as one block. With a 16 px font the block is 64 + 8 + 16 =
    // 88 px tall, so in a frame centred at 100 it starts at 56, and the icon's left edge is at 68.
    const qreal top = frame.center().y() - (placeholderIconSize + spacing + textHeight) / 2.0;
    const QRect iconRect(int(frame.center().x() - placeholderIconSize / 2.0), int(top), placeholderIconSize,
                         placeholderIconSize);
    materialIcon(QStringLiteral("photo_camera"), grey).paint(&painter, iconRect);

    painter.setPen(grey);
    const QRectF textRect(frame.left(), top + placeholderIconSize + spacing, frame.width(), textHeight);
    painter.drawText(textRect, Qt::AlignCenter, placeholderText);
}

void PhotoFrame::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter click the button, and every other key goes to QAbstractButton's own
    // handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace kinlark
