/*
 * Lays out a one-page pedigree chart as a tree of PDF elements: a row of four equal columns
 * (subject, parents, grandparents, great-grandparents) with a title block stacked over it.
 * ChartBuilder takes the entry of depth 1 as the subject and walks up by sire and dam ids. It puts
 * a grey "Unknown" card wherever a parent is not found, so the columns always hold 1, 2, 4 and 8
 * cards. With a ChartSubject, the cards of marked animals get a coloured border and a number
 * badge. The title block carries breeder details, a note and a legend. pedigreeDocumentBytes puts
 * the page on a landscape letter sheet.
 */
#include "chart/pedigree_chart.h"

#include "database/models/animal.h"
#include "database/models/local_date_time.h"
#include "images/print_image.h"
#include "pdf/pdf_box.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_flex.h"
#include "pdf/pdf_image.h"
#include "pdf/pdf_spacer.h"
#include "pdf/pdf_stack.h"
#include "pdf/pdf_text.h"

#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace kinlark {

namespace {

const QColor lightGrey(224, 224, 224);
const QColor midGrey(158, 158, 158);
// In points; pedigreePhotoPixels converts the same side for preparing photo images.
constexpr qreal photoSide = 40;
constexpr qreal columnGap = 4;
constexpr qreal pairGap = 8;
constexpr qreal sideGap = 4;
// The four columns share this flex, so they split the width left after the gaps equally.
constexpr int columnFlex = 2;
constexpr qreal pageMargin = 32;
constexpr qreal markedBorderWidth = 2;

enum class Side { Sire, Dam };

std::unique_ptr<PdfText> line(const QString &text, PdfFont font, qreal size, const QColor &color = Qt::black)
{
    return std::make_unique<PdfText>(text, PdfTextStyle{font, size, color});
}

std::unique_ptr<PdfSpacer> verticalGap(qreal height)
{
    return std::make_unique<PdfSpacer>(0, height);
}

QString birthAndSexLine(const PedigreeAnimal &animal)
{
    // An absent date prints as "Unknown"; a date that does not parse throws instead of printing.
    QString birth = QStringLiteral("Unknown");
    if (animal.dateOfBirth) {
        const std::optional<LocalDateTime> parsed = LocalDateTime::parseIso(*animal.dateOfBirth);
        if (!parsed)
            throw std::runtime_error(
                QStringLiteral("Invalid date of birth: %1").arg(*animal.dateOfBirth).toStdString());
        // Printed month first, e.g. 03/07/2021.
        birth = parsed->date().toString(u"MM/dd/yyyy");
    }
    return birth + QLatin1Char(' ') + sexWord(sexOfCode(animal.sex));
}

std::unique_ptr<PdfElement> emptyPhotoSquare()
{
    auto square = std::make_unique<PdfBox>(PdfBoxStyle{lightGrey, 1, 0, 0, std::nullopt});
    square->setFixedSize(QSizeF(photoSide, photoSide));
    return square;
}

std::unique_ptr<PdfElement> photoSquare(const PedigreeAnimal &animal)
{
    // A path that is not an existing regular file (missing, or a directory) gets the empty square,
    // so the card keeps its layout.
    if (!animal.photoPath || !QFileInfo(*animal.photoPath).isFile())
        return emptyPhotoSquare();
    // Printed from the photo's thumbnail: a full-size photo takes far longer to decode.
    auto image = PdfImage::fromFile(*animal.photoPath, QSizeF(photoSide, photoSide), &printImageOfPhoto);
    // An unnamed animal's photo is described as "The photo of " with nothing after it.
    image->setDescription(QStringLiteral("The photo of ") + animal.name.value_or(QString()));
    return image;
}

// A card: the bordered box around the photo square and the text lines beside it.
std::unique_ptr<PdfElement> card(const QColor &border, std::unique_ptr<PdfElement> photo,
                                 std::unique_ptr<PdfElement> lines, qreal borderWidth = 1)
{
    auto row = std::make_unique<PdfRow>();
    row->setFillsMainAxis(true).setCrossAlignment(PdfCrossAlignment::Center);
    // Photo, a fixed 8-point gap, then the lines with flex 1, so the text takes the rest of the
    // card's width.
    row->add(std::move(photo)).add(std::make_unique<PdfSpacer>(8, 0)).add(std::move(lines), 1);
    return std::make_unique<PdfBox>(PdfBoxStyle{border, borderWidth, 4, 8, std::nullopt}, std::move(row));
}

// A mark's number in black on white, ringed in its colour: readable whatever the colour.
std::unique_ptr<PdfElement> markBadge(const ChartMark &mark)
{
    return std::make_unique<PdfBox>(PdfBoxStyle{mark.colour, 1.5, 3, 2.5, Qt::white},
                                    line(QString::number(mark.number), PdfFont::HelveticaBold, 8));
}

// The name with the mark's number beside it.
std::unique_ptr<PdfElement> markedNameLine(const QString &name, const ChartMark &mark)
{
    auto row = std::make_unique<PdfRow>();
    row->setFillsMainAxis(true).setCrossAlignment(PdfCrossAlignment::Center);
    // The name's flex of 1 pushes the badge to the right end of the row.
    row->add(line(name, PdfFont::HelveticaBold, 9), 1).add(std::make_unique<PdfSpacer>(4, 0)).add(markBadge(mark));
    return row;
}

std::unique_ptr<PdfElement> legendLine(const ChartLegendLine &entry)
{
    // A 7-point square filled in the entry's colour, matching the borders of that colour on the
    // cards.
    auto swatch = std::make_unique<PdfBox>(PdfBoxStyle{entry.colour, 0, 0, 0, entry.colour});
    swatch->setFixedSize(QSizeF(7, 7));
    auto row = std::make_unique<PdfRow>();
    row->setCrossAlignment(PdfCrossAlignment::Center);
    row->add(std::move(swatch)).add(std::make_unique<PdfSpacer>(4, 0)).add(line(entry.text, PdfFont::Helvetica, 8));
    return row;
}

// A block of items one above the other, centred across, as high as its items.
std::unique_ptr<PdfColumn> block()
{
    auto column = std::make_unique<PdfColumn>();
    column->setCrossAlignment(PdfCrossAlignment::Center);
    return column;
}

std::unique_ptr<PdfElement> chartColumn(std::unique_ptr<PdfElement> upper, std::unique_ptr<PdfElement> lower)
{
    auto column = std::make_unique<PdfColumn>();
    // SpaceEvenly spreads the sire-side and dam-side blocks over the column's full height, lining
    // them up with the cards in the next column.
    column->setFillsMainAxis(true)
        .setMainAlignment(PdfMainAlignment::SpaceEvenly)
        .setCrossAlignment(PdfCrossAlignment::Center);
    column->add(std::move(upper)).add(verticalGap(8)).add(std::move(lower));
    return column;
}

std::unique_ptr<PdfElement> emptyCard()
{
    auto lines = std::make_unique<PdfColumn>();
    lines->add(line(QStringLiteral("Unknown"), PdfFont::Helvetica, 10, midGrey));
    lines->add(line(QString(), PdfFont::Helvetica, 8)).add(line(QString(), PdfFont::Helvetica, 8));
    return card(lightGrey, emptyPhotoSquare(), std::move(lines));
}

// Builds the cards of one chart from its data; ancestors are looked up by id, first entry first.
class ChartBuilder
{
public:
    ChartBuilder(const PedigreeData &data, const std::optional<ChartSubject> &subject) : _data(data), _subject(subject)
    {}

