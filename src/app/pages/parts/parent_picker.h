#pragma once

#include "breeding/parent_warnings.h"
#include "database/animal_store.h"
#include "database/models/animal.h"

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

class QLineEdit;

namespace kinlark {

class BreedingFiguresCache;
class MessageLine;
class ParentLookup;

// The choice of a sire or a dam, for any screen that records or plans a mating: the lookup of
// animals of the place's sex ("Sire (Father)" searches males, "Dam (Mother)" females), with its
// keyboard use, and under it the warnings about the animal chosen (objectName "sireWarnings" or
// "damWarnings"), also given to the input as its accessible description. The chosen id is the
// screen's to keep; the picker tells it through parentChosen.
class ParentPicker : public QWidget
{
    Q_OBJECT

public:
    ParentPicker(ParentPlace place, AnimalStore store, BreedingFiguresCache &figures, QWidget *parent = nullptr);

    ParentPlace place() const { return _place; }
    ParentLookup *lookup() const { return _lookup; }
    QLineEdit *input() const;
    MessageLine *warningLine() const { return _warnings; }
    QStringList warnings() const;

    // Shows a stored parent's name, unless the user has typed or chosen here meanwhile.
    void showInitialName(const QString &name);

    // Shows what is doubtful about `parent` (0 or none: nothing) in this place for `offspring` as its
    // screen holds it now, computed off the UI thread from the stored register. An answer that
    // arrives after a newer check is dropped. Emits checked() when answered, also on a failure (no
    // warnings then); not for an absent parent.
    QCoro::Task<> check(OffspringInForm offspring, OptionalId parent);
    // Shows warnings the screen worked out itself; cancels a check under way.
    void showWarnings(const QStringList &warnings);

signals:
    void parentChosen(const Animal &animal);
    void checked();

private:
    ParentPlace _place;
    BreedingFiguresCache &_figures;
    ParentLookup *_lookup;
    MessageLine *_warnings;
    // Raised by every check; an answer is shown only while its number is current.
    int _checkGeneration = 0;
};

// The label of a place: "Sire (Father)" or "Dam (Mother)".
QString parentPlaceLabel(ParentPlace place);

} // namespace kinlark
