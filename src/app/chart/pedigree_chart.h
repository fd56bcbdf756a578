#pragma once

#include "database/models/breeder_settings.h"
#include "database/models/pedigree_data.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace kinlark {

class PdfElement;

// An ancestor drawn at several places of a planned litter's chart: each of its cards shows the
// number beside the name and has a border in the colour.
struct ChartMark
{
    Id animalId = 0;
    int number = 0;
    QColor colour;
};

// One line of the marks' legend, after a square of the mark's colour: "1  Rex — 3 times, 3.91 %".
struct ChartLegendLine
{
    QColor colour;
    QString text;
};

// A chart of an animal that does not exist (a planned litter): its subject card shows `heading`
// and `detail` instead of an animal, and the title block ends with `note` and the legend of the
// marked ancestors.
struct ChartSubject
{
    QString heading;
    QString detail;
    QString note;
    std::vector<ChartMark> marks;
    std::vector<ChartLegendLine> legend;
};

// The content of a pedigree page: four columns of cards (the animal, its parents, grandparents
// and great-grandparents, an empty "Unknown" card where an ancestor is missing) with the title
// block over their top-left corner: `titleName` in bold and, when there are settings, the
// breeder's name, address and contacts. A card shows its animal's values of fields marked for the
// pedigree. Photo files are read here; nothing else is. Throws when the data has no depth-1 animal
// or a date of birth is no date. With `subject`, the depth-1 entry only links the chart's parents.
std::unique_ptr<PdfElement> buildPedigreePage(const PedigreeData &data, const std::optional<BreederSettings> &settings,
                                              const QString &titleName,
                                              const std::optional<ChartSubject> &subject = std::nullopt);

// The pixels a photo's picture needs on its shorter side for the chart to print the photo at the
// print resolution: the thumbnail a photo gets once it is chosen.
int pedigreePhotoPixels();

// The finished one-page PDF (US Letter, landscape, 32-point margins) with `page` as its content.
// Lays the page out and paints it, reading photo files: slow, meant for a background thread.
QByteArray pedigreeDocumentBytes(PdfElement &page);

} // namespace kinlark
