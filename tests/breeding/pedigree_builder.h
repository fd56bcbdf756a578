#pragma once

#include "breeding/inbreeding_table.h"
#include "breeding/pedigree_graph.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace kinlark::testing {

// Small registers written out by name: add("X", "S", "D") adds X with sire S and dam D.
class PedigreeBuilder
{
public:
    // Animals separated by blanks, each "Name" (no parents known) or "Name=Sire*Dam", "-" for an
    // unknown parent: "A B C=A*B D=A*B X=C*D". Parents come before their offspring.
    static PedigreeBuilder fromScript(const QString &script)
    {
        PedigreeBuilder builder;
        for (const QString &entry : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList nameAndParents = entry.split(QLatin1Char('='));
            const QStringList parents = nameAndParents.value(1).split(QLatin1Char('*'));
            const QString sire = parents.value(0) == QLatin1String("-") ? QString() : parents.value(0);
            const QString dam = parents.value(1) == QLatin1String("-") ? QString() : parents.value(1);
            builder.add(nameAndParents.front(), sire, dam);
        }
        return builder;
    }

    Id add(const QString &name, const QString &sire = {}, const QString &dam = {}, Sex sex = Sex::Unknown,
           std::optional<QDate> born = {})
    {
        LineageRecord record;
        record.id = Id(_records.size()) + 1;
        record.name = name;
        record.sireId = sire.isEmpty() ? 0 : id(sire);
        record.damId = dam.isEmpty() ? 0 : id(dam);
        record.sex = sex;
        record.dateOfBirth = born;
        _ids[name] = record.id;
        _records.push_back(record);
        return record.id;
    }
    // Sets a parent id by hand (loops, ids pointing at no animal).
    void setSire(const QString &name, Id sire) { _records[std::size_t(id(name) - 1)].sireId = sire; }
    void setDam(const QString &name, Id dam) { _records[std::size_t(id(name) - 1)].damId = dam; }

    Id id(const QString &name) const { return _ids.at(name); }
    const std::vector<LineageRecord> &records() const { return _records; }
    std::shared_ptr<const PedigreeGraph> graph() const { return std::make_shared<PedigreeGraph>(_records); }
    InbreedingTable table() const { return InbreedingTable(graph()); }

private:
    std::vector<LineageRecord> _records;
    std::map<QString, Id> _ids;
};

} // namespace kinlark::testing
