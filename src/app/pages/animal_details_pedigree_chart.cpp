// The pedigree chart of the animal form: the title block and four columns of cards, built from
// the rows that generation read (nothing else is read here but the photo files).
#include "pages/animal_details.h"

#include "pedigree/pdf_box.h"
#include "pedigree/pdf_flex.h"
#include "pedigree/pdf_image.h"
#include "pedigree/pdf_spacer.h"
#include "pedigree/pdf_stack.h"
#include "pedigree/pdf_text.h"

#include <QFileInfo>

#include <stdexcept>

namespace kinlark {

namespace {

const QColor lightGrey(224, 224, 224);
const QColor midGrey(158, 158, 158);
// Photos are laid out as squares of this side, both the empty square and the image scaled from a
// file, so every card's photo area has the same size.
constexpr qreal photoSide = 40;
constexpr qreal columnGap = 4;
// pairGap separates the sire and dam cards inside a grandparents section; sideGap separates the
// two grandparent pairs of a great-grandparents section, and the four cards of its empty form.
constexpr qreal pairGap = 8;
constexpr qreal sideGap = 4;
// All four chart columns get this same weight, so the width left after the three column gaps is
// shared evenly among them.
constexpr int columnFlex = 2;

std::unique_ptr<PdfText> line(const QString &text, PdfFont font, qreal size, const QColor &color = Qt::black)
{
    return std::make_unique<PdfText>(text, PdfTextStyle{font, size, color});
}

std::unique_ptr<PdfSpacer> verticalGap(qreal height)
{
    return std::make_unique<PdfSpacer>(0, height);
}

// Strings pass as they are and integers and reals go through QString::number; any other
// alternative gives none, which callers replace with a default such as "Unknown" or an empty
// string.
std::optional<QString> textOf(const Value &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    if (const auto *number = std::get_if<std::int64_t>(&value))
        return QString::number(*number);
    if (const auto *real = std::get_if<double>(&value))
        return QString::number(*real);
    return std::nullopt;
}

// Only an integer, or a string that parses as a 64-bit integer, gives a value: "42" gives 42,
// while a real or "4x" gives none.
std::optional<std::int64_t> integerOf(const Value &value)
{
    if (const auto *number = std::get_if<std::int64_t>(&value))
        return *number;
    if (const auto *text = std::get_if<QString>(&value)) {
        bool ok = false;
        const qlonglong number = text->toLongLong(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

// The first pedigree row of the parent named by `key` ("sireId" or "damId"); none for a null or
// 0 link and for an id that is not among the rows.
const Row *findParent(const Row &animal, const QString &key, const Rows &pedigree)
{
    // The comparison below is between optionals, so a row without a usable id never matches; the
    // loop returns the first match, so with duplicate ids the earliest row wins.
    const std::optional<std::int64_t> parentId = integerOf(animal.value(key));
    if (!parentId || *parentId == 0)
        return nullptr;
    for (const Row &row : pedigree) {
        if (integerOf(row.value(u"id")) == parentId)
            return &row;
    }
    return nullptr;
}

// A missing or non-text date shows "Unknown"; a stored text that does not parse throws, which
// stops the whole page. A parsed date of 5 March 2021 prints as "03/05/2021".
QString birthAndSexLine(const Row &animal)
{
    QString birth = QStringLiteral("Unknown");
    if (const std::optional<QString> stored = textOf(animal.value(u"dateOfBirth"))) {
        const std::optional<LocalDateTime> parsed = LocalDateTime::parseIso(*stored);
        if (!parsed)
            throw std::runtime_error(QStringLiteral("Invalid date of birth: %1").arg(*stored).toStdString());
        birth = parsed->date().toString(u"MM/dd/yyyy");
    }
    // A missing sex passes an empty code to sexWord.
    return birth + QLatin1Char(' ') + sexWord(textOf(animal.value(u"sex")).value_or(QString()));
}

std::unique_ptr<PdfElement> emptyPhotoSquare()
{
    auto square = std::make_unique<PdfBox>(PdfBoxStyle{lightGrey, 1, 0, 0, std::nullopt});
    // The fixed size matches the photo's, so cards line up whether or not an animal has a photo.
    square->setFixedSize(QSizeF(photoSide, photoSide));
    return square;
}

std::unique_ptr<PdfElement> photoSquare(const Row &animal)
{
    const std::optional<QString> path = textOf(animal.value(u"photoPath"));
    // A missing path, or one that does not name an existing regular file, falls back to the empty
    // square rather than failing the page.
    if (!path || !QFileInfo(*path).isFile())
        return emptyPhotoSquare();
    auto image = PdfImage::fromFile(*path, QSizeF(photoSide, photoSide));
    image->setDescription(QStringLiteral("The photo of ") + textOf(animal.value(u"name")).value_or(QString()));
    return image;
}

// A card: the bordered box around the photo square and the text lines beside it.
std::unique_ptr<PdfElement> card(const QColor &border, std::unique_ptr<PdfElement> photo,
                                 std::unique_ptr<PdfElement> lines)
{
    // Spanning the box's width, the row centres its items vertically; the text lines get weight 1,
    // so they take whatever width the photo and the 8-point spacer leave.
    auto row = std::make_unique<PdfRow>();
    row->setFillsMainAxis(true).setCrossAlignment(PdfCrossAlignment::Center);
    row->add(std::move(photo)).add(std::make_unique<PdfSpacer>(8, 0)).add(std::move(lines), 1);
    return std::make_unique<PdfBox>(PdfBoxStyle{border, 1, 4, 8, std::nullopt}, std::move(row));
}

// A block of items one above the other, centred across, as high as its items.
std::unique_ptr<PdfColumn> block()
{
    // Unlike chartColumn, this column does not fill its main axis, so nested sections keep their
    // natural height.
    auto column = std::make_unique<PdfColumn>();
    column->setCrossAlignment(PdfCrossAlignment::Center);
    return column;
}

std::unique_ptr<PdfElement> chartColumn(std::unique_ptr<PdfElement> upper, std::unique_ptr<PdfElement> lower)
{
    auto column = std::make_unique<PdfColumn>();
    // Filling the column's height with space spread evenly lets the sire half and the dam half
    // share the height of the tallest column.
    column->setFillsMainAxis(true)
        .setMainAlignment(PdfMainAlignment::SpaceEvenly)
        .setCrossAlignment(PdfCrossAlignment::Center);
    column->add(std::move(upper)).add(verticalGap(8)).add(std::move(lower));
    return column;
}

} // namespace

std::unique_ptr<PdfElement> AnimalDetails::_buildPedigreePage(const Rows &pedigree, const Rows &fields,
                                                              const std::optional<BreederSettings> &settings) const
{
    auto page = std::make_unique<PdfStack>();
    // The chart is added first and the title block after it, the latter with Room::Unbounded.
    page->add(_buildPedigreeChart(pedigree, fields));
    page->add(_buildTitleBlock(settings), PdfStack::Room::Unbounded);
    return page;
}

std::unique_ptr<PdfElement> AnimalDetails::_buildTitleBlock(const std::optional<BreederSettings> &settings) const
{
    auto title = std::make_unique<PdfColumn>();
    title->add(line(_name, PdfFont::HelveticaBold, 14));
    // Without breeder settings the title is only the form's current name.
    if (!settings)
        return title;
    title->add(verticalGap(4)).add(line(settings->breederName, PdfFont::HelveticaBold, 9));
    // The address shows only when present and non-empty, while each contact below shows whenever
    // it is present, even if empty.
    if (settings->address && !settings->address->isEmpty())
        title->add(verticalGap(2)).add(line(*settings->address, PdfFont::Helvetica, 8));
    const std::optional<QString> contacts[] = {settings->phone, settings->email, settings->website};
    // A single 2-point gap precedes the whole group of contacts, which then follow one per line in
    // phone, email, website order.
    if (settings->phone || settings->email || settings->website)
        title->add(verticalGap(2));
    for (const std::optional<QString> &contact : contacts) {
        if (contact)
            title->add(line(*contact, PdfFont::Helvetica, 8));
    }
    return title;
}

std::unique_ptr<PdfElement> AnimalDetails::_buildPedigreeChart(const Rows &pedigree, const Rows &fields) const
{
    // The subject is the first row at depth 1; a depth stored as the text "1" counts too.
    const auto subject = std::find_if(pedigree.begin(), pedigree.end(),
                                      [](const Row &row) { return integerOf(row.value(u"depth")) == 1; });
    if (subject == pedigree.end())
        throw std::runtime_error("The animal's record no longer exists");

    const QString sire = QStringLiteral("sireId");
    const QString dam = QStringLiteral("damId");
    // The columns run left to right: subject, parents, grandparents, great-grandparents, with the
    // sire's side above the dam's in each.
    auto chart = std::make_unique<PdfRow>();
    chart->setFillsMainAxis(true).setCrossAlignment(PdfCrossAlignment::Center);
    chart->add(_buildAnimalCard(*subject, fields), columnFlex);
    chart->add(std::make_unique<PdfSpacer>(columnGap, 0));
    chart->add(chartColumn(_buildParentSection(*subject, sire, pedigree, fields),
                           _buildParentSection(*subject, dam, pedigree, fields)),
               columnFlex);
    chart->add(std::make_unique<PdfSpacer>(columnGap, 0));
    chart->add(chartColumn(_buildGrandparentsSection(*subject, sire, pedigree, fields),
                           _buildGrandparentsSection(*subject, dam, pedigree, fields)),
               columnFlex);
    chart->add(std::make_unique<PdfSpacer>(columnGap, 0));
    chart->add(chartColumn(_buildGreatGrandparentsSection(*subject, sire, pedigree, fields),
                           _buildGreatGrandparentsSection(*subject, dam, pedigree, fields)),
               columnFlex);
    return chart;
}

std::unique_ptr<PdfElement> AnimalDetails::_buildAnimalCard(const Row &animal, const Rows &fields) const
{
    auto lines = std::make_unique<PdfColumn>();
    lines->add(line(textOf(animal.value(u"name")).value_or(QStringLiteral("Unknown")), PdfFont::HelveticaBold, 9));
    lines->add(line(birthAndSexLine(animal), PdfFont::Helvetica, 8));
    const std::optional<std::int64_t> id = integerOf(animal.value(u"id"));
    for (const Row &field : fields) {
        // Only the custom values of this card's animal that are marked for the pedigree with
        // exactly 1 are listed.
        if (integerOf(field.value(u"animalId")) != id || integerOf(field.value(u"includeInPedigree")) != 1)
            continue;
        // For example, a field "Colour" whose value is the integer 3 prints as "Colour: 3"; a
        // missing name or value leaves that side empty.
        const QString text = textOf(field.value(u"fieldName")).value_or(QString()) + QStringLiteral(": ")
            + textOf(field.value(u"value")).value_or(QString());
        lines->add(line(text, PdfFont::Helvetica, 7));
    }
    return card(midGrey, photoSquare(animal), std::move(lines));
}

std::unique_ptr<PdfElement> AnimalDetails::_buildEmptyCard() const
{
    auto lines = std::make_unique<PdfColumn>();
    lines->add(line(QStringLiteral("Unknown"), PdfFont::Helvetica, 10, midGrey));
    // Two blank 8-point lines follow the name, so the card's text column is taller than the name
    // alone.
    lines->add(line(QString(), PdfFont::Helvetica, 8)).add(line(QString(), PdfFont::Helvetica, 8));
    return card(lightGrey, emptyPhotoSquare(), std::move(lines));
}

std::unique_ptr<PdfElement> AnimalDetails::_buildParentSection(const Row &animal, const QString &key,
                                                               const Rows &pedigree, const Rows &fields) const
{
    if (const Row *parent = findParent(animal, key, pedigree))
        return _buildAnimalCard(*parent, fields);
    return _buildEmptyCard();
}

std::unique_ptr<PdfElement> AnimalDetails::_buildGrandparentsSection(const Row &animal, const QString &key,
                                                                     const Rows &pedigree, const Rows &fields) const
{
    auto section = block();
    // The parent's own sire and dam are looked up in the same rows; with no parent both places get
    // empty cards, so the section always holds two cards.
    if (const Row *parent = findParent(animal, key, pedigree)) {
        section->add(_buildParentSection(*parent, QStringLiteral("sireId"), pedigree, fields));
        section->add(verticalGap(pairGap));
        section->add(_buildParentSection(*parent, QStringLiteral("damId"), pedigree, fields));
    } else {
        section->add(_buildEmptyCard()).add(verticalGap(pairGap)).add(_buildEmptyCard());
    }
    return section;
}

std::unique_ptr<PdfElement> AnimalDetails::_buildGreatGrandparentsSection(const Row &animal, const QString &key,
                                                                          const Rows &pedigree,
                                                                          const Rows &fields) const
{
    auto section = block();
    // A known parent gives two grandparents sections of two cards each; with no parent, four empty
    // cards stand in their place, so each half of the last column always holds four cards and the
    // column eight.
    if (const Row *parent = findParent(animal, key, pedigree)) {
        section->add(_buildGrandparentsSection(*parent, QStringLiteral("sireId"), pedigree, fields));
        section->add(verticalGap(sideGap));
        section->add(_buildGrandparentsSection(*parent, QStringLiteral("damId"), pedigree, fields));
        return section;
    }
    for (int index = 0; index < 4; ++index) {
        if (index > 0)
            section->add(verticalGap(sideGap));
        section->add(_buildEmptyCard());
    }
    return section;
}

} // namespace kinlark
