#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QTimer;
class QWidget;

namespace kinlark {

// Shows `text` at the bottom of `screen`'s window for `durationMs`. The message belongs to the window
// (its RootView), so it stays when `screen` closes right after asking. Does nothing without a screen.
void showBriefMessage(QWidget *screen, const QString &text, int durationMs = 4000);

// The brief messages of one window: one at a time, a newer one replaces the one shown.
class BriefMessageHost : public QObject
{
    Q_OBJECT

public:
    // Shows its messages over the bottom of `hostWidget`, which also owns it.
    explicit BriefMessageHost(QWidget *hostWidget);

    // The host of the RootView holding `widget`, else of its window (made on first use).
    static BriefMessageHost *of(QWidget *widget);

    void showMessage(const QString &text, int durationMs);
    // The message on screen, empty when none is shown.
    QString currentText() const;

signals:
    void messageShown(const QString &text, int durationMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class RootView; // re-places the message when the page on top changes
    void placeLabel();

    QWidget *_hostWidget;
    QLabel *_label;
    QTimer *_timer;
};

} // namespace kinlark
