/*
 * Converts an Animals row to and from the Row map that the store reads and writes. fromMap reads
 * each column through the field helpers, which throw RecordError on a value of the wrong kind, and
 * it parses the date of birth with parseIso; toMap writes every column and turns each absent
 * optional into a null value.
 */
#include "database/models/animal.h"

namespace kinlark {

Animal Animal::fromMap(const Row &row)
{
    Animal animal;
    animal.id = field::optionalInteger(row, u"id");
    animal.name = field::requiredText(row, u"name");
    animal.sireId = field::optionalInteger(row, u"sireId");
    animal.damId = field::optionalInteger(row, u"damId");
    animal.sex = field::requiredText(row, u"sex");
    // A date text that parseIso does not accept, such as "12/03/2020", throws RecordError naming
    // the column.
    const QString dateText = field::requiredText(row, u"dateOfBirth");
    const auto dateOfBirth = LocalDateTime::parseIso(dateText);
    if (!dateOfBirth)
        throw RecordError(QStringLiteral("column \"dateOfBirth\" holds \"%1\", which is not a date").arg(dateText));
    animal.dateOfBirth = *dateOfBirth;
    animal.photoPath = field::optionalText(row, u"photoPath");
    animal.pedigreePath = field::optionalText(row, u"pedigreePath");
    animal.breedId = field::optionalInteger(row, u"breedId");
    return animal;
}

Row Animal::toMap() const
{
    // The date is written with toIsoString, so a date read as "2020-03-12" is written back as
    // "2020-03-12T00:00:00.000".
    return Row{
        {QStringLiteral("id"), field::toValue(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("sex"), sex},
        {QStringLiteral("dateOfBirth"), dateOfBirth.toIsoString()},
        {QStringLiteral("sireId"), field::toValue(sireId)},
        {QStringLiteral("damId"), field::toValue(damId)},
        {QStringLiteral("photoPath"), field::toValue(photoPath)},
        {QStringLiteral("pedigreePath"), field::toValue(pedigreePath)},
        {QStringLiteral("breedId"), field::toValue(breedId)},
    };
}

} // namespace kinlark
