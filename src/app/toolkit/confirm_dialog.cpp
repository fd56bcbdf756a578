#include "toolkit/confirm_dialog.h"

#include "toolkit/dialogs.h"
#include "toolkit/theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kinlark {
namespace {

// Wide enough that a four-line message does not wrap into a narrow column.
constexpr int messageWidth = 440;

// `confirmText` empty: "Delete" in red.
QDialog *createConfirmDialog(QWidget *parent, const QString &title, const QString &message, const QString &confirmText)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("confirmDialog"));
    dialog->setWindowTitle(title);

    // Titles and messages carry names users typed: shown as they are, never as markup.
    auto *heading = new QLabel(title, dialog);
    heading->setObjectName(QStringLiteral("confirmTitle"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);
    auto *text = new QLabel(message, dialog);
    text->setObjectName(QStringLiteral("confirmMessage"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setMinimumWidth(messageWidth);
    // The message wraps within that width: a long name never widens the dialog beyond the window.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // A plain row instead of QDialogButtonBox: the order "Cancel" then "Delete" is fixed on every platform.
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *remove = new QPushButton(confirmText.isEmpty() ? QStringLiteral("Delete") : confirmText, dialog);
    remove->setObjectName(confirmText.isEmpty() ? QStringLiteral("deleteButton") : QStringLiteral("confirmButton"));
    remove->setAutoDefault(false);
    cancel->setFlat(true);
    remove->setFlat(true);
    if (confirmText.isEmpty())
        remove->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().error.name()));
    cancel->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(remove, &QPushButton::clicked, dialog, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(heading);
    layout->addWidget(text);
    layout->addLayout(buttons);
    cancel->setFocus();
    return dialog;
}

} // namespace

QCoro::Task<bool> showConfirmDialog(QWidget *parent, QString title, QString message)
{
    return showConfirmDialog(parent, std::move(title), std::move(message), QString());
}

QCoro::Task<bool> showConfirmDialog(QWidget *parent, QString title, QString message, QString confirmText)
{
    QPointer<QDialog> dialog = createConfirmDialog(parent, title, message, confirmText);
    auto answering = execAsync(dialog);
    const int answer = co_await answering;
    if (dialog)
        dialog->deleteLater();
    co_return answer == QDialog::Accepted;
}

} // namespace kinlark
