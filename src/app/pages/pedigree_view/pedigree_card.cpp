/*
 * Draws one pedigree card and turns its input into signals. setContent stores the CardContent and
 * derives the accessible name and tooltip from it; paintEvent draws everything in zoom-1 units
 * through a scaled painter, so setZoom only resizes the widget and repaints. Enter, Return and a
 * click emit activated, unmodified arrow keys emit moveRequested, and the enclosing view acts on
 * both.
 */
#include "pages/pedigree_view/pedigree_card.h"

#include "images/thumbnail_cache.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace kinlark {

namespace {

// Mid grey borders a card with an animal; light grey borders an empty card and outlines the photo
// square when there is no thumbnail.
const QColor midGrey(0x9E, 0x9E, 0x9E);
const QColor lightGrey(0xE0, 0xE0, 0xE0);
constexpr qreal inset = 8.0;
constexpr qreal photoSide = 40.0;
constexpr qreal badgeSide = 20.0;

} // namespace

PedigreeCard::PedigreeCard(int place, ThumbnailCache *thumbnails, QWidget *parent)
    : QWidget(parent), _place(place), _thumbnails(thumbnails)
{
    setObjectName(QStringLiteral("pedigreeCard%1").arg(place));
    setFocusPolicy(Qt::StrongFocus);
    // Left off because the rounded corners do not cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFixedSize(baseWidth, baseHeight);
}

void PedigreeCard::setContent(CardContent content)
{
    _content = std::move(content);
    setAccessibleName(cardAccessibleName(_content));
    // The painted name may be elided, so the tooltip carries it whole; an empty card gets no
    // tooltip.
    setToolTip(_content.empty ? QString() : _content.name);
    update();
}

void PedigreeCard::setZoom(qreal zoom)
{
    _zoom = zoom;
    setFixedSize(qRound(baseWidth * zoom), qRound(baseHeight * zoom));
    update();
}

void PedigreeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(_zoom, _zoom);
    // The half-unit offsets put a 1-unit stroke on pixel centres, and the border is then inset by
    // half its width so the 3-unit repeat border stays inside the card.
    const QRectF card(0.5, 0.5, baseWidth - 1.0, baseHeight - 1.0);

    QColor border = _content.empty ? lightGrey : midGrey;
    qreal borderWidth = 1.0;
    if (_content.repeat > 0) {
        border = QColor::fromRgb(repeatColour(_content.repeat));
        borderWidth = 3.0;
    }
    painter.setBrush(palette().color(QPalette::Base));
    painter.setPen(QPen(border, borderWidth));
    painter.drawRoundedRect(card.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2), 4, 4);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2.0, Qt::DashLine));
        painter.drawRoundedRect(card.adjusted(3, 3, -3, -3), 3, 3);
    }

    const QRectF square(inset, (baseHeight - photoSide) / 2, photoSide, photoSide);
    paintPhoto(painter, square);

    const qreal textLeft = square.right() + inset;
    const qreal badgeRoom = _content.repeat > 0 ? badgeSide + 4 : 0;
    // The text starts at 56 and gets 152 units, or 128 when 24 are kept free for the badge.
    const qreal textWidth = baseWidth - textLeft - inset - badgeRoom;
    QFont nameFont = font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(9);
    QFont lineFont = font();
    lineFont.setPointSizeF(8);
    const QFontMetricsF nameMetrics(nameFont, this);
    const QFontMetricsF lineMetrics(lineFont, this);
    // Centres the name line, a 2-unit gap and the birth-and-sex line vertically.
    const qreal top = (baseHeight - nameMetrics.height() - lineMetrics.height() - 2) / 2;

    painter.setPen(_content.empty ? midGrey : palette().color(QPalette::Text));
    painter.setFont(nameFont);
    // An empty card says "Unknown" unless it carries a name, as the planned litter's own card
    // does.
    const QString name = _content.empty && _content.name.isEmpty() ? QStringLiteral("Unknown") : _content.name;
    painter.drawText(QPointF(textLeft, top + nameMetrics.ascent()),
                     nameMetrics.elidedText(name, Qt::ElideRight, textWidth));
    if (!_content.empty) {
        painter.setFont(lineFont);
        const QString line = _content.born + QLatin1Char(' ') + _content.sex;
        painter.drawText(QPointF(textLeft, top + nameMetrics.height() + 2 + lineMetrics.ascent()),
                         lineMetrics.elidedText(line, Qt::ElideRight, textWidth));
    }
    if (_content.repeat > 0)
        paintBadge(painter, QRectF(baseWidth - inset - badgeSide, inset, badgeSide, badgeSide));
}

void PedigreeCard::paintPhoto(QPainter &painter, const QRectF &square)
{
    QImage thumbnail;
    // The thumbnail is asked for at the device pixel ratio times the zoom so it stays sharp when
    // the painter scales it; while the cache returns a null image, or there is no photo, an
    // outlined square stands in, and the pedigree screen repaints the cards on thumbnailReady.
    if (_thumbnails && !_content.photoPath.isEmpty())
        thumbnail = _thumbnails->thumbnail(_content.photoPath, devicePixelRatioF() * _zoom);
    if (!thumbnail.isNull()) {
        painter.drawImage(square, thumbnail);
        return;
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(lightGrey, 1.0));
    painter.drawRect(square);
}

// The repeated ancestor's number on a disc of its colour, in black or white, whichever reads better.
void PedigreeCard::paintBadge(QPainter &painter, const QRectF &area)
{
    const QColor colour = QColor::fromRgb(repeatColour(_content.repeat));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(area);
    QFont numberFont = font();
    numberFont.setBold(true);
    numberFont.setPointSizeF(8);
    painter.setFont(numberFont);
    painter.setPen(colour.lightnessF() > 0.55 ? Qt::black : Qt::white);
    painter.drawText(area, Qt::AlignCenter, QString::number(_content.repeat));
}

void PedigreeCard::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit activated(_place);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Keypad arrows carry KeypadModifier, so they move as well; arrows with Ctrl, Shift or Alt
        // go to QWidget's handler, which passes them on to the parent.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            emit moveRequested(_place, event->key());
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void PedigreeCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Activates only when the button is released over the card, so pressing and dragging off it
    // does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        setFocus(Qt::MouseFocusReason);
        emit activated(_place);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace kinlark
