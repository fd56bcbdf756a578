#pragma once

#include "database/models/animal.h"

#include <QWidget>

#include <vector>

class QLineEdit;
class QListWidget;
class QToolButton;

namespace kinlark {

class LabeledInput;

// A text input that looks animals up by name: a clear button while it holds text (a search icon
// while it is empty) and, only while there are results, a framed list of them under it.
// It shows what it is given; searching is the owner's job.
class ParentLookup : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumListHeight = 200;

    ParentLookup(QLineEdit *input, const QString &label, QWidget *parent = nullptr);

    QLineEdit *input() const { return _input; }
    // One item per result: the name as its text, the second line as its Qt::UserRole data.
    QListWidget *resultList() const { return _results; }
    // Replaces the rows; an empty list hides the list.
    void showResults(const std::vector<Animal> &animals);

signals:
    // The user changed the text (typing, pasting, deleting).
    void textEdited(const QString &text);
    void resultChosen(int index);
    // The clear button emptied the input.
    void cleared();

private:
    void _refreshTrailingIcon();

    QLineEdit *_input;
    LabeledInput *_field;
    QToolButton *_clearButton;
    QWidget *_searchIcon;
    QListWidget *_results;
};

// "ID: 17 - 04/23/2021": the second line of a lookup row.
QString lookupDetailLine(const Animal &animal);

} // namespace kinlark
