#pragma once

#include "breeding/breeding_figures.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kinlark {

// One coefficient of inbreeding as the breeding screens show it: the caption ("Inbreeding (COI)")
// with the percentage and, beside it, the depth behind it; or "not computable" with the reason;
// then the common ancestors with their contributions, at most ten, and "and N more". Each figure is
// a label whose accessible name holds its text.
class InbreedingView : public QWidget
{
    Q_OBJECT

public:
    explicit InbreedingView(const QString &caption, QWidget *parent = nullptr);

    // While the figures are being computed.
    void showPending();
    void showFigures(const InbreedingFigures &figures);
    // Nothing to show (no pair chosen yet): the caption with a dash.
    void showNothing();
    // The figures could not be computed (the register could not be read): "not available" and why.
    void showUnavailable(const QString &reason);

    QLabel *valueLabel() const { return _value; }
    QLabel *depthLabel() const { return _depth; }
    // The common ancestors' lines, largest first, then "and N more" when there are more.
    QStringList ancestorLines() const;

private:
    void setValue(const QString &text);
    void setDepth(const QString &text);
    void clearAncestors();

    QString _caption;
    QLabel *_value;
    QLabel *_depth;
    QLabel *_ancestorsHeading;
    QVBoxLayout *_ancestors;
};

} // namespace kinlark
