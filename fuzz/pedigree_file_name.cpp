// The pedigree file-name rule on arbitrary names: the name always lies directly in its folder,
// fits a file system's name limit and keeps its fixed parts.
#include "fuzz_support.h"

#include "chart/pedigree_file.h"

#include <QDir>
#include <QFileInfo>

using namespace kinlark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::int64_t milliseconds = 0;
    if (size >= 8) {
        std::memcpy(&milliseconds, data, 8);
        data += 8;
        size -= 8;
    }
    const QString name = pedigreeFileName(fuzz::utf16TextOf(data, size), milliseconds);
    const QString suffix = QStringLiteral("_%1.pdf").arg(milliseconds);
    fuzz::require(name.startsWith(QStringLiteral("pedigree_")) && name.endsWith(suffix), "fixed parts kept");
    fuzz::require(!name.contains(u'/') && !name.contains(QChar(0)), "no separator or NUL in the name");
    for (const QChar character : name)
        fuzz::require(character.category() != QChar::Other_Control, "no control characters");
    fuzz::require(name.toUtf8().size() <= 255, "fits in 255 bytes");
    const QString folder = QStringLiteral("/documents/pedigrees");
    const QFileInfo file(folder + u'/' + name);
    fuzz::require(file.absolutePath() == folder, "the file lies directly in the folder");
    fuzz::require(name != QStringLiteral(".") && name != QStringLiteral(".."), "not a folder reference");
    return 0;
}
