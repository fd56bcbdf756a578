#pragma once

#include <QString>

namespace kinlark {

// The folders Kinlark keeps in the user's documents folder. (The snapshots' folder lies beside the
// register wherever it is, so the data layer names it: DatabaseBackup::backupFolderFor.)
namespace documents_layout {

// "animal_images": the copies of the animals' photos.
QString photoFolder(const QString &documents);
// "pedigrees": the pedigree charts, the planned litters' too.
QString pedigreeFolder(const QString &documents);

} // namespace documents_layout

} // namespace kinlark
