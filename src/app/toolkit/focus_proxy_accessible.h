#pragma once

#include <QAccessibleWidget>

namespace kinlark {

// The accessible face of a container that hands its keyboard focus on to an input inside it
// (LabeledInput, DateField: their focus proxy). Qt reports such a container as focused whenever
// its input is, and as its own focus child, so a screen reader would find a filler, not "Name *",
// as the focused object. This one leaves the focus to the input: it is never focused itself, and
// its focus child is the input's.
class FocusProxyAccessible : public QAccessibleWidget
{
public:
    explicit FocusProxyAccessible(QWidget *widget);

    QAccessible::State state() const override;
    QAccessibleInterface *focusChild() const override;

    // Makes every LabeledInput and DateField answer screen readers through this interface (once
    // per process; called by their constructors).
    static void install();
};

} // namespace kinlark
