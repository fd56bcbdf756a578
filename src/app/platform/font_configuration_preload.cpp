/*
 * Runs fontconfig's initialisation once on a pool with a single thread and lets a caller block
 * until it is done; on systems other than Linux both functions do nothing.
 */
#include "platform/font_configuration_preload.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include "async/background.h"

#include <fontconfig/fontconfig.h>
#endif

namespace kinlark {

#ifdef Q_OS_LINUX

namespace {

struct Preload
{
    // This single thread is used only for the font configuration load.
    BackgroundPool thread{1};
    bool started = false;
    QFuture<void> loading;
};

Preload &preload()
{
    static Preload instance;
    return instance;
}

} // namespace

void startPreloadingFontConfiguration()
{
    // A second call is ignored, so FcInit is started from here at most once.
    if (preload().started)
        return;
    preload().started = true;
    preload().loading = preload().thread.run([] { FcInit(); });
}

void waitForFontConfiguration()
{
    // If preloading was never started, the future is default-constructed, and waiting on it
    // returns at once.
    preload().loading.waitForFinished();
}

#else

void startPreloadingFontConfiguration() {}
void waitForFontConfiguration() {}

#endif

} // namespace kinlark
