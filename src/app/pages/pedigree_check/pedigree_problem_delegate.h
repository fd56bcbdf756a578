#pragma once

#include <QStyledItemDelegate>

namespace kinlark {

// A row of the register check: the animal's name, and under it each problem on a line of its own.
class PedigreeProblemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace kinlark
