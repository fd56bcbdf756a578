/*
 * Names the subfolders under a documents folder by joining fixed names onto its path; nothing is
 * created or checked.
 */
#include "services/documents_layout.h"

#include <QDir>

namespace kinlark::documents_layout {

QString photoFolder(const QString &documents)
{
    return QDir(documents).filePath(QStringLiteral("animal_images"));
}

QString pedigreeFolder(const QString &documents)
{
    return QDir(documents).filePath(QStringLiteral("pedigrees"));
}

} // namespace kinlark::documents_layout
