/*
 * Finds and drives widgets of a shown window from tests: dialogs by object name among the
 * top-level widgets, buttons by their visible text, and brief messages recorded as they appear.
 */
#include "support/screen_driver.h"

#include "toolkit/brief_message.h"

#include <QTest>

namespace kinlark::testing {

QDialog *visibleDialog(const QString &objectName)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->objectName() == objectName && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QAbstractButton *findButton(QWidget *root, const QString &text)
{
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

bool answerDialog(const QString &objectName, const QString &buttonText)
{
    QDialog *dialog = visibleDialog(objectName);
    // Only buttons inside that dialog count, so a button with the same text elsewhere is never
    // clicked.
    QAbstractButton *button = dialog ? findButton(dialog, buttonText) : nullptr;
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

MessageLog::MessageLog(QWidget *anyWidget)
{
    // Messages shown before construction are missed; later ones are kept in the order shown.
    connect(BriefMessageHost::of(anyWidget), &BriefMessageHost::messageShown, this,
            [this](const QString &text) { _texts.append(text); });
}

} // namespace kinlark::testing
