#pragma once

#include "database/database_helper.h"
#include "pages/animal_form/animal_details.h"
#include "services/app_services.h"
#include "support/operation_watch.h"
#include "support/test_environment.h"
#include "toolkit/brief_message.h"
#include "toolkit/navigator.h"
#include "toolkit/root_view.h"
#include "toolkit/screen_operation.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCoroFuture>
#include <QCoroTask>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace kinlark::testing {

// Rows of Animals written straight into the file, as another program (or an earlier visit) left them.
inline Id insertAnimalRow(TestEnvironment &env, const QString &name, const QString &sex,
                          const QString &dateOfBirth = QStringLiteral("2021-04-09T00:00:00.000"),
                          const Value &photoPath = {}, const Value &breedId = {}, Id sireId = 0, Id damId = 0)
{
    return env.insert(QStringLiteral("INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId, photoPath, breedId) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {name, sex, dateOfBirth, sireId, damId, photoPath, breedId});
}

// Hands every answer that has already arrived (a finished database job or file operation) to the
// coroutine waiting for it. For a screen that has been closed, when there is no signal left to wait
// for: the answer is delivered, and the screen's operation must then leave it alone.
inline void deliverArrivedAnswers()
{
    QCoreApplication::sendPostedEvents();
}

// A shown window with a home screen, its navigator and a spy on its brief messages.
struct ShownRoot
{
    std::unique_ptr<RootView> root = std::make_unique<RootView>();
    std::unique_ptr<QSignalSpy> messages;

    explicit ShownRoot(QWidget *home)
    {
        root->setHome(home);
        root->resize(480, 900);
        root->show();
        messages = std::make_unique<QSignalSpy>(root->briefMessageHost(), &BriefMessageHost::messageShown);
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const QList<QVariant> &arguments : *messages)
            texts << arguments.at(0).toString();
        return texts;
    }
};

// The animal form shown in a window over an empty home screen, and what its push completes with.
class OpenedForm : public QObject
{
public:
    explicit OpenedForm(AppServices &services, std::optional<Animal> animal = std::nullopt)
        : form(new AnimalDetails(services, std::move(animal))),
          breedsLoaded(form, QStringLiteral("loadBreeds")),
          parentNamesLoaded(form, QStringLiteral("loadInitialParentNames")),
          window(new QWidget)
    {
        QCoro::connect(window.root->navigator()->push(form), this, [this](std::optional<QVariant> result) {
            this->result = result;
            closed = true;
        });
    }

    template <typename Widget = QWidget>
    Widget *byName(const QString &accessibleName) const
    {
        for (Widget *widget : form->findChildren<Widget *>())
            if (widget->accessibleName() == accessibleName)
                return widget;
        return nullptr;
    }

    // Waits for the loads the form starts on opening: the breeds (with the breed's custom fields)
    // and the parents' names.
    [[nodiscard]] bool loaded() const { return breedsLoaded.waitFor() && parentNamesLoaded.waitFor(); }

    QPointer<AnimalDetails> form;
    OperationWatch breedsLoaded;
    OperationWatch parentNamesLoaded;
    bool closed = false;
    std::optional<QVariant> result;
    // Last, so that the window (and the form in it) goes first and the push completes while the
    // members above still exist.
    ShownRoot window;
};

// The dialog of the toolkit's date picker once it is open.
inline QDialog *openDatePicker()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("datePicker") && widget->isVisible())
            return qobject_cast<QDialog *>(widget);
    return nullptr;
}

// Chooses `date` in the open date picker and confirms it.
inline void confirmDate(QDialog *picker, QDate date)
{
    picker->findChild<QCalendarWidget *>()->setSelectedDate(date);
    picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

} // namespace kinlark::testing
