/*
 * Shows one inbreeding figure in three rows. First the caption with the value and depth labels
 * beside it, then an optional "Common ancestors" heading, then one line per ancestor. Each public
 * show method clears the ancestor lines and sets the value and depth text, so the last call
 * decides what is shown. The view starts in showNothing.
 */
#include "pages/parts/inbreeding_view.h"

#include "pages/parts/breeding_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kinlark {

namespace {

// Plain text, so a name holding markup is shown literally; the same text is the accessible name,
// and it can be selected with the mouse.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setAccessibleName(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

InbreedingView::InbreedingView(const QString &caption, QWidget *parent) : QWidget(parent), _caption(caption)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *figureRow = new QHBoxLayout;
    figureRow->setSpacing(8);
    auto *captionLabel = plainLabel(caption, this);
    // The caption and value never wrap, so they stay on one line; only the depth, which takes all
    // the spare width, wraps.
    captionLabel->setWordWrap(false);
    _value = plainLabel(QString(), this);
    _value->setObjectName(QStringLiteral("inbreedingValue"));
    _value->setWordWrap(false);
    QFont bold = _value->font();
    bold.setWeight(QFont::DemiBold);
    _value->setFont(bold);
    _depth = plainLabel(QString(), this);
    _depth->setObjectName(QStringLiteral("inbreedingDepth"));
    // Hidden, it still holds the rest of the row, so the value stays beside its caption.
    QSizePolicy depthPolicy = _depth->sizePolicy();
    depthPolicy.setRetainSizeWhenHidden(true);
    _depth->setSizePolicy(depthPolicy);
    figureRow->addWidget(captionLabel);
    figureRow->addWidget(_value);
    figureRow->addWidget(_depth, 1);
    column->addLayout(figureRow);

    _ancestorsHeading = plainLabel(QStringLiteral("Common ancestors"), this);
    _ancestorsHeading->hide();
    column->addWidget(_ancestorsHeading);
    _ancestors = new QVBoxLayout;
    _ancestors->setContentsMargins(12, 0, 0, 0);
    _ancestors->setSpacing(2);
    column->addLayout(_ancestors);
    // A fresh view shows the dash until the first figures arrive.
    showNothing();
}

void InbreedingView::setValue(const QString &text)
{
    _value->setText(text);
    // The caption goes into the accessible name, so the value is read out with what it measures.
    _value->setAccessibleName(_caption + QStringLiteral(": ") + text);
}

void InbreedingView::setDepth(const QString &text)
{
    _depth->setText(text);
    _depth->setAccessibleName(text);
    // An empty text hides the label, yet it keeps its room (retainSizeWhenHidden).
    _depth->setVisible(!text.isEmpty());
}

void InbreedingView::clearAncestors()
{
    // takeAt(0) returns null once the layout is empty; each line's widget and its layout item are
    // both deleted.
    while (QLayoutItem *item = _ancestors->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _ancestorsHeading->hide();
}

void InbreedingView::showPending()
{
    setValue(QStringLiteral("Computing\u2026"));
    setDepth(QString());
    clearAncestors();
}

void InbreedingView::showNothing()
{
    setValue(QStringLiteral("\u2013"));
    setDepth(QString());
    clearAncestors();
}

void InbreedingView::showUnavailable(const QString &reason)
{
    clearAncestors();
    setValue(QStringLiteral("not available"));
    setDepth(reason);
}

void InbreedingView::showFigures(const InbreedingFigures &figures)
{
    clearAncestors();
    // Without a coefficient the reason comes from the figures' notComputable text, and no
    // ancestors are listed.
    if (!figures.inbreeding) {
        setValue(QStringLiteral("not computable"));
        setDepth(figures.notComputable);
        return;
    }
    setValue(percentText(*figures.inbreeding));
    setDepth(depthText(figures.depth));
    // With no common ancestors the heading stays hidden after clearAncestors.
    if (figures.commonAncestors.empty())
        return;
    _ancestorsHeading->show();
    for (const CommonAncestor &ancestor : figures.commonAncestors) {
        auto *line = plainLabel(commonAncestorText(ancestor), this);
        line->setObjectName(QStringLiteral("commonAncestor"));
        _ancestors->addWidget(line);
    }
    // The "and N more" line is added only for a positive count.
    if (figures.moreCommonAncestors > 0) {
        auto *more = plainLabel(moreAncestorsText(figures.moreCommonAncestors), this);
        more->setObjectName(QStringLiteral("moreCommonAncestors"));
        _ancestors->addWidget(more);
    }
}

QStringList InbreedingView::ancestorLines() const
{
    QStringList lines;
    for (int i = 0; i < _ancestors->count(); ++i) {
        // Every item added here holds a QLabel; any other item is skipped.
        if (const auto *label = qobject_cast<QLabel *>(_ancestors->itemAt(i)->widget()))
            lines.append(label->text());
    }
    return lines;
}

} // namespace kinlark
