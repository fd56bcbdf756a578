/*
 * Builds the application style sheet by plain text substitution. A template written with @role
 * placeholders has each placeholder replaced in list order by a scheme colour. That colour is
 * either an opaque #rrggbb name or an rgba() state-layer colour derived from a content colour and
 * a fixed opacity. Because replacement matches any substring, a placeholder that is a prefix of
 * another must come after it in the list. Otherwise "@primary" would turn "@primaryContainer" into
 * a colour name followed by "Container", which the sheet cannot parse.
 */
#include "toolkit/theme.h"

#include <QList>
#include <QPair>
#include <QString>

namespace kinlark {
namespace {

// Placeholders (@role) are replaced by the scheme's colours. Longer names come first so that
// "@primaryContainer" is not mistaken for "@primary".
const char *const styleSheetTemplate = R"css(
QDialog { background: @surfaceContainerHigh; }
QToolTip { color: @onInverseSurface; background: @inverseSurface; border: none; padding: 4px 8px; }

QPushButton {
    color: @primary; background: transparent; border: 1px solid @outline; border-radius: 18px;
    padding: 8px 20px; min-height: 20px;
}
QPushButton:hover { background: @hoverPrimary; }
QPushButton:pressed { background: @pressedPrimary; }
QPushButton:focus { border: 2px solid @primary; padding: 7px 19px; }
QPushButton:disabled { color: @disabledText; border-color: @disabledOutline; }
QPushButton:flat { border: none; padding: 8px 12px; }
QPushButton:flat:focus { border: 2px solid @primary; padding: 6px 10px; }
QPushButton[filled="true"] { color: @onPrimary; background: @primary; border: none; }
QPushButton[filled="true"]:hover { background: @hoverOnPrimary; }
QPushButton[filled="true"]:focus { border: 2px solid @onPrimaryContainer; padding: 6px 18px; }
QPushButton[filled="true"]:disabled { color: @disabledText; background: @disabledFill; }
/* A form's main actions are 48 px high: content, padding and border add up to it. */
QPushButton[large="true"] { min-height: 30px; }
QPushButton[large="true"][filled="true"] { min-height: 32px; }

QWidget#pageTitleBar { background: @surface; }
QLabel#pageTitle { color: @onSurface; font-size: 20px; }
QWidget#pageTitleBar QToolButton, QToolButton#fieldButton {
    border: none; border-radius: 20px; padding: 8px; background: transparent;
}
QWidget#pageTitleBar QToolButton:hover, QToolButton#fieldButton:hover { background: @hoverOnSurface; }
QWidget#pageTitleBar QToolButton:pressed, QToolButton#fieldButton:pressed { background: @pressedOnSurface; }
QWidget#pageTitleBar QToolButton:focus, QToolButton#fieldButton:focus { border: 2px solid @primary; padding: 6px; }

QWidget#homeScreenArea { background-color: @primaryContainer; }

QWidget#navigationBar { background: @surfaceContainer; }
QWidget#navigationBar QToolButton {
    color: @onSurfaceVariant; background: transparent; border: none; border-radius: 16px;
    padding: 6px 20px; font-size: 12px;
}
QWidget#navigationBar QToolButton:hover { background: @hoverOnSurface; }
QWidget#navigationBar QToolButton:checked { color: @onPrimaryContainer; background: @primaryContainer; font-weight: bold; }
QWidget#navigationBar QToolButton:focus { border: 2px solid @primary; padding: 4px 18px; }

kinlark--FloatingActionButton {
    background: @primaryContainer; border: none; border-radius: 16px;
}
kinlark--FloatingActionButton:hover { background: @hoverPrimaryContainer; }
kinlark--FloatingActionButton:pressed { background: @pressedPrimaryContainer; }
kinlark--FloatingActionButton:focus { border: 2px solid @primary; }

QLabel#briefMessage {
    color: @onInverseSurface; background: @inverseSurface; border-radius: 4px; padding: 14px 16px;
}