    std::unique_ptr<PdfElement> chart() const
    {
        // The first entry of depth 1 is the subject; none means the animal was deleted after the
        // data was read, and the chart is refused.
        const auto subject = std::find_if(_data.animals.begin(), _data.animals.end(),
                                          [](const PedigreeAnimal &animal) { return animal.depth == 1; });
        if (subject == _data.animals.end())
            throw std::runtime_error("The animal's record no longer exists");

        auto chart = std::make_unique<PdfRow>();
        chart->setFillsMainAxis(true).setCrossAlignment(PdfCrossAlignment::Center);
        // A ChartSubject's heading and detail card stands in for the animal's card, but the
        // ancestors still come from that entry's sire and dam ids.
        chart->add(_subject ? subjectCard(*_subject) : animalCard(*subject), columnFlex);
        chart->add(std::make_unique<PdfSpacer>(columnGap, 0));
        // From here each column holds the sire's side above the dam's side, each side built by
        // going one more generation up.
        chart->add(chartColumn(parentSection(*subject, Side::Sire), parentSection(*subject, Side::Dam)), columnFlex);
        chart->add(std::make_unique<PdfSpacer>(columnGap, 0));
        chart->add(chartColumn(grandparentsSection(*subject, Side::Sire), grandparentsSection(*subject, Side::Dam)),
                   columnFlex);
        chart->add(std::make_unique<PdfSpacer>(columnGap, 0));
        chart->add(
            chartColumn(greatGrandparentsSection(*subject, Side::Sire), greatGrandparentsSection(*subject, Side::Dam)),
            columnFlex);
        return chart;
    }

private:
    // The first entry of the animal's sire or dam; none for a 0 link or an id not among the entries.
    const PedigreeAnimal *parentOf(const PedigreeAnimal &animal, Side side) const
    {
        // Id 0 means no recorded parent. Otherwise a linear search takes the first matching entry,
        // so a later duplicate id is never drawn.
        const Id parentId = side == Side::Sire ? animal.sireId : animal.damId;
        if (parentId == 0)
            return nullptr;
        const auto found = std::find_if(_data.animals.begin(), _data.animals.end(),
                                        [parentId](const PedigreeAnimal &entry) { return entry.id == parentId; });
        return found == _data.animals.end() ? nullptr : &*found;
    }

