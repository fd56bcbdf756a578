/*
 * Creates a QLabel in plain-text format with word wrap, under the given parent.
 */
#include "toolkit/plain_label.h"

namespace kinlark {

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace kinlark
