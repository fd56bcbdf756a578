#pragma once

#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace kinlark {

class BriefMessageHost;
class Navigator;

// The application's root view, installed in the main window: a stack whose bottom is the home
// screen, the Navigator that pushes pages over it, and the window's brief messages.
class RootView : public QWidget
{
    Q_OBJECT

public:
    explicit RootView(QWidget *parent = nullptr);
    ~RootView() override;

    // Replaces (and deletes) the previous home screen; takes ownership of `home`.
    void setHome(QWidget *home);
    // The parent to build a home screen under, hidden, before setHome installs it: with the
    // application's style sheet, moving a built screen to another parent restyles every widget
    // in it again.
    QWidget *homeParent() const;
    QWidget *home() const { return _home; }

    Navigator *navigator() const { return _navigator; }
    BriefMessageHost *briefMessageHost() const { return _briefMessages; }

    // The most recently created RootView that still exists; nullptr when there is none.
    static RootView *current();

private:
    QStackedWidget *_stack;
    QPointer<QWidget> _home;
    Navigator *_navigator;
    BriefMessageHost *_briefMessages;
};

} // namespace kinlark
