#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QWidget>

namespace kinlark::testing {

// The visible dialog window with that object name, or nullptr.
QDialog *visibleDialog(const QString &objectName);

// The first widget of type T under `root` whose accessible name is `name`, or nullptr.
template <typename T>
T *findByAccessibleName(QWidget *root, const QString &name)
{
    for (T *widget : root->findChildren<T *>()) {
        if (widget->accessibleName() == name)
            return widget;
    }
    return nullptr;
}

// The first visible button under `root` whose text is `text`, or nullptr.
QAbstractButton *findButton(QWidget *root, const QString &text);

// Clicks a button of the visible dialog `objectName` by its text; false when either is missing.
bool answerDialog(const QString &objectName, const QString &buttonText);

// Every brief message shown in the window of `anyWidget` from now on.
class MessageLog : public QObject
{
    Q_OBJECT

public:
    explicit MessageLog(QWidget *anyWidget);

    QStringList texts() const { return _texts; }
    QString last() const { return _texts.isEmpty() ? QString() : _texts.last(); }
    void clear() { _texts.clear(); }

private:
    QStringList _texts;
};

} // namespace kinlark::testing
