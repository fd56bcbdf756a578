#pragma once

#include "services/app_services.h"
#include "support/register_fixture.h"

#include <QLabel>
#include <QMap>

namespace kinlark::testing {

// A small register written straight into the file, by name: add("X", "m", 2020, "S", "D") adds X,
// male, born on 1 May 2020, with the sire S and the dam D added before. Every write is announced
// as the program's own writes are, so the breeding figures' graph reads it.
class RegisterRows
{
public:
    explicit RegisterRows(TestEnvironment &env) : _env(env) {}

    Id add(const QString &name, const QString &sex, int year, const QString &sire = {}, const QString &dam = {})
    {
        const Id id = insertAnimalRow(_env, name, sex, QStringLiteral("%1-05-01T00:00:00.000").arg(year), {}, {},
                                      sire.isEmpty() ? 0 : _ids.value(sire), dam.isEmpty() ? 0 : _ids.value(dam));
        _ids.insert(name, id);
        _env.services().animalChanges().announce({id});
        return id;
    }
    // A statement that changes the given animal's row.
    void exec(const QString &statement, const Values &arguments, Id changed)
    {
        _env.exec(statement, arguments);
        _env.services().animalChanges().announce({changed});
    }
    // The row as the animals list would hand it to the form.
    Animal animal(const QString &name) const
    {
        return Animal::fromMap(_env.query(QStringLiteral("SELECT * FROM Animals WHERE id = ?"), {id(name)}).at(0));
    }
    Id id(const QString &name) const { return _ids.value(name); }

private:
    TestEnvironment &_env;
    QMap<QString, Id> _ids;
};

// The text of a visible label named `objectName` under `root`; empty when there is none.
inline QString labelText(QWidget *root, const QString &objectName)
{
    const auto *label = root->findChild<QLabel *>(objectName);
    return label && label->isVisible() ? label->text() : QString();
}

} // namespace kinlark::testing
