#pragma once

#include <QString>

class QLabel;
class QPushButton;

namespace kinlark {

// A section heading of a form ("Animal Information", "Parents").
QLabel *formHeading(const QString &text);
// The form's main action: filled with the theme's primary colour (the theme styles "filled" buttons), large.
void styleFilledButton(QPushButton *button);
// A secondary action: outlined, same size as the filled one.
void styleOutlinedButton(QPushButton *button);

} // namespace kinlark
