#pragma once

#include "support/test_environment.h"

#include <QFile>

namespace kinlark::testing {

// Makes every statement that fires `event` (for example "BEFORE DELETE ON Breeds") fail with the
// message "injected", as a full disk or a constraint would.
inline void injectFailure(TestEnvironment &env, const QString &event)
{
    env.exec(QStringLiteral("CREATE TRIGGER injected_failure ") + event
             + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'injected'); END"));
}

// The database file as it is on disk now: equal bytes before and after an action mean the action
// left nothing behind.
inline QByteArray databaseFileBytes(const TestEnvironment &env)
{
    QFile file(env.databasePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace kinlark::testing
