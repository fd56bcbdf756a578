/*
 * Builds a column of a label, an outlined frame and an error label around a caller's input widget,
 * moves the input into the frame's row and makes it the focus proxy. The input's focus and the
 * error text are reflected as dynamic "focused" and "error" properties on the frame. The frame is
 * re-polished on each change so that the style sheet rules can react. The input's accessible name
 * and description follow the label and the error.
 */
#include "toolkit/labeled_input.h"

#include "toolkit/focus_proxy_accessible.h"
#include "toolkit/literal_text.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kinlark {
namespace {

// The field's outline is drawn by the frame around it, so the input itself goes frameless.
void removeOwnFrame(QWidget *input)
{
    // Text edits count as QAbstractScrollArea here; other inputs keep their own frame.
    if (auto *line = qobject_cast<QLineEdit *>(input))
        line->setFrame(false);
    else if (auto *combo = qobject_cast<QComboBox *>(input))
        combo->setFrame(false);
    else if (auto *area = qobject_cast<QAbstractScrollArea *>(input))
        area->setFrameShape(QFrame::NoFrame);
}

} // namespace

LabeledInput::LabeledInput(const QString &label, QWidget *input, QWidget *parent)
    : QWidget(parent),
      _input(input),
      _labelText(label),
      // The label has a buddy, so a single "&" would be taken as a shortcut mark and vanish.
      _label(new QLabel(withLiteralAmpersands(label), this)),
      _field(new QFrame(this)),
      _fieldLayout(new QHBoxLayout(_field)),
      _leadingIcon(new QLabel(_field)),
      _error(new QLabel(this))
{
    _label->setObjectName(QStringLiteral("fieldLabel"));
    _label->setTextFormat(Qt::PlainText);
    // A label typed by the user (a custom field's name) wraps within the field's width instead of
    // widening the form; a word longer than the width is cut at the field's edge.
    _label->setWordWrap(true);
    _label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _label->setBuddy(input);
    // Uses the raw label, not the doubled-ampersand text that the QLabel shows.
    input->setAccessibleName(label);
    // Watching the input's focus events drives the frame's "focused" state in eventFilter.
    input->installEventFilter(this);
    removeOwnFrame(input);

    _field->setObjectName(QStringLiteral("fieldFrame"));
    _field->setMinimumHeight(48); // the same height with or without icon buttons
    _fieldLayout->setContentsMargins(8, 2, 4, 2);
    _fieldLayout->setSpacing(4);
    _leadingIcon->hide();
    _fieldLayout->addWidget(_leadingIcon);
    // A stretch of 1 gives the input all the spare width in the row; trailing widgets added later
    // sit after it at their own size.
    _fieldLayout->addWidget(input, 1);

    _error->setObjectName(QStringLiteral("fieldError"));
    _error->setTextFormat(Qt::PlainText);
    _error->setWordWrap(true);
    _error->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(_label);
    layout->addWidget(_field);
    layout->addWidget(_error);
    // Focus given to this container passes on to the input, and FocusProxyAccessible makes screen
    // readers report the input too.
    setFocusProxy(input);
    FocusProxyAccessible::install();
}

QString LabeledInput::label() const
{
    return _labelText;
}

void LabeledInput::setHint(const QString &hint)
{
    // The casts are tried in this order; a spin box or any other input gets the hint as its
    // tooltip, replacing any tooltip it already had.
    if (auto *line = qobject_cast<QLineEdit *>(_input))
        line->setPlaceholderText(hint);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(_input))
        plain->setPlaceholderText(hint);
    else if (auto *text = qobject_cast<QTextEdit *>(_input))
        text->setPlaceholderText(hint);
    else if (auto *combo = qobject_cast<QComboBox *>(_input))
        combo->setPlaceholderText(hint);
    else
        _input->setToolTip(hint);
}

void LabeledInput::setLeadingIcon(const QIcon &icon)
{
    // A null icon hides the label, so the input then starts at the left edge of the row.
    _leadingIcon->setPixmap(icon.pixmap(QSize(24, 24), devicePixelRatioF()));
    _leadingIcon->setVisible(!icon.isNull());
}

QToolButton *LabeledInput::addTrailingButton(const QIcon &icon, const QString &tooltip)
{
    auto *button = new QToolButton(_field);
    button->setObjectName(QStringLiteral("fieldButton"));
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    _fieldLayout->addWidget(button);
    return button;
}

QLabel *LabeledInput::addTrailingIcon(const QIcon &icon)
{
    auto *decoration = new QLabel(_field);
    decoration->setObjectName(QStringLiteral("fieldIcon"));
    decoration->setPixmap(icon.pixmap(QSize(24, 24), devicePixelRatioF()));
    decoration->setContentsMargins(8, 0, 8, 0);
    // The empty accessible name leaves screen readers nothing to announce for this decoration.
    decoration->setAccessibleName(QString());
    decoration->setFocusPolicy(Qt::NoFocus);
    _fieldLayout->addWidget(decoration);
    return decoration;
}

void LabeledInput::setErrorText(const QString &text)
{
    _error->setText(text);
    _error->setVisible(!text.isEmpty());
    // The description is set together with the message, so an empty text also clears it.
    _input->setAccessibleDescription(text);
    setFieldState("error", !text.isEmpty());
}

QString LabeledInput::errorText() const
{
    return _error->text();
}

bool LabeledInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _input && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        setFieldState("focused", event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

// Re-polishes the frame so the style sheet's [focused="true"] / [error="true"] rules apply.
void LabeledInput::setFieldState(const char *state, bool on)
{
    // Returns early when nothing changes, so setting the same state twice costs no re-polish.
    if (_field->property(state).toBool() == on)
        return;
    _field->setProperty(state, on);
    // Unpolish, then polish: the style sheet does not re-evaluate property selectors by itself
    // when a dynamic property changes.
    _field->style()->unpolish(_field);
    _field->style()->polish(_field);
    _field->update();
}

} // namespace kinlark
