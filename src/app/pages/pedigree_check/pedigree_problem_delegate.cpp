/*
 * Draws each pedigree problem row by hand. It paints the style's item background, then the name in
 * demi-bold, then one line per problem in the theme's error colour, each line elided to the row's
 * width. sizeHint and paint split the same ProblemsRole text on newlines, so the height reserved
 * matches the lines drawn.
 */
#include "pages/pedigree_check/pedigree_problem_delegate.h"

#include "pages/pedigree_check/pedigree_problem_model.h"
#include "toolkit/theme.h"

#include <QPainter>

namespace kinlark {

namespace {

constexpr int padding = 10;
constexpr int lineGap = 2;

int lineCount(const QModelIndex &index)
{
    // The name line, plus newlines plus one for the problem lines. "a\nb" gives 1 + 1 + 1 = 3; an
    // empty string still counts one problem line.
    return 1 + int(index.data(PedigreeProblemModel::ProblemsRole).toString().count(QLatin1Char('\n'))) + 1;
}

} // namespace

QSize PedigreeProblemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int lines = lineCount(index);
    // For example, 3 lines at a font height of 16 give 48 + 2·2 + 2·10 = 72 px.
    return QSize(option.rect.width(), lines * option.fontMetrics.height() + (lines - 1) * lineGap + 2 * padding);
}

void PedigreeProblemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Clearing the text makes the style paint only the background and state, not the display text
    // that is drawn below.
    background.text.clear();
    const QWidget *widget = option.widget;
    widget->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    painter->save();
    // 16 px in from each side, and padding top and bottom, matching the padding reserved in
    // sizeHint.
    const QRect area = option.rect.adjusted(16, padding, -16, -padding);
    const int lineHeight = option.fontMetrics.height();
    QFont bold = option.font;
    bold.setWeight(QFont::DemiBold);
    painter->setFont(bold);
    painter->setPen(currentTheme().onSurface);
    const QString name =
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width());
    painter->drawText(QRect(area.left(), area.top(), area.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
    painter->setFont(option.font);
    painter->setPen(currentTheme().error);
    // The first problem line starts one line height and one gap below the name.
    int top = area.top() + lineHeight + lineGap;
    for (const QString &problem : index.data(PedigreeProblemModel::ProblemsRole).toString().split(QLatin1Char('\n'))) {
        painter->drawText(QRect(area.left(), top, area.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(problem, Qt::ElideRight, area.width()));
        top += lineHeight + lineGap;
    }
    // Restores the font and pen changed above, so the painter returns to the view as it came.
    painter->restore();
}

} // namespace kinlark
