#include "toolkit/form_widgets.h"

#include <QLabel>
#include <QPushButton>

namespace kinlark {

namespace {

// The theme's style sheet gives "large" buttons the same height; its minimum would win over this one.
constexpr int largeButtonHeight = 48;

} // namespace

QLabel *formHeading(const QString &text)
{
    auto *heading = new QLabel(text);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    heading->setAccessibleName(text);
    return heading;
}

void styleFilledButton(QPushButton *button)
{
    button->setProperty("filled", true);
    button->setProperty("large", true);
    button->setMinimumHeight(largeButtonHeight);
}

void styleOutlinedButton(QPushButton *button)
{
    button->setProperty("large", true);
    button->setMinimumHeight(largeButtonHeight);
}

} // namespace kinlark
