/*
 * Paints each animals-list row by hand: the style's item background, then a thumbnail from the
 * delegate's own cache, then the name in a larger font above the subtitle. sizeHint and paint work
 * out the same text block height (title line, a 4-pixel gap, subtitle line), so the centring done
 * in paint fits the row height the view was given. The cache is a child of the delegate and is
 * exposed through thumbnails(), so the screen can repaint the list when a thumbnail becomes ready.
 */
#include "pages/animals/animal_row_delegate.h"

#include "images/thumbnail_cache.h"
#include "pages/animals/animal_list_model.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace kinlark {

namespace {

constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 8;
constexpr int gap = 16;

QFont titleFont(const QFont &base)
{
    QFont font = base;
    // A 10-point list font gives an 11-point title; sizeHint and paint both build the title font
    // here, so their measurements agree.
    font.setPointSizeF(base.pointSizeF() * 1.1);
    return font;
}

} // namespace

AnimalRowDelegate::AnimalRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent),
      _thumbnails(new ThumbnailCache(QSize(thumbnailSize, thumbnailSize), thumbnailRadius, this))
{}

QSize AnimalRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QFontMetrics title(titleFont(option.font));
    // This must stay equal to the text height in paint, or the text block would be centred in a
    // row of the wrong height.
    const int textHeight = title.height() + 4 + option.fontMetrics.height();
    // The row is at least as tall as the thumbnail. For example, a 40-pixel text block gives
    // max(56, 40) + 2 * 8 = 72.
    return QSize(option.rect.width(), std::max(thumbnailSize, textHeight) + 2 * verticalPadding);
}

void AnimalRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A copy filled in from the model, with its text and icon cleared, so the style draws only the
    // panel (selection and hover) and not the name a second time.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    // The font and pen changes below are undone by restore, so the painter goes back to the view
    // as it came.
    painter->save();
    const QRect area = option.rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    // The thumbnail is centred vertically in the padded area. A 60-pixel area puts it 2 pixels
    // below the area's top.
    const QRect photoRect(area.left(), area.top() + (area.height() - thumbnailSize) / 2, thumbnailSize, thumbnailSize);

    // The file is looked for each time the row is drawn: a photo deleted meanwhile leaves the space empty.
    const QString photoPath = index.data(AnimalListModel::PhotoPathRole).toString();
    if (!photoPath.isEmpty() && QFileInfo(photoPath).isFile()) {
        // The thumbnail is requested at the screen's pixel ratio, taken from the widget or else
        // from the paint device.
        const qreal ratio = widget ? widget->devicePixelRatioF() : painter->device()->devicePixelRatioF();
        const QImage thumbnail = _thumbnails->thumbnail(photoPath, ratio);
        // A null image draws nothing, and the space stays empty.
        if (!thumbnail.isNull())
            painter->drawImage(photoRect, thumbnail);
    }

    const bool selected = option.state & QStyle::State_Selected;
    const ThemeColors &theme = currentTheme();
    // QRect::right() is the last pixel inside the rectangle, hence the +1 before the gap. The
    // width runs from there to the area's right edge.
    const QRect textRect(photoRect.right() + 1 + gap, area.top(), area.right() - photoRect.right() - gap,
                         area.height());
    const QFont nameFont = titleFont(option.font);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics subtitleMetrics(option.font);
    const int textHeight = nameMetrics.height() + 4 + subtitleMetrics.height();
    const int top = textRect.top() + (textRect.height() - textHeight) / 2;

    painter->setFont(nameFont);
    // Selected rows take the palette's highlighted text colour, and other rows take the theme's
    // colours.
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : theme.onSurface);
    const QString name =
        nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
    painter->drawText(QRect(textRect.left(), top, textRect.width(), nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);

    painter->setFont(option.font);
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : theme.onSurfaceVariant);
    const QString subtitle = subtitleMetrics.elidedText(index.data(AnimalListModel::SubtitleRole).toString(),
                                                        Qt::ElideRight, textRect.width());
    // The subtitle line starts below the name's line plus the same 4-pixel gap that sizeHint
    // counts.
    painter->drawText(
        QRect(textRect.left(), top + nameMetrics.height() + 4, textRect.width(), subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, subtitle);
    painter->restore();
}

} // namespace kinlark
