#pragma once

#include "breeding/family.h"

#include <QCoroTask>
#include <QListView>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kinlark {

class BreedingFiguresCache;
class FamilyListModel;
class ScreenOperation;

// The list of a Family section: as tall as its lines up to a limit (longer families scroll inside
// it); a click on a name, or Enter on it, asks for that animal; on "and N more" it shows the rest.
class FamilyList : public QListView
{
    Q_OBJECT

public:
    static constexpr int maximumHeight = 480;

    explicit FamilyList(FamilyListModel *model, QWidget *parent = nullptr);

signals:
    void animalChosen(Id id);

private:
    void _activate(const QModelIndex &index);
    void _fitHeight();

    FamilyListModel *_model;
};

// The "Family" section of a saved animal's form: its offspring by litter and its full and half
// siblings (FamilyListModel), from the register the breeding figures keep in memory, computed off
// the UI thread and again whenever animals are written; and "Add litter…". Its load is the
// operation "loadFamily"; a failure is shown in the section.
class FamilySection : public QWidget
{
    Q_OBJECT

public:
    FamilySection(BreedingFiguresCache &cache, Id animalId, QWidget *parent = nullptr);

    FamilyList *list() const { return _list; }
    FamilyListModel *model() const { return _model; }
    QPushButton *addLitterButton() const { return _addLitterButton; }

signals:
    void animalChosen(Id id);
    void addLitterRequested();

private:
    QCoro::Task<> _loadFamily();

    BreedingFiguresCache &_cache;
    Id _animalId;
    FamilyListModel *_model;
    FamilyList *_list;
    QLabel *_failure;
    QPushButton *_addLitterButton;
    ScreenOperation *_loading;
};

} // namespace kinlark
