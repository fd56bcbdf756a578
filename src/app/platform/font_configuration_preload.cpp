#include "platform/font_configuration_preload.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <fontconfig/fontconfig.h>

#include <thread>
#endif

namespace kinlark {

#ifdef Q_OS_LINUX

namespace {

struct Preload
{
    std::thread thread;
    ~Preload()
    {
        if (thread.joinable())
            thread.join();
    }
};

Preload &preload()
{
    static Preload instance;
    return instance;
}

} // namespace

void startPreloadingFontConfiguration()
{
    if (!preload().thread.joinable())
        preload().thread = std::thread([] { FcInit(); });
}

void waitForFontConfiguration()
{
    if (preload().thread.joinable())
        preload().thread.join();
}

#else

void startPreloadingFontConfiguration() {}
void waitForFontConfiguration() {}

#endif

} // namespace kinlark
