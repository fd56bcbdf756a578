#pragma once

class QWidget;

namespace kinlark {

// Scrolls the scroll area around `widget` until `widget` is in view (its top first when it is
// taller than the view), also when the layouts place it only later: the request holds until the
// widget is hidden or the user scrolls.
void scrollIntoView(QWidget *widget);

} // namespace kinlark
