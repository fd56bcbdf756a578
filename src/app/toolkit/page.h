#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QShortcut;
class QToolButton;
class QVBoxLayout;

namespace kinlark {

// A screen with its own title bar: an optional back arrow, the title, and action buttons at the
// right end. Content goes into bodyLayout().
class Page : public QWidget
{
    Q_OBJECT

public:
    explicit Page(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;

    // An icon-only button at the right end of the title bar; its tooltip is its accessible name.
    QToolButton *addTitleAction(const QIcon &icon, const QString &tooltip);
    void removeTitleAction(QToolButton *action);

    void setBackButtonVisible(bool visible);
    bool isBackButtonVisible() const;
    void setTitleBarVisible(bool visible);

    QVBoxLayout *bodyLayout() const { return _body; }

protected:
    // The first time the page is shown the focus goes to the first input of its body; a body that
    // shows a busy state first (a stack whose page changes) gets it once its inputs are shown.
    void showEvent(QShowEvent *event) override;

signals:
    // The back arrow was clicked, or Escape was pressed while a Navigator shows the page.
    void backRequested();

private:
    friend class Navigator;
    void setShownByNavigator(bool shown);

    QWidget *_titleBar;
    QHBoxLayout *_titleLayout;
    QToolButton *_backButton;
    QLabel *_titleLabel;
    QVBoxLayout *_body;
    QShortcut *_escape;
    void focusFirstInput();

    bool _shownBefore = false;
    bool _focusPending = false;
};

} // namespace kinlark
