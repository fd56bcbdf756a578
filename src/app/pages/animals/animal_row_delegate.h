#pragma once

#include <QStyledItemDelegate>

namespace kinlark {

class ThumbnailCache;

// Paints one row of the animals list: the photo thumbnail (or an empty space of the same size),
// the name as title and the subtitle under it, both elided to the row's width.
class AnimalRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int thumbnailSize = 56;
    static constexpr int thumbnailRadius = 4;

    explicit AnimalRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    ThumbnailCache *thumbnails() const { return _thumbnails; }

private:
    ThumbnailCache *_thumbnails;
};

} // namespace kinlark
