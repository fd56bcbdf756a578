#pragma once

#include <QString>

#include <cstdint>

namespace kinlark {

// "pedigree_" + the animal's name + "_" + milliseconds + ".pdf". Path separators and control
// characters in the name become "_", so the file always lies directly in its folder; nothing
// else in the name changes, except that a name too long for a file name (255 bytes in UTF-8) is
// cut short at a whole character.
QString pedigreeFileName(const QString &animalName, std::int64_t milliseconds);

// `prefix` + `text` + `suffix` by the same rule: separators and control characters in `text` become
// "_", and `text` is cut short at a whole character when the whole would exceed 255 bytes.
QString safeFileName(const QString &prefix, const QString &text, const QString &suffix);

} // namespace kinlark
