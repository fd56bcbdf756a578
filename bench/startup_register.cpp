/*
 * Builds, once, a home folder holding a generated register of 10,000 animals with names, sexes and
 * birth dates; every second animal also gets a generated JPEG photo and its list thumbnail, and
 * all rows are then inserted through the program's own database layer. largeRegisterHome reuses
 * the folder when its "complete" marker exists. Otherwise it deletes whatever is left, fills the
 * folder again and writes the marker last, so a fill that was cut short is redone from scratch.
 * The fixed seed makes every fill produce the same register.
 */
#include "startup_register.h"

#include "database/database_helper.h"
#include "database/internal/database.h"
#include "database/internal/database_factory.h"
#include "database/internal/sql.h"
#include "database/models/local_date_time.h"
#include "images/photo_thumbnails.h"
#include "pages/animals/animal_row_delegate.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>

#include <random>

using namespace kinlark;

namespace {

// Every second animal has a photo, so this count also sets the 5,000 photos and thumbnails.
constexpr int animals = 10'000;
// The folder name under the temporary folder; a different name makes a fresh register instead of
// reusing the kept one.
const QString version = QStringLiteral("kinlark-bench-register-10000-v1");

// Joins two or three syllables drawn from the table and upper-cases the first letter, e.g. "bel"
// then "max" gives "Belmax".
QString generatedName(std::mt19937 &random)
{
    static const char *const syllables[] = {"bel", "la", "rex", "ab", "bey", "max", "ro", "sa", "ky", "lu",
                                            "na",  "to", "bi",  "ra", "mi",  "do",  "zu", "fe", "li", "an"};
    std::uniform_int_distribution<int> syllable(0, int(std::size(syllables)) - 1);
    QString name;
    for (int i = 2 + int(random() % 2); i > 0; --i)
        name += QString::fromLatin1(syllables[syllable(random)]);
    name[0] = name[0].toUpper();
    return name;
}

// A photo of a camera's proportions with a colour of its own.
void writePhoto(const QString &path, int index)
{
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 640, 480);
    // The two hues step by 37 and 53 degrees per index, wrapped at 360, so neighbouring photos
    // differ; index 2 gives hues 74 and 106.
    gradient.setColorAt(0, QColor::fromHsv(index * 37 % 360, 180, 220));
    gradient.setColorAt(1, QColor::fromHsv(index * 53 % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    image.save(path, "JPEG", 85);
}

void fill(const QString &documents, const QString &thumbnails)
{
    // A fixed seed, so names, sexes and dates come out the same on every fill.
    std::mt19937 random(20240501);
    const QString photos = documents + QStringLiteral("/animal_images");
    QDir().mkpath(photos);
    // Thumbnails are made at the list row's size while the photos are written, so the register
    // starts with its thumbnails already cached.
    const PhotoThumbnails cache{ThumbnailLocation(thumbnails)};
    struct Row
    {
        QString name, sex, born;
        Value photo;
    };
    std::vector<Row> rows;
    for (int i = 0; i < animals; ++i) {
        // The sex is one of "m", "f" or "u", and the birth date falls within 24×365 days after 1
        // January 2000.
        Row row{generatedName(random),
                QString(QChar(u"mfu"[random() % 3])),
                LocalDateTime::fromDate(QDate(2000, 1, 1).addDays(int(random() % (24 * 365)))).toIsoString(),
                {}};
        if (i % 2 == 0) {
            const QString path = photos + QStringLiteral("/photo_%1.jpg").arg(i);
            writePhoto(path, i);
            cache.covering(path, AnimalRowDelegate::thumbnailSize);
            row.photo = path;
        }
        rows.push_back(row);
    }

    auto &services = PlatformServices::instance();
    services.setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(documents));
    // The documents folder is set before db() is first awaited, so the database file is created in
    // this home's Documents.
    DatabaseHelper::instance().setDatabaseFactory(
        std::make_shared<DatabaseFactory>(std::make_shared<WorkerExecutor>()));
    const std::shared_ptr<Database> database = QCoro::waitFor(DatabaseHelper::instance().db());
    database
        ->transaction([rows = std::move(rows)](SQLite::Database &connection) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                sql::execute(
                    connection,
                    QStringLiteral("INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId, photoPath) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    {rows[i].name, rows[i].sex, rows[i].born, std::int64_t(i / 2), std::int64_t(i / 3), rows[i].photo});
            }
        })
        .waitForFinished();
    // The database is closed only after the insert transaction has finished.
    DatabaseHelper::instance().close();
}

} // namespace

QString largeRegisterHome()
{
    const QString home = QDir::tempPath() + QLatin1Char('/') + version;
    const QString complete = home + QStringLiteral("/complete");
    if (QFile::exists(complete))
        return home;
    // Removes what an interrupted earlier fill left behind, since the marker was missing.
    QDir(home).removeRecursively();
    fill(home + QStringLiteral("/Documents"), home + QStringLiteral("/.cache/thumbnails"));
    // The marker is written only after fill returns, so its presence means the register is whole.
    QFile(complete).open(QIODevice::WriteOnly);
    return home;
}
