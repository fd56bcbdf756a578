#pragma once

#include "database/models/base_model.h"
#include "toolkit/page.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;

namespace kinlark {

class AppServices;
class InbreedingView;
class MessageLine;
class ParentLookup;
class ParentPicker;
class ScreenOperation;

// A parent the trial mating starts with (the animal whose form it was opened from).
struct TrialParent
{
    Id id = 0;
    QString name;
};

// A mating that does not exist: the user chooses a sire and a dam with lookups that work like the
// animal form's, and sees at once the offspring's coefficient of inbreeding with its depth, the
// parents' relationship, each parent's own coefficient and the common ancestors, with the same
// warnings as the form's lookups. "Print planned litter" writes the offspring's four-generation
// chart and opens it. Nothing is stored in the database. Operations: "computeTrialMating",
// "printPlannedLitter".
class TrialMating : public Page
{
    Q_OBJECT

public:
    explicit TrialMating(AppServices &services, std::optional<TrialParent> sire = std::nullopt,
                         std::optional<TrialParent> dam = std::nullopt, QWidget *parent = nullptr);
    ~TrialMating() override;

    ParentLookup *sireLookup() const;
    ParentLookup *damLookup() const;

private:
    QWidget *_buildBody();
    void _choose(bool sire, Id id, const QString &name);
    QCoro::Task<> _compute();
    QCoro::Task<> _printPlannedLitter();
    void _showFigureLine(QLabel *label, const QString &caption, const std::optional<double> &value);

    AppServices &_services;
    std::optional<TrialParent> _sire;
    std::optional<TrialParent> _dam;

    ParentPicker *_sirePicker = nullptr;
    ParentPicker *_damPicker = nullptr;
    MessageLine *_pairMessage = nullptr;
    InbreedingView *_offspring = nullptr;
    QLabel *_relationship = nullptr;
    QLabel *_sireInbreeding = nullptr;
    QLabel *_damInbreeding = nullptr;
    QPushButton *_printButton = nullptr;

    ScreenOperation *_computing = nullptr;
    ScreenOperation *_printing = nullptr;
};

} // namespace kinlark
