/*
 * Turns a drawn place of the pedigree and its register record into what a card shows and speaks.
 * placeName names an ancestor by its path from the subject, cardContent fills a CardContent from
 * the place, and cardAccessibleName and legendText build the screen-reader sentence and a legend
 * line from that content or from a repeated ancestor.
 */
#include "pages/pedigree_view/card_texts.h"

#include "breeding/breeding_words.h"
#include "pages/parts/breeding_texts.h"

#include <QStringList>

namespace kinlark {

QString placeName(int place)
{
    // From the place up to the subject, each step the sire's (odd place) or the dam's (even place).
    QStringList steps;
    // Walking toward place 0 and prepending each step puts the step nearest the subject first;
    // place 0 adds no step, so its name is empty.
    for (int at = place; at > 0; at = PedigreePlaces::childOf(at))
        steps.prepend(at % 2 == 1 ? QStringLiteral("sire") : QStringLiteral("dam"));
    QString text = steps.join(QStringLiteral("'s "));
    // Steps ["sire", "dam"] join to "sire's dam", which becomes "Sire's dam"; the check keeps
    // place 0's empty text from being indexed.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

CardContent cardContent(const PedigreePlaces &drawn, const PedigreeGraph &graph, int place, const QString &subject)
{
    CardContent content;
    content.placeName = place == 0 ? subject : placeName(place);
    const PedigreePlace &at = drawn.places[std::size_t(place)];
    // Unknown and cut places stay empty; only place 0 also keeps the subject as its name, which
    // the planned litter's own card shows.
    if (at.state != PlaceState::Animal) {
        if (place == 0)
            content.name = subject;
        return content;
    }
    const LineageRecord &record = graph.record(at.animal);
    content.empty = false;
    content.animal = at.animal;
    content.name = animalName(record);
    content.born =
        record.dateOfBirth ? record.dateOfBirth->toString(QStringLiteral("MM/dd/yyyy")) : QStringLiteral("Unknown");
    content.sex = sexWord(record.sex);
    content.photoPath = record.photoPath;
    content.repeat = at.repeat;
    content.closesLoop = at.closesLoop;
    // Repeat numbers count from 1, so repeat 1's appearances are read from repeats[0].
    if (at.repeat > 0)
        content.appearances = drawn.repeats[std::size_t(at.repeat - 1)].appearances;
    return content;
}

QString cardAccessibleName(const CardContent &content)
{
    if (content.empty) {
        // A planned litter's own card: its name is its place.
        if (!content.name.isEmpty())
            return content.name;
        return content.placeName + QStringLiteral(": Unknown");
    }
    QString text = content.placeName + QStringLiteral(": ") + content.name + QStringLiteral(", born ") + content.born
        + QStringLiteral(", ") + content.sex;
    if (content.repeat > 0)
        text += QStringLiteral(", appears %1 times").arg(content.appearances);
    if (content.closesLoop)
        text += QStringLiteral(", closes a loop");
    return text;
}

QString legendText(const RepeatedAncestor &repeat, const PedigreeGraph &graph)
{
    // One pass of arg(): a name holding "%3" stays as typed.
    QString text = QStringLiteral("%1  %2 \u2014 %3 times")
                       .arg(QString::number(repeat.number), animalName(graph.record(repeat.animal)),
                            QString::number(repeat.appearances));
    if (repeat.contribution)
        text += QStringLiteral(", ") + percentText(*repeat.contribution);
    return text;
}

} // namespace kinlark
