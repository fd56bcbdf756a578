#pragma once

#include "database/models/base_model.h"

#include <QCoroTask>
#include <QWidget>

class QPushButton;

namespace kinlark {

class BreedingFiguresCache;
class InbreedingView;
class ScreenOperation;

// The "Breeding" section of a saved animal's form: the animal's coefficient of inbreeding with the
// depth behind it and the common ancestors, computed off the UI thread from the stored register
// (so the note says that unsaved changes to the parents count after Save), computed again whenever
// animals are written; the "Trial mating…" button and the "Show pedigree" button. Its load is the operation
// "loadBreedingFigures"; a failure is shown in the section, not as a message.
class BreedingSection : public QWidget
{
    Q_OBJECT

public:
    BreedingSection(BreedingFiguresCache &cache, Id animalId, QWidget *parent = nullptr);

    InbreedingView *figures() const { return _figures; }
    QPushButton *trialMatingButton() const { return _trialMatingButton; }

signals:
    void trialMatingRequested();
    void pedigreeRequested();

private:
    QCoro::Task<> _loadFigures();

    BreedingFiguresCache &_cache;
    Id _animalId;
    InbreedingView *_figures;
    QPushButton *_trialMatingButton;
    ScreenOperation *_loading;
};

} // namespace kinlark
