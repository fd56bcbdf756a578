#include "pages/trial_mating/planned_litter_marks.h"

#include "breeding/breeding_words.h"
#include "breeding/pedigree_places.h"
#include "pages/parts/breeding_texts.h"

namespace kinlark {

namespace {

// Long enough for any real name; a longer one would run across the parents' column.
constexpr qsizetype longestLegendName = 40;

QString legendName(const LineageRecord &record)
{
    const QString name = animalName(record);
    return name.size() <= longestLegendName ? name : name.left(longestLegendName - 1) + QChar(0x2026);
}

QString legendText(const RepeatedAncestor &repeat, const QString &name)
{
    // One pass over the pattern: a name holding "%3" stays as it is.
    QString text = QStringLiteral("%1  %2 \u2014 %3 times")
                       .arg(QString::number(repeat.number), name, QString::number(repeat.appearances));
    if (repeat.contribution)
        text += QStringLiteral(", ") + percentText(*repeat.contribution);
    return text;
}

} // namespace

void markRepeatedAncestors(const InbreedingTable &table, Id sire, Id dam, std::vector<ChartMark> &marks,
                           std::vector<ChartLegendLine> &legend)
{
    const PedigreePlaces drawn = plannedLitterPlaces(table, sire, dam, printedGenerations);
    for (const RepeatedAncestor &repeat : drawn.repeats) {
        const LineageRecord &record = table.graph().record(repeat.animal);
        const QColor colour = QColor::fromRgb(QRgb(repeatColour(repeat.number)));
        marks.push_back({record.id, repeat.number, colour});
        legend.push_back({colour, legendText(repeat, legendName(record))});
    }
}

} // namespace kinlark
