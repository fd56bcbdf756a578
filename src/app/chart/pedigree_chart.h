#pragma once

#include "database/models/breeder_settings.h"
#include "database/pedigree_data.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace kinlark {

class PdfElement;

// The content of a pedigree page: four columns of cards (the animal, its parents, grandparents
// and great-grandparents, an empty "Unknown" card where an ancestor is missing) with the title
// block over their top-left corner: `titleName` in bold and, when there are settings, the
// breeder's name, address and contacts. A card shows its animal's values of fields marked for the
// pedigree. Photo files are read here; nothing else is. Throws when the data has no depth-1 animal
// or a date of birth is no date.
std::unique_ptr<PdfElement> buildPedigreePage(const PedigreeData &data, const std::optional<BreederSettings> &settings,
                                              const QString &titleName);

// The finished one-page PDF (US Letter, landscape, 32-point margins) with `page` as its content.
// Lays the page out and paints it, reading photo files: slow, meant for a background thread.
QByteArray pedigreeDocumentBytes(PdfElement &page);

} // namespace kinlark
