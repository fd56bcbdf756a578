#pragma once

#include "database/animal_store.h"
#include "database/models/animal.h"

#include <QCoroTask>
#include <QWidget>

#include <vector>

class QLineEdit;
class QListWidget;
class QToolButton;

namespace kinlark {

class LabeledInput;

// Looks an animal of one sex up by name: a text input with a clear button while it holds text (a
// search icon while it is empty) and, only while there are results, a framed list of them under
// it. Every change of the text searches at once; an answer that arrives after a newer search or
// after the input was emptied is dropped, so an empty input never shows a list. Choosing a row
// shows the animal's name and emits parentChosen; the chosen id is the owner's to keep.
class ParentLookup : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumListHeight = 200;

    // `sexCode` is the sex searched for: "m" for a sire, "f" for a dam.
    ParentLookup(const QString &label, QString sexCode, AnimalStore store, QWidget *parent = nullptr);

    QLineEdit *input() const { return _input; }
    // One item per result: the name as its text, the second line as its Qt::UserRole data.
    QListWidget *resultList() const { return _resultList; }

    // Replaces the results with those for `text`; an empty text empties them at once.
    QCoro::Task<> search(QString text);
    // Shows a stored parent's name, unless the user has typed or chosen here meanwhile.
    void showInitialName(const QString &name);

signals:
    void parentChosen(const Animal &animal);
    // Emitted when a search has been answered and its answer applied or dropped (for tests).
    void searchFinished();

protected:
    // Down in the input moves into the results, on their first row.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _showResults(std::vector<Animal> animals);
    void _choose(int index);
    void _refreshTrailingIcon();

    QString _sexCode;
    AnimalStore _store;
    QLineEdit *_input;
    LabeledInput *_field;
    QToolButton *_clearButton;
    QWidget *_searchIcon;
    QListWidget *_resultList;
    // The animals found by the latest search, in the order the database returned them.
    std::vector<Animal> _results;
    // Raised by every search and every emptying; an answer is applied only while its number is current.
    int _searchGeneration = 0;
    // Whether the user has typed, cleared or chosen here; the stored parent's name then stays out.
    bool _editedByUser = false;
};

// "ID: 17 - 04/23/2021": the second line of a lookup row.
QString lookupDetailLine(const Animal &animal);

} // namespace kinlark
