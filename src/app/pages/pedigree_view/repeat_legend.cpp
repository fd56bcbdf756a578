/*
 * Builds the legend of repeated ancestors and loops as a column of labels. showPlaces clears the
 * column, adds one line per repeated ancestor (a colour swatch and its legendText) and one label
 * per loop sentence, and shows the widget only when there is at least one. lines reads the texts
 * back from the labels.
 */
#include "pages/pedigree_view/repeat_legend.h"

#include "pages/pedigree_view/card_texts.h"
#include "toolkit/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kinlark {

namespace {

QLabel *namedPlainLabel(const QString &text, const QString &objectName)
{
    QLabel *label = plainLabel(text);
    label->setObjectName(objectName);
    label->setAccessibleName(text);
    return label;
}

QWidget *repeatLine(const RepeatedAncestor &repeat, const PedigreeGraph &graph)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *swatch = new QLabel;
    swatch->setFixedSize(14, 14);
    swatch->setStyleSheet(QStringLiteral("background: #%1; border-radius: 3px;")
                              .arg(repeatColour(repeat.number), 6, 16, QLatin1Char('0')));
    row->addWidget(swatch, 0, Qt::AlignTop);
    row->addWidget(namedPlainLabel(legendText(repeat, graph), QStringLiteral("repeatLegendLine")), 1);
    return line;
}

} // namespace

RepeatLegend::RepeatLegend(QWidget *parent) : QWidget(parent), _lines(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("repeatLegend"));
    _lines->setContentsMargins(0, 0, 0, 0);
    _lines->setSpacing(4);
    setVisible(false);
}

void RepeatLegend::showPlaces(const PedigreePlaces &drawn, const PedigreeGraph &graph)
{
    clear();
    for (const RepeatedAncestor &repeat : drawn.repeats)
        _lines->addWidget(repeatLine(repeat, graph));
    for (const QString &loop : drawn.loops)
        _lines->addWidget(namedPlainLabel(loop, QStringLiteral("loopSentence")));
    setVisible(!drawn.repeats.empty() || !drawn.loops.isEmpty());
}

QStringList RepeatLegend::lines() const
{
    QStringList texts;
    // The swatches are labels without text, so the check leaves only legend and loop lines.
    for (const QLabel *label : findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

void RepeatLegend::clear()
{
    // takeAt returns null once the layout is empty; each widget is deleted with its item, so no
    // old line survives a redraw.
    while (QLayoutItem *item = _lines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace kinlark
