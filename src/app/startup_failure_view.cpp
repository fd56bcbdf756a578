#include "startup_failure_view.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kinlark {

StartupFailureView::StartupFailureView(const QString &message, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("startupFailure"));
    _message = new QLabel(message, this);
    _message->setObjectName(QStringLiteral("startupFailureMessage"));
    _message->setWordWrap(true);
    _message->setAlignment(Qt::AlignCenter);
    _message->setTextFormat(Qt::PlainText);
    _message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 32, 48, 32);
    layout->addStretch();
    // Full width: a wrapped label given an alignment here is sized too narrow and cut off.
    layout->addWidget(_message);
    layout->addStretch();
}

QString StartupFailureView::message() const
{
    return _message->text();
}

QString StartupFailureView::messageFor(const QString &databasePath, const QString &cause)
{
    return QStringLiteral("Kinlark could not open its database \"%1\": %2").arg(databasePath, cause);
}

} // namespace kinlark
