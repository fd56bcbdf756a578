/*
 * Shows "Pedigree Options" as a child widget covering its window: a translucent dark fill with a
 * centred panel of entries. The constructor makes it a plain widget sized to the window and
 * installs an event filter on the window, so eventFilter keeps the cover matched to the window's
 * size. Each entry finishes the dialog with its Choice. A click outside the panel rejects, Tab
 * moves only within the panel, and showEvent raises the cover and focuses the top entry.
 */
#include "pages/animal_form/pedigree_options_dialog.h"

#include "toolkit/icons.h"
#include "toolkit/keyboard.h"
#include "toolkit/theme.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kinlark {

PedigreeOptionsDialog::PedigreeOptionsDialog(QWidget *window, bool hasPedigree) : QDialog(window)
{
    setObjectName(QStringLiteral("pedigreeOptions"));
    setWindowTitle(QStringLiteral("Pedigree Options"));
    // Qt::Widget makes it a child of `window` rather than a top-level window of its own.
    setWindowFlags(Qt::Widget);
    setAccessibleName(windowTitle());
    window->installEventFilter(this);
    // The cover fills the whole window, in the window's own coordinates.
    setGeometry(window->rect());

    auto *centring = new QVBoxLayout(this);
    _panel = new QFrame(this);
    _panel->setObjectName(QStringLiteral("pedigreeOptionsPanel"));
    _panel->setAutoFillBackground(true);
    _panel->setFrameShape(QFrame::StyledPanel);
    _panel->setMinimumWidth(280);
    // AlignCenter keeps the panel at its natural size in the middle; the rest of the cover is the
    // dimmed area.
    centring->addWidget(_panel, 0, Qt::AlignCenter);

    auto *entries = new QVBoxLayout(_panel);
    entries->setContentsMargins(16, 16, 16, 16);
    auto *title = new QLabel(windowTitle(), _panel);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    entries->addWidget(title);

    // With a pedigree there are two entries, Open Existing first; without one, only "Generate
    // Pedigree" appears.
    if (hasPedigree)
        addEntry(QStringLiteral("open_in_new"), QStringLiteral("Open Existing Pedigree"), QString(), OpenExisting);
    addEntry(QStringLiteral("refresh"),
             hasPedigree ? QStringLiteral("Generate New Pedigree") : QStringLiteral("Generate Pedigree"),
             hasPedigree ? QStringLiteral("This will replace the existing file") : QString(), Generate);
}

QPushButton *PedigreeOptionsDialog::addEntry(const QString &icon, const QString &text, const QString &secondLine,
                                             Choice choice)
{
    // This cast relies on the constructor having set a QVBoxLayout on _panel before any entry is
    // added.
    auto *entries = static_cast<QVBoxLayout *>(_panel->layout());
    auto *entry = new QPushButton(materialIcon(icon), text, _panel);
    entry->setFlat(true);
    // QDialog makes push buttons auto-default; turning that off keeps Enter from pressing an entry
    // that does not have focus.
    entry->setAutoDefault(false);
    entry->setStyleSheet(QStringLiteral("text-align: left; padding: 8px;"));
    // OpenExisting is Accepted + 1 = 2 and Generate is 3, so neither result can be mistaken for
    // Accepted or Rejected.
    connect(entry, &QPushButton::clicked, this, [this, choice] { done(choice); });
    entries->addWidget(entry);
    if (!secondLine.isEmpty()) {
        auto *hint = new QLabel(secondLine, _panel);
        hint->setObjectName(QStringLiteral("secondLine"));
        hint->setIndent(40);
        QPalette palette = hint->palette();
        palette.setColor(QPalette::WindowText, currentTheme().onSurfaceVariant);
        hint->setPalette(palette);
        // The hint is also given to the entry as its accessible description, so it is read out
        // together with the entry.
        entry->setAccessibleDescription(secondLine);
        entries->addWidget(hint);
    }
    return entry;
}

bool PedigreeOptionsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the covered window matter here, and the event is passed on rather than
    // consumed.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QDialog::eventFilter(watched, event);
}

// Tab stays on the panel: the form under the dimmed window is out of reach while it is open.
bool PedigreeOptionsDialog::focusNextPrevChild(bool next)
{
    return moveFocusWithin(_panel, next);
}

void PedigreeOptionsDialog::mousePressEvent(QMouseEvent *event)
{
    // The panel is a child of the cover, so its geometry and the click position share coordinates.
    // A click in the dimmed area rejects, while a click inside the panel goes to QDialog as usual.
    if (!_panel->geometry().contains(event->position().toPoint()))
        reject();
    else
        QDialog::mousePressEvent(event);
}

void PedigreeOptionsDialog::paintEvent(QPaintEvent *)
{
    // Only the translucent dimming is painted here; the panel paints its own background because
    // autoFillBackground is set.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 0x52));
}

void PedigreeOptionsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Raising puts the cover above sibling widgets created after it. The first push button found
    // is the top entry, because the title is a label and the entries are created top to bottom.
    raise();
    if (QWidget *first = _panel->findChild<QPushButton *>())
        first->setFocus();
}

} // namespace kinlark
