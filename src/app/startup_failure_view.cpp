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
    _message->setMaximumWidth(560);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addStretch();
    layout->addWidget(_message, 0, Qt::AlignHCenter);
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
