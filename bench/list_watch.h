#pragma once

#include "images/thumbnail_cache.h"
#include "pages/animals/animal_row_delegate.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QListView>
#include <QTimer>

#include <functional>

// Watches the start-up for the Animals list: calls `ready` once the list has been painted with
// rows and, with `pictures`, with the pictures of every row it shows (the photos' thumbnails have
// arrived and been painted). Ends the process with exit code 2 if that never happens within
// `timeoutMs`.
class ListWatch : public QObject
{
public:
    explicit ListWatch(std::function<void(QListView *)> ready, bool pictures = true, int timeoutMs = 60000)
        : _ready(std::move(ready)), _pictures(pictures)
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(timeoutMs, [] { std::_Exit(2); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (_done || event->type() != QEvent::Paint)
            return false;
        auto *list = qobject_cast<QListView *>(watched->parent());
        if (!list || list->viewport() != watched || list->objectName() != QLatin1String("animalList") || !list->model()
            || list->model()->rowCount() == 0)
            return false;
        // This paint asks for the pictures the rows show; the paint after the last has arrived
        // shows them all. Either way the end comes once the paint is done.
        QTimer::singleShot(0, this, [this, list] {
            if (_done || (_pictures && thumbnails(list)->isMaking()))
                return;
            _done = true;
            _ready(list);
        });
        return false;
    }

private:
    static kinlark::ThumbnailCache *thumbnails(QListView *list)
    {
        return static_cast<kinlark::AnimalRowDelegate *>(list->itemDelegate())->thumbnails();
    }

    std::function<void(QListView *)> _ready;
    bool _pictures;
    bool _done = false;
};
