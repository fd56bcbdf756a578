/*
 * Shows short-lived messages over the bottom of a window. showBriefMessage finds the window's host
 * through of(), which prefers a RootView's host and otherwise reuses or creates one on the window
 * itself. showMessage sets the host's single label, places it, starts a single-shot timer that
 * hides it, and announces it to screen readers. A newer message therefore replaces the text and
 * restarts the countdown. The host also watches its widget's resizes to re-place a visible label
 * above any visible NavigationBar.
 */
#include "toolkit/brief_message.h"

#include "toolkit/navigation_bar.h"
#include "toolkit/root_view.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace kinlark {
namespace {

constexpr int margin = 16;
constexpr int maximumWidth = 600;

} // namespace

void showBriefMessage(QWidget *screen, const QString &text, int durationMs)
{
    if (!screen)
        return;
    BriefMessageHost::of(screen)->showMessage(text, durationMs);
}

BriefMessageHost::BriefMessageHost(QWidget *hostWidget)
    : QObject(hostWidget), _hostWidget(hostWidget), _label(new QLabel(hostWidget)), _timer(new QTimer(this))
{
    _label->setObjectName(QStringLiteral("briefMessage"));
    _label->setTextFormat(Qt::PlainText);
    _label->setWordWrap(true);
    _label->setAttribute(Qt::WA_TransparentForMouseEvents);
    _label->setAccessibleName(QStringLiteral("Message"));
    _label->hide();
    _timer->setSingleShot(true);
    _timer->setTimerType(Qt::PreciseTimer); // never gone before its time
    connect(_timer, &QTimer::timeout, _label, &QWidget::hide);
    hostWidget->installEventFilter(this);
}

BriefMessageHost *BriefMessageHost::of(QWidget *widget)
{
    // The nearest RootView among the ancestors wins.
    for (QWidget *ancestor = widget; ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *root = qobject_cast<RootView *>(ancestor))
            return root->briefMessageHost();
    }
    // `widget` must not be null here; showBriefMessage checks for that. Next comes any RootView
    // inside the window, then a host made earlier for the window itself, so repeated calls reuse
    // one host.
    QWidget *window = widget->window();
    if (auto *root = window->findChild<RootView *>())
        return root->briefMessageHost();
    if (auto *host = window->findChild<BriefMessageHost *>(QString(), Qt::FindDirectChildrenOnly))
        return host;
    return new BriefMessageHost(window);
}

void BriefMessageHost::showMessage(const QString &text, int durationMs)
{
    _label->setText(text);
    _label->setAccessibleName(text);
    placeLabel();
    _label->show();
    // Raised so it draws over siblings added after it.
    _label->raise();
    _timer->start(durationMs);
    // Screen readers announce an alert as it appears, wherever the focus is.
    QAccessibleEvent alert(_label, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    emit messageShown(text, durationMs);
}

QString BriefMessageHost::currentText() const
{
    // Visibility is judged relative to the host, so a label shown in a window not yet on screen
    // still counts.
    return _label->isVisibleTo(_hostWidget) ? _label->text() : QString();
}

bool BriefMessageHost::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden label is not placed here; showMessage places it before showing it.
    if (watched == _hostWidget && event->type() == QEvent::Resize && !_label->isHidden())
        placeLabel();
    return QObject::eventFilter(watched, event);
}

// Centred at the bottom of the host, above a navigation bar that is on screen.
void BriefMessageHost::placeLabel()
{
    int bottom = _hostWidget->height();
    // The bottom becomes the highest top edge of any visible bar. Example: a host 800 high with a
    // bar at y 744 and a label 40 high puts the label at y 744 − 16 − 40 = 688.
    for (const NavigationBar *bar : _hostWidget->findChildren<NavigationBar *>()) {
        if (bar->isVisible())
            bottom = std::min(bottom, bar->mapTo(_hostWidget, QPoint(0, 0)).y());
    }
    // Example: a host 500 wide gives min(600, 468) = 468 at x 16; a host 1000 wide gives 600 at x
    // 200.
    const int width = std::min(maximumWidth, _hostWidget->width() - 2 * margin);
    const int height = _label->heightForWidth(width);
    _label->setGeometry((_hostWidget->width() - width) / 2, bottom - margin - height, width, height);
}

} // namespace kinlark
