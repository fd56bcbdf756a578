/*
 * Watches one path through a non-blocking inotify descriptor. count and names first drain whatever
 * the kernel has queued into _names, so events add up across calls and none is read twice.
 */
#include "support/file_events.h"

#include <QFile>

#include <unistd.h>

#include <stdexcept>

namespace kinlark::testing {

// IN_NONBLOCK makes collect's read return at once when nothing is queued instead of stalling the
// test.
FileEvents::FileEvents(const QString &path, std::uint32_t mask) : _descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (_descriptor < 0 || inotify_add_watch(_descriptor, QFile::encodeName(path).constData(), mask) < 0)
        throw std::runtime_error("cannot watch " + path.toStdString());
}

FileEvents::~FileEvents()
{
    if (_descriptor >= 0)
        ::close(_descriptor);
}

int FileEvents::count()
{
    collect();
    return int(_names.size());
}

QStringList FileEvents::names()
{
    collect();
    return _names;
}

void FileEvents::collect()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(_descriptor, buffer, sizeof buffer);
        // On an empty queue the non-blocking read fails instead of waiting, which ends the drain.
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // IN_IGNORED reports the watch going away, not something done to the file, so it is
            // not counted.
            if (!(event->mask & IN_IGNORED))
                _names.append(event->len ? QFile::decodeName(event->name) : QString());
            // Each record is the fixed header followed by len bytes of name, so the next one
            // starts right after.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace kinlark::testing
