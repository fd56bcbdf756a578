/*
 * A bar with range 0 to 0 has no value, and Qt draws it as busy; the bar is centred within margins
 * so the indicator keeps some height where the content will come.
 */
#include "toolkit/busy_indicator.h"

#include <QHBoxLayout>
#include <QProgressBar>

namespace kinlark {

BusyIndicator::BusyIndicator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("busyIndicator"));
    auto *bar = new QProgressBar(this);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(120, 6);
    bar->setAccessibleName(QStringLiteral("Loading"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 24, 16, 24);
    layout->addWidget(bar, 0, Qt::AlignCenter);
}

} // namespace kinlark
