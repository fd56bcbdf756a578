/*
 * Turns animal values into plain display strings: a month/day/year date, "None" for an empty name,
 * and a photo path cut down to its file name.
 */
#include "pages/duplicates/duplicate_texts.h"

#include <QFileInfo>

namespace kinlark {

QString birthText(const LocalDateTime &dateOfBirth)
{
    return dateOfBirth.date().toString(QStringLiteral("MM/dd/yyyy"));
}

QString nameOrNone(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("None") : name;
}

QString photoText(const std::optional<QString> &photoPath)
{
    // An empty path is shown as "No photo", the same as a missing one.
    return photoPath && !photoPath->isEmpty() ? QFileInfo(*photoPath).fileName() : QStringLiteral("No photo");
}

} // namespace kinlark
