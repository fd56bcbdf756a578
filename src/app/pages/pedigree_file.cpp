#include "pages/pedigree_file.h"

#include "platform/folder_sync.h"

#include <QDir>
#include <QSaveFile>

#include <stdexcept>

namespace kinlark {

namespace {

bool isPathSeparator(QChar character)
{
#ifdef Q_OS_WIN
    return character == QLatin1Char('/') || character == QLatin1Char('\\');
#else
    return character == QLatin1Char('/');
#endif
}

// Most file systems take names of at most 255 bytes (UTF-8 on macOS and Linux); the temporary
// file written first adds a suffix to the name.
constexpr qsizetype maximumFileNameBytes = 255 - 16;

// The name cut at a whole character so that `fixedBytes` more bytes still fit in a file name.
QString fitFileName(const QString &name, qsizetype fixedBytes)
{
    QString fitted = name;
    while (fitted.toUtf8().size() + fixedBytes > maximumFileNameBytes) {
        fitted.chop(1);
        if (!fitted.isEmpty() && fitted.back().isHighSurrogate())
            fitted.chop(1);
    }
    return fitted;
}

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

} // namespace

QString pedigreeFileName(const QString &animalName, std::int64_t milliseconds)
{
    QString safeName = animalName;
    for (QChar &character : safeName) {
        if (isPathSeparator(character) || character.category() == QChar::Other_Control)
            character = QLatin1Char('_');
    }
    const QString prefix = QStringLiteral("pedigree_");
    const QString suffix = QStringLiteral("_%1.pdf").arg(milliseconds);
    return prefix + fitFileName(safeName, prefix.size() + suffix.size()) + suffix;
}

QString writePedigreeFile(const QString &folder, const QString &fileName, const QByteArray &bytes)
{
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("Cannot create the folder %1").arg(folder));
    const QString path = folder + QLatin1Char('/') + fileName;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    // The rename is durable only once the folder's entry is on the disk.
    syncFolder(folder);
    return path;
}

} // namespace kinlark
