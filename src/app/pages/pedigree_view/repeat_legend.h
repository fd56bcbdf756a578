#pragma once

#include "breeding/pedigree_places.h"

#include <QWidget>

class QVBoxLayout;

namespace kinlark {

// The legend of the repeated ancestors, one line of text each behind a square of its colour
// ("1  Rex — 3 times, 3.91 %"), then the loops the drawing stops at, each in its own sentence.
// Hidden when there is nothing to list.
class RepeatLegend : public QWidget
{
    Q_OBJECT

public:
    explicit RepeatLegend(QWidget *parent = nullptr);

    void showPlaces(const PedigreePlaces &drawn, const PedigreeGraph &graph);
    // The lines as shown, repeats first, then loops.
    QStringList lines() const;

private:
    void clear();

    QVBoxLayout *_lines;
};

} // namespace kinlark