    const ChartMark *markOf(const PedigreeAnimal &animal) const
    {
        // Marks exist only with a ChartSubject; an ordinary animal chart draws no badges or
        // coloured borders.
        if (!_subject)
            return nullptr;
        const auto found = std::find_if(_subject->marks.begin(), _subject->marks.end(),
                                        [&animal](const ChartMark &mark) { return mark.animalId == animal.id; });
        return found == _subject->marks.end() ? nullptr : &*found;
    }

    std::unique_ptr<PdfElement> animalCard(const PedigreeAnimal &animal) const
    {
        const QString name = animal.name.value_or(QStringLiteral("Unknown"));
        const ChartMark *mark = markOf(animal);
        auto lines = std::make_unique<PdfColumn>();
        if (mark)
            lines->add(markedNameLine(name, *mark));
        else
            lines->add(line(name, PdfFont::HelveticaBold, 9));
        lines->add(line(birthAndSexLine(animal), PdfFont::Helvetica, 8));
        // The animal's fields flagged for pedigrees are listed in the data's order, one 7-point
        // line each, after the birth line.
        for (const PedigreeFieldValue &field : _data.fields) {
            if (field.animalId == animal.id && field.includeInPedigree)
                lines->add(line(field.fieldName + QStringLiteral(": ") + field.value, PdfFont::Helvetica, 7));
        }
        if (mark)
            return card(mark->colour, photoSquare(animal), std::move(lines), markedBorderWidth);
        return card(midGrey, photoSquare(animal), std::move(lines));
    }

    static std::unique_ptr<PdfElement> subjectCard(const ChartSubject &subject)
    {
        auto lines = std::make_unique<PdfColumn>();
        lines->add(line(subject.heading, PdfFont::HelveticaBold, 9));
        lines->add(line(subject.detail, PdfFont::Helvetica, 8));
        // The subject card never shows a photo, only the empty square.
        return card(midGrey, emptyPhotoSquare(), std::move(lines));
    }

    std::unique_ptr<PdfElement> parentSection(const PedigreeAnimal &animal, Side side) const
    {
        if (const PedigreeAnimal *parent = parentOf(animal, side))
            return animalCard(*parent);
        return emptyCard();
    }

    std::unique_ptr<PdfElement> grandparentsSection(const PedigreeAnimal &animal, Side side) const
    {
        auto section = block();
        // Called with the subject, this gives the two parents of that side's parent, i.e. the
        // grandparents. An unknown parent still yields two empty cards, so the column keeps its
        // card count.
        if (const PedigreeAnimal *parent = parentOf(animal, side)) {
            section->add(parentSection(*parent, Side::Sire));
            section->add(verticalGap(pairGap));
            section->add(parentSection(*parent, Side::Dam));
        } else {
            section->add(emptyCard()).add(verticalGap(pairGap)).add(emptyCard());
        }
        return section;
    }

