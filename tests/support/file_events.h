#pragma once

#include <QString>
#include <QStringList>

#include <sys/inotify.h>

#include <cstdint>

namespace kinlark::testing {

// Records what happens to a file or a folder from now on, by anyone (Linux inotify): shows that
// code never opened a picture, or never created a journal, without faking the file system.
// `mask` holds the events of interest: IN_OPEN, IN_MODIFY, IN_CREATE, ...
class FileEvents
{
public:
    FileEvents(const QString &path, std::uint32_t mask);
    ~FileEvents();
    FileEvents(const FileEvents &) = delete;
    FileEvents &operator=(const FileEvents &) = delete;

    // The events so far. The kernel queues an event as it happens, so everything a call that
    // has returned did is counted.
    int count();
    // For a folder: the names of the entries the events so far were about, in order.
    QStringList names();

private:
    void collect();

    int _descriptor = -1;
    QStringList _names;
};

} // namespace kinlark::testing
