/*
 * Builds a popup with two entries, each a tool button that ends the dialog with its Choice as the
 * result code. The constructor lays out the heading and the entries and styles them from the
 * current theme. event keeps Escape away from the shortcuts of the form underneath, and showEvent
 * centres the popup over its owner's window every time it appears. Callers read Gallery, Files or
 * Rejected from the result.
 */
#include "pages/animal_form/image_source_dialog.h"

#include "toolkit/icons.h"
#include "toolkit/theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kinlark {

ImageSourceDialog::ImageSourceDialog(QWidget *parent) : QDialog(parent)
{
    const QString title = QStringLiteral("Choose Image Source");
    setObjectName(QStringLiteral("imageSourceDialog"));
    // A popup closes by itself on a click outside it.
    setWindowFlags(Qt::Popup);
    setWindowTitle(title);
    setAccessibleName(title);

    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("imageSourceTitle"));
    QFont headingFont = heading->font();
    // The heading is 1.4 times the inherited font size.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(4);
    layout->addWidget(heading);
    layout->addSpacing(12);
    layout->addWidget(addEntry(QStringLiteral("photo_library"), QStringLiteral("Choose from Gallery"), Gallery));
    layout->addWidget(addEntry(QStringLiteral("folder_open"), QStringLiteral("Browse Files"), Files));

    setMinimumWidth(280);
    setAttribute(Qt::WA_StyledBackground);
    const ThemeColors &colors = currentTheme();
    // The colours are copied into the style sheet at construction, so the dialog keeps the theme
    // that was current then. A focused button swaps 8 px of padding for 6 px of padding plus a 2
    // px border, so its size does not change.
    setStyleSheet(QStringLiteral("QDialog#imageSourceDialog { background: %1; border: 1px solid %2; }"
                                 "QToolButton { color: %3; border: none; border-radius: 4px; padding: 8px; }"
                                 "QToolButton:hover { background: %4; }"
                                 "QToolButton:focus { border: 2px solid %5; padding: 6px; }")
                      .arg(colors.surfaceContainerHigh.name(), colors.outlineVariant.name(), colors.onSurface.name(),
                           colors.surfaceContainerHighest.name(), colors.primary.name()));
}

QToolButton *ImageSourceDialog::addEntry(const QString &iconName, const QString &text, Choice choice)
{
    auto *entry = new QToolButton;
    entry->setObjectName(choice == Gallery ? QStringLiteral("galleryEntry") : QStringLiteral("filesEntry"));
    entry->setText(text);
    entry->setIcon(materialIcon(iconName));
    entry->setIconSize(QSize(24, 24));
    entry->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    entry->setAutoRaise(true);
    entry->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    entry->setMinimumHeight(48);
    entry->setFocusPolicy(Qt::StrongFocus);
    // done() returns 2 for Gallery or 3 for Files, neither of which equals Accepted (1) or
    // Rejected (0).
    connect(entry, &QToolButton::clicked, this, [this, choice] { done(choice); });
    return entry;
}

bool ImageSourceDialog::event(QEvent *event)
{
    // Shortcuts of the form under a popup still see its keys: keep Escape for closing the popup,
    // or it would close the form as well.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // An accepted ShortcutOverride is delivered to the dialog as an ordinary key press, where
        // QDialog's own Escape handling rejects it.
        event->accept();
        return true;
    }
    return QDialog::event(event);
}

void ImageSourceDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A popup is placed by its owner: centre it over the window it belongs to.
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr) {
        // The size is settled before it is used for centring. For example, a 280×160 popup over a
        // window centred at (640, 400) moves to (500, 320).
        adjustSize();
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
}

} // namespace kinlark