    std::unique_ptr<PdfElement> greatGrandparentsSection(const PedigreeAnimal &animal, Side side) const
    {
        auto section = block();
        // Going up twice through grandparentsSection gives four great-grandparents per side.
        if (const PedigreeAnimal *parent = parentOf(animal, side)) {
            section->add(grandparentsSection(*parent, Side::Sire));
            section->add(verticalGap(sideGap));
            section->add(grandparentsSection(*parent, Side::Dam));
            return section;
        }
        // With the parent unknown, four empty cards separated by three gaps take the places of the
        // four great-grandparents.
        for (int index = 0; index < 4; ++index) {
            if (index > 0)
                section->add(verticalGap(sideGap));
            section->add(emptyCard());
        }
        return section;
    }

    // Both are references to the caller's objects. buildPedigreePage uses the builder only within
    // the call, while they are alive.
    const PedigreeData &_data;
    const std::optional<ChartSubject> &_subject;
};

// The note and the legend under it, ending the title block.
void addNote(PdfColumn &title, const QString &note, const std::vector<ChartLegendLine> &legend)
{
    // The note is shown only when non-empty; the legend follows with a 2-point lead and a 1-point
    // gap before each line.
    if (!note.isEmpty())
        title.add(verticalGap(4)).add(line(note, PdfFont::Helvetica, 8));
    if (!legend.empty())
        title.add(verticalGap(2));
    for (const ChartLegendLine &entry : legend)
        title.add(verticalGap(1)).add(legendLine(entry));
}

std::unique_ptr<PdfElement> titleBlock(const std::optional<BreederSettings> &settings, const QString &titleName,
                                       const QString &note, const std::vector<ChartLegendLine> &legend)
{
    auto title = std::make_unique<PdfColumn>();
    title->add(line(titleName, PdfFont::HelveticaBold, 14));
    // Without breeder settings, only the title name, then the note and legend.
    if (!settings) {
        addNote(*title, note, legend);
        return title;
    }
    title->add(verticalGap(4)).add(line(settings->breederName, PdfFont::HelveticaBold, 9));
    // An empty address is skipped like an absent one.
    if (settings->address && !settings->address->isEmpty())
        title->add(verticalGap(2)).add(line(*settings->address, PdfFont::Helvetica, 8));
    const std::optional<QString> contacts[] = {settings->phone, settings->email, settings->website};
    // One 2-point gap before the contact lines when any is present. The lines are then stacked
    // without gaps, in the order phone, email, website.
    if (settings->phone || settings->email || settings->website)
        title->add(verticalGap(2));
    for (const std::optional<QString> &contact : contacts) {
        if (contact)
            title->add(line(*contact, PdfFont::Helvetica, 8));
    }
    addNote(*title, note, legend);
    return title;
}

} // namespace

int pedigreePhotoPixels()
{
    // The 40-point photo side in pixels, so photo images can be prepared at the size they will
    // print.
    return printPixels(photoSide);
}

std::unique_ptr<PdfElement> buildPedigreePage(const PedigreeData &data, const std::optional<BreederSettings> &settings,
                                              const QString &titleName, const std::optional<ChartSubject> &subject)
{
    auto page = std::make_unique<PdfStack>();
    page->add(ChartBuilder(data, subject).chart());
    // The note and legend come only from a ChartSubject; without one, the title block has neither.
    page->add(titleBlock(settings, titleName, subject ? subject->note : QString(),
                         subject ? subject->legend : std::vector<ChartLegendLine>()),
              PdfStack::Room::Unbounded);
    return page;
}

QByteArray pedigreeDocumentBytes(PdfElement &page)
{
    PdfDocument document;
    // The page is laid out inside 32-point margins on every side of a landscape letter sheet.
    document.addPage(PdfDocument::letterLandscape, QMarginsF(pageMargin, pageMargin, pageMargin, pageMargin), page);
    return document.bytes();
}

} // namespace kinlark