QFrame#fieldFrame {
    background: @surfaceContainerLowest; border: 1px solid @outline; border-radius: 4px;
}
QFrame#fieldFrame:hover { border-color: @onSurface; }
QFrame#fieldFrame[focused="true"] { border: 2px solid @primary; }
QFrame#fieldFrame[error="true"] { border: 2px solid @error; }
QFrame#fieldFrame QLineEdit, QFrame#fieldFrame QPlainTextEdit, QFrame#fieldFrame QTextEdit {
    border: none; background: transparent; padding: 6px 2px;
}
QFrame#fieldFrame QComboBox { border: none; background: transparent; padding: 6px 2px; color: @onSurface; }
QFrame#fieldFrame QComboBox::drop-down { border: none; width: 28px; }
QFrame#fieldFrame QComboBox::down-arrow { image: url(:/icons/arrow_drop_down.svg); width: 24px; height: 24px; }
QFrame#fieldFrame QComboBox:disabled { color: @disabledText; }

QCalendarWidget QWidget#qt_calendar_navigationbar { background: @surface; }
QCalendarWidget QToolButton { color: @onSurface; background: transparent; border: none; border-radius: 16px; padding: 4px 8px; font-weight: bold; }
QCalendarWidget QToolButton::menu-indicator { image: none; width: 0; }
QCalendarWidget QToolButton:hover { background: @hoverOnSurface; }
QCalendarWidget QAbstractItemView { selection-background-color: @primary; selection-color: @onPrimary; }

QLabel#fieldLabel { color: @onSurfaceVariant; }
QLabel#fieldError { color: @error; }
QLabel[messageLine="true"] { color: @error; }
)css";

QString rgba(QColor color, float alpha)
{
    // The alpha is written as an integer from 0 to 255 rather than as a fraction.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(int(alpha * 255));
}

} // namespace

// The hover colour on a filled button is primary lightened by 15 % and opaque, unlike the other
// hover colours, which are translucent layers of content colour.
QString themeStyleSheet(const ThemeColors &c)
{
    // Material state layers: the content colour over the container at 8 % (hover) and 12 % (pressed).
    const QList<QPair<QString, QString>> roles = {
        {QStringLiteral("@hoverPrimaryContainer"), rgba(c.onPrimaryContainer, 0.08f)},
        {QStringLiteral("@pressedPrimaryContainer"), rgba(c.onPrimaryContainer, 0.12f)},
        {QStringLiteral("@hoverOnPrimary"), c.primary.lighter(115).name()},
        {QStringLiteral("@hoverPrimary"), rgba(c.primary, 0.08f)},
        {QStringLiteral("@pressedPrimary"), rgba(c.primary, 0.12f)},
        {QStringLiteral("@hoverOnSurface"), rgba(c.onSurface, 0.08f)},
        {QStringLiteral("@pressedOnSurface"), rgba(c.onSurface, 0.12f)},
        {QStringLiteral("@disabledText"), rgba(c.onSurface, 0.38f)},
        {QStringLiteral("@disabledOutline"), rgba(c.onSurface, 0.12f)},
        {QStringLiteral("@disabledFill"), rgba(c.onSurface, 0.12f)},
        {QStringLiteral("@onPrimaryContainer"), c.onPrimaryContainer.name()},
        {QStringLiteral("@primaryContainer"), c.primaryContainer.name()},
        {QStringLiteral("@onPrimary"), c.onPrimary.name()},
        {QStringLiteral("@primary"), c.primary.name()},
        {QStringLiteral("@onInverseSurface"), c.onInverseSurface.name()},
        {QStringLiteral("@inverseSurface"), c.inverseSurface.name()},
        {QStringLiteral("@surfaceContainerLowest"), c.surfaceContainerLowest.name()},
        {QStringLiteral("@surfaceContainerHigh"), c.surfaceContainerHigh.name()},
        {QStringLiteral("@surfaceContainer"), c.surfaceContainer.name()},
        {QStringLiteral("@onSurfaceVariant"), c.onSurfaceVariant.name()},
        {QStringLiteral("@onSurface"), c.onSurface.name()},
        {QStringLiteral("@surface"), c.surface.name()},
        {QStringLiteral("@outline"), c.outline.name()},
        {QStringLiteral("@error"), c.error.name()},
    };
    // fromLatin1 is enough because the template holds only ASCII characters.
    QString sheet = QString::fromLatin1(styleSheetTemplate);
    // Each pass replaces every occurrence in the whole sheet, case-sensitively. The list keeps
    // longer names first, as with @onSurfaceVariant before @onSurface and @surfaceContainerLowest
    // before @surfaceContainer and @surface. A placeholder that appears in no pair stays in the
    // sheet as literal text.
    for (const auto &[placeholder, value] : roles)
        sheet.replace(placeholder, value);
    return sheet;
}

} // namespace kinlark
