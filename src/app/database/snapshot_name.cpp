/*
 * Parses and builds snapshot file names: a date, an optional six-digit time, an optional
 * "-before-" action and an optional counter. The builders daily and timed produce names that parse
 * back, except for actions other than import, restore and merge. isPartial recognises those names
 * with an unfinished-copy suffix.
 */
#include "database/snapshot_name.h"

#include <QRegularExpression>

namespace kinlark {

namespace {

const QRegularExpression &namePattern()
{
    // A function-local static, built once on first use. The action and counter may follow only a
    // time, and the counter is any positive number without a leading zero.
    static const QRegularExpression pattern(QStringLiteral(
        "^pedigree-(\\d{4}-\\d{2}-\\d{2})(?:-(\\d{6})(?:-before-(import|restore|merge))?(?:-[1-9]\\d*)?)?"
        "\\.db$"));
    return pattern;
}

SnapshotKind kindOf(const QString &action, bool timed)
{
    if (action == QLatin1String("import"))
        return SnapshotKind::BeforeImport;
    if (action == QLatin1String("restore"))
        return SnapshotKind::BeforeRestore;
    if (action == QLatin1String("merge"))
        return SnapshotKind::BeforeMerge;
    return timed ? SnapshotKind::ByHand : SnapshotKind::Daily;
}

} // namespace

std::optional<SnapshotName> SnapshotName::parse(const QString &fileName)
{
    const QRegularExpressionMatch match = namePattern().match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    SnapshotName name;
    // The pattern checks only the digits' shape; this check rejects impossible dates such as month
    // 13.
    name.date = QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd"));
    if (!name.date.isValid())
        return std::nullopt;
    // The time group is absent for a day's snapshot.
    if (match.hasCaptured(2)) {
        // Rejects times such as 250000.
        const QTime time = QTime::fromString(match.captured(2), QStringLiteral("HHmmss"));
        if (!time.isValid())
            return std::nullopt;
        name.time = time;
    }
    // An absent action captures as empty text, so the kind falls to Daily or ByHand according to
    // whether a time was found.
    name.kind = kindOf(match.captured(3), name.time.has_value());
    return name;
}

QString SnapshotName::daily(QDate date)
{
    return QStringLiteral("pedigree-") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".db");
}

QString SnapshotName::timed(const QDateTime &now, const QString &action, int attempt)
{
    QString stem = QStringLiteral("pedigree-") + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    if (!action.isEmpty())
        stem += QStringLiteral("-before-") + action;
    // A first attempt adds no counter. Example: action "import" on attempt 2 gives the stem, the
    // time, "-before-import-2.db".
    if (attempt > 1)
        stem += QStringLiteral("-%1").arg(attempt);
    return stem + QStringLiteral(".db");
}

bool SnapshotName::isPartial(const QString &fileName)
{
    for (const QLatin1String suffix : {QLatin1String(".partial"), QLatin1String(".partial-journal")}) {
        // Example: "<name>.db.partial-journal" does not end with ".partial", so the second suffix
        // catches it. The stripped name must still parse as a snapshot name.
        if (fileName.endsWith(suffix) && parse(fileName.chopped(suffix.size())))
            return true;
    }
    return false;
}

} // namespace kinlark
