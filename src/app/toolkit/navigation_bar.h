#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QToolButton;

namespace kinlark {

// The bar of destinations along the bottom of the home screen: one checkable button per destination,
// icon above label, the selected one highlighted. Left/Right move between destinations, Enter or
// Space chooses one.
class NavigationBar : public QWidget
{
    Q_OBJECT

public:
    explicit NavigationBar(QWidget *parent = nullptr);

    // Adds a destination and returns its index; the first one added is selected.
    int addDestination(const QIcon &icon, const QString &label);
    int count() const { return int(_buttons.size()); }
    QToolButton *button(int index) const { return _buttons.value(index); }

    // Selects without emitting destinationSelected().
    void setSelectedIndex(int index);
    int selectedIndex() const { return _selectedIndex; }

signals:
    // The user chose a destination other than the selected one; it is selected already.
    void destinationSelected(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int index);

    QHBoxLayout *_layout;
    QButtonGroup *_group;
    QList<QToolButton *> _buttons;
    int _selectedIndex = -1;
};

} // namespace kinlark
