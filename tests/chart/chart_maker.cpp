// Prints a chart of an animal with 14 ancestors, each with a photo, as a Kinlark process of its
// own does: chart_maker <output PDF> <15 photos>. The thumbnail cache is the one the environment names.
#include "chart/pedigree_chart.h"
#include "pdf/pdf_element.h"

#include <QFile>
#include <QGuiApplication>

using namespace kinlark;

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 17)
        return 2;
    PedigreeData data;
    // Animal n's parents are 2n and 2n + 1: depth 1 to 4.
    for (int number = 1; number <= 15; ++number) {
        PedigreeAnimal animal;
        animal.id = number;
        animal.depth = number < 2 ? 1 : number < 4 ? 2 : number < 8 ? 3 : 4;
        animal.name = QStringLiteral("Animal %1").arg(number);
        animal.sex = number % 2 ? QStringLiteral("f") : QStringLiteral("m");
        animal.sireId = number < 8 ? 2 * number : 0;
        animal.damId = number < 8 ? 2 * number + 1 : 0;
        animal.dateOfBirth = QStringLiteral("2020-03-15T00:00:00.000");
        animal.photoPath = arguments.at(1 + number);
        data.animals.push_back(animal);
    }
    const std::unique_ptr<PdfElement> page = buildPedigreePage(data, std::nullopt, QStringLiteral("Animal 1"));
    QFile output(arguments.at(1));
    return output.open(QIODevice::WriteOnly) && output.write(pedigreeDocumentBytes(*page)) > 0 ? 0 : 1;
}
