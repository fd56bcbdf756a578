#pragma once

#include "pages/pedigree_view/card_texts.h"

#include <QWidget>

namespace kinlark {

class ThumbnailCache;

// One card of the pedigree view: the photo's thumbnail (or an empty square), the name (elided;
// whole in the tooltip and the accessible name), the date of birth and the sex; an empty card where
// no animal is known. A repeated ancestor's card has a border in its colour and its number. It
// takes the focus; Enter, Return or a click activates it, and the arrow keys ask to move.
class PedigreeCard : public QWidget
{
    Q_OBJECT

public:
    // The size at zoom 1.
    static constexpr int baseWidth = 216;
    static constexpr int baseHeight = 60;

    PedigreeCard(int place, ThumbnailCache *thumbnails, QWidget *parent = nullptr);

    int place() const { return _place; }
    const CardContent &content() const { return _content; }
    void setContent(CardContent content);
    void setZoom(qreal zoom);

signals:
    void activated(int place);
    // An arrow key (Qt::Key_Left, _Right, _Up or _Down) was pressed on the card.
    void moveRequested(int place, int key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintPhoto(QPainter &painter, const QRectF &square);
    void paintBadge(QPainter &painter, const QRectF &area);

    int _place;
    ThumbnailCache *_thumbnails;
    CardContent _content;
    qreal _zoom = 1.0;
};

} // namespace kinlark
