#pragma once

#include <QList>

class QWidget;

namespace kinlark {

// The first widget of `scope` in tab order that takes text or a choice from the keyboard (a line
// or text edit, a dropdown, a spin box), visible and enabled, outside `excluded`; nullptr when
// there is none.
QWidget *firstInput(QWidget *scope, const QWidget *excluded = nullptr);

// Moves the focus to the next (or previous) widget of `scope` in tab order, wrapping around at its
// ends, so that Tab never leaves `scope`. False when `scope` holds nothing that takes focus.
bool moveFocusWithin(QWidget *scope, bool forward);

// Escape pressed in one of `keySources` while `dismissable` is shown hides `dismissable` and goes
// no further: a page's own Escape (closing it) needs a second press.
void dismissOnEscape(QWidget *dismissable, const QList<QWidget *> &keySources);

} // namespace kinlark
