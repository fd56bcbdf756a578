#pragma once

#include "exchange/column_mapping.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kinlark {

// The column mapping of a file, a page of columns at a time: one dropdown per column of the page
// (objectName "column<index>"), labelled with the column's header, offering what the column may
// fill in: nothing, each of the animal's fields, a field of each row's breed named like the
// header, and the field the header names ("<breed>: <field>"). A file of more columns than a page
// gets "Previous columns" and "Next columns"; the dropdowns exist only for the page shown, so a
// file of thousands of columns costs no more than one of fifty. Emits mappingChanged() when the
// user changes a column's target.
class ColumnMappingEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr qsizetype columnsPerPage = 50;

    ColumnMappingEditor(const QStringList &header, const ColumnMapping &suggested, QWidget *parent = nullptr);

    ColumnMapping mapping() const { return _mapping; }

signals:
    void mappingChanged();

private:
    void _showPage(qsizetype page);

    QStringList _header;
    ColumnMapping _suggested;
    ColumnMapping _mapping;
    qsizetype _page = 0;
    QVBoxLayout *_layout;
    QWidget *_rows = nullptr;
    QLabel *_pageLabel = nullptr;
    QPushButton *_previous = nullptr;
    QPushButton *_next = nullptr;
};

} // namespace kinlark
