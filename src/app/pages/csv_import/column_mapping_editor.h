#pragma once

#include "exchange/column_mapping.h"

#include <QWidget>

#include <vector>

class QComboBox;

namespace kinlark {

// One dropdown per column of the file, labelled with the column's header, offering what the
// column may fill in: nothing, each of the animal's fields, a field of each row's breed named like
// the header, and the field the header names ("<breed>: <field>"). Emits mappingChanged() when the
// user changes one.
class ColumnMappingEditor : public QWidget
{
    Q_OBJECT

public:
    ColumnMappingEditor(const QStringList &header, const ColumnMapping &suggested, QWidget *parent = nullptr);

    ColumnMapping mapping() const;

signals:
    void mappingChanged();

private:
    std::vector<QComboBox *> _choices;
    std::vector<std::vector<ColumnTarget>> _targets;
};

} // namespace kinlark
