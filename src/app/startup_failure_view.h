#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace kinlark {

// What the window shows when the database cannot be opened at start-up, or when damage is found
// in it while running: one message naming the file, the cause and where the snapshots are.
// Nothing else can be done from here, so it offers nothing else.
class StartupFailureView : public QWidget
{
    Q_OBJECT

public:
    explicit StartupFailureView(const QString &message, QWidget *parent = nullptr);

    QString message() const;

    // Kinlark could not open its database "<databasePath>": <cause>, then where the snapshots are
    // (both full paths); only the cause when the path is not known (empty).
    static QString messageFor(const QString &databasePath, const QString &cause);
    // Kinlark found damage in its database "<databasePath>": <cause>, then where the snapshots are.
    static QString damageMessageFor(const QString &databasePath, const QString &cause);

private:
    QLabel *_message;
};

} // namespace kinlark
