#pragma once

#include <QWidget>

namespace kinlark {

// A centred, indeterminate progress bar shown in place of content that is still loading.
class BusyIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit BusyIndicator(QWidget *parent = nullptr);
};

} // namespace kinlark
