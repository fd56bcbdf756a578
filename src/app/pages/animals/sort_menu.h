#pragma once

#include <QMenu>

namespace kinlark {

// A menu of sort keys. The entry of the active key shows an arrow at its right end, up for
// ascending and down for descending; the property "sortArrow" of each entry's action holds
// "up", "down" or "" accordingly. Screen readers read the direction as the entry's accessible
// description, "ascending" or "descending".
class SortMenu : public QMenu
{
    Q_OBJECT

public:
    explicit SortMenu(QWidget *parent = nullptr);

    // An entry whose action carries `value` as its data.
    QAction *addEntry(const QString &text, const QString &value);
    void setActive(const QString &value, bool ascending);

signals:
    void entryChosen(const QString &value);
};

// "ascending" for the arrow "up", "descending" for "down", empty otherwise.
QString sortDirectionDescription(const QString &sortArrow);

} // namespace kinlark
