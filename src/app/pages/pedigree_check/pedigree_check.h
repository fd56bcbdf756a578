#pragma once

#include "database/models/base_model.h"
#include "toolkit/page.h"

#include <QCoroTask>

class QLabel;
class QListView;
class QStackedWidget;

namespace kinlark {

class AppServices;
class PedigreeProblemModel;
class ScreenOperation;

// The register check: every animal on a loop of descent, with a parent born after it or on the
// same day, a parent of the wrong sex, the same animal as sire and dam, or a parent id that names
// no animal. Each row opens the animal's form; when the form closes the check runs again. Its run
// is the operation "checkPedigrees", opening a form "openAnimal".
class PedigreeCheck : public Page
{
    Q_OBJECT

public:
    explicit PedigreeCheck(AppServices &services, QWidget *parent = nullptr);
    ~PedigreeCheck() override;

    PedigreeProblemModel *model() const { return _model; }

private:
    QCoro::Task<> _check();
    QCoro::Task<> _openAnimal();

    AppServices &_services;
    PedigreeProblemModel *_model;
    QStackedWidget *_content;
    QListView *_list;
    QLabel *_summary;
    QLabel *_emptyText;
    Id _animalToOpen = 0;
    ScreenOperation *_checking;
    ScreenOperation *_opening;
};

} // namespace kinlark
