#pragma once

#include "async/finish_once.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <optional>

class QStackedWidget;
class QWidget;

namespace kinlark {

class Page;

// The stack of pages of a RootView: the home screen at the bottom, pushed pages over it, only
// the top one shown.
class Navigator : public QObject
{
    Q_OBJECT

public:
    // `stack` already holds the home screen (or will, at index 0).
    Navigator(QStackedWidget *stack, QObject *parent);
    ~Navigator() override;

    // The navigator of the RootView that holds `anyWidgetInWindow` (or of its window, or the current
    // RootView); nullptr when there is none.
    static Navigator *of(QWidget *anyWidgetInWindow);

    // Shows `page` over everything else and takes ownership of it; shows its back button, which (like
    // Escape) pops it without result. The page is on screen when push() returns to its caller, so it
    // may be started without awaiting. Completes when the page is popped, with pop()'s result, or
    // when it is destroyed first, with nullopt.
    QCoro::Task<std::optional<QVariant>> push(Page *page);

    // Closes `page` (the top one or any pushed one), completes its push() with `result` and deletes
    // the page later. Does nothing for a page that is not pushed.
    void pop(Page *page, std::optional<QVariant> result = std::nullopt);

    // The pushed pages, bottom first (without the home screen).
    QList<Page *> pages() const;

private:
    struct Entry
    {
        FinishOnce<std::optional<QVariant>> result;
        QPointer<QWidget> focusBefore;
    };
    void forget(Page *page);
    void showTop(QWidget *leaving = nullptr);

    QStackedWidget *_stack;
    QHash<Page *, Entry> _entries;
};

} // namespace kinlark
