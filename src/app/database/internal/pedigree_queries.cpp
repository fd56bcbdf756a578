/*
 * Builds the two reads a pedigree is made from: the recursive walk from one animal up its
 * ancestry, and the custom field values of a set of animals. Both run through the sql helpers on
 * the caller's connection, with every id bound.
 */
#include "database/internal/pedigree_queries.h"

#include "database/internal/sql.h"

namespace kinlark::pedigree {

namespace {

// Each step joins a row's sire or dam, so an ancestor reached along two paths appears once per
// path.
const char *const ancestryStatement =
    "WITH RECURSIVE pedigree AS ( "
    "SELECT 1 as depth, id, name, sex, sireId, damId, dateOfBirth, photoPath, pedigreePath "
    "FROM Animals WHERE id = ? "
    "UNION ALL "
    "SELECT p.depth + 1 as depth, a.id, a.name, a.sex, a.sireId, a.damId, a.dateOfBirth, a.photoPath, "
    "a.pedigreePath FROM Animals a INNER JOIN pedigree p ON (p.sireId = a.id OR p.damId = a.id) "
    "WHERE depth < 4 ) SELECT * from pedigree";

const char *const fieldRowsStatement =
    "SELECT cfv.animalId, cf.fieldName, cf.includeInPedigree, cfv.value FROM CustomFieldValues cfv "
    "INNER JOIN CustomFields cf ON cfv.customFieldId = cf.id WHERE cfv.animalId IN (";

} // namespace

Rows ancestryRows(SQLite::Database &connection, Id animalId)
{
    return sql::query(connection, QString::fromLatin1(ancestryStatement), {animalId});
}

Rows fieldRows(SQLite::Database &connection, const Values &ids)
{
    if (ids.empty())
        return {};
    // One placeholder per id, so three ids give "IN (?,?,?)", bound in the order given.
    const QString statement = QString::fromLatin1(fieldRowsStatement) + sql::placeholders(qsizetype(ids.size()))
        + QStringLiteral(") ORDER BY cf.displayOrder");
    return sql::query(connection, statement, ids);
}

} // namespace kinlark::pedigree
