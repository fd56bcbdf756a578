#pragma once

#include <QLabel>
#include <QStringList>

namespace kinlark {

// Advice shown beside an input in the toolkit's message colour (a warning that blocks nothing):
// plain text, one message per line, wrapped, hidden while there is none. Its accessible name is
// its text, and a change is announced to screen readers as an alert.
class MessageLine : public QLabel
{
    Q_OBJECT

public:
    explicit MessageLine(QWidget *parent = nullptr);

    void setMessages(const QStringList &messages);
    QStringList messages() const { return _messages; }

private:
    QStringList _messages;
};

} // namespace kinlark
