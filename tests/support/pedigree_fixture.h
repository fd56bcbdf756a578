#pragma once

#include "support/fake_platform.h"
#include "support/pdf_reader.h"
#include "support/register_fixture.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QToolButton>

namespace kinlark::testing {

// The left edge of the card texts in each of the four columns: margin, column offset (179 + 4
// per column), inset 8, photo 40 and its 8-point gap.
inline qreal columnTextLeft(int column)
{
    return 32 + column * 183 + 8 + 40 + 8;
}

// The column (0 to 3) whose texts start at the word's left edge, or -1.
inline int columnOf(const PdfWord &word)
{
    for (int column = 0; column < 4; ++column)
        if (qAbs(word.box.left() - columnTextLeft(column)) < 0.6)
            return column;
    return -1;
}

inline Id addAnimal(TestEnvironment &env, const QString &name, Id sireId = 0, Id damId = 0,
                    const QString &sex = QStringLiteral("m"), const Value &photoPath = {})
{
    return insertAnimalRow(env, name, sex, QStringLiteral("2020-03-15T00:00:00.000"), photoPath, {}, sireId, damId);
}

// A breed with one custom field; returns the field's id.
inline Id addField(TestEnvironment &env, const QString &name, bool includeInPedigree, int displayOrder)
{
    env.exec(QStringLiteral("INSERT OR IGNORE INTO Breeds (id, name) VALUES (1, 'Collie')"));
    return env.insert(QStringLiteral("INSERT INTO CustomFields (breedId, fieldName, fieldType, includeInPedigree, "
                                     "displayOrder) VALUES (1, ?, 'text', ?, ?)"),
                      {name, std::int64_t(includeInPedigree ? 1 : 0), std::int64_t(displayOrder)});
}

inline void addValue(TestEnvironment &env, Id animalId, Id fieldId, const QString &value)
{
    env.exec(QStringLiteral("INSERT INTO CustomFieldValues (animalId, customFieldId, value) VALUES (?, ?, ?)"),
             {animalId, fieldId, value});
}

// The animal and its ancestors to great-grandparents, named by their path from the animal:
// "Subject", "Sire", "Dam", "SireSire", ... "DamDamDam". Returns the animal's id.
inline Id addFullTree(TestEnvironment &env, const QString &path = QString(), int depth = 1,
                      const std::function<void(Id, const QString &)> &each = {})
{
    Id sire = 0;
    Id dam = 0;
    if (depth < 4) {
        sire = addFullTree(env, path + QStringLiteral("Sire"), depth + 1, each);
        dam = addFullTree(env, path + QStringLiteral("Dam"), depth + 1, each);
    }
    const QString name = path.isEmpty() ? QStringLiteral("Subject") : path;
    const Id id = addAnimal(env, name, sire, dam,
                            path.endsWith(QLatin1String("Dam")) ? QStringLiteral("f") : QStringLiteral("m"));
    if (each)
        each(id, name);
    return id;
}

inline QByteArray jpegPhoto(QSize size, QColor color = QColor(200, 120, 40))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    for (int y = 0; y < size.height(); y += 16)
        for (int x = (y / 16) % 2 * 16; x < size.width(); x += 32)
            image.setPixelColor(x, y, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Drives the animal form's pedigree button and options dialog.
class PedigreeDriver
{
public:
    PedigreeDriver(TestEnvironment &env, Id animalId)
        : _env(env), opened(std::make_unique<OpenedForm>(env.services(), env.storedAnimal(animalId)))
    {
        QVERIFY(opened->loaded());
    }

    QToolButton *pedigreeButton() const { return opened->byName<QToolButton>(QStringLiteral("Pedigree")); }

    QDialog *openOptions() const
    {
        pedigreeButton()->click();
        QDialog *dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = options()) != nullptr; }, 5000))
            return nullptr;
        return dialog;
    }

    QDialog *options() const
    {
        auto *dialog = opened->window.root->findChild<QDialog *>(QStringLiteral("pedigreeOptions"));
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

    static QPushButton *entry(QDialog *dialog, const QString &text)
    {
        for (auto *button : dialog->findChildren<QPushButton *>())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    // Chooses the generate entry and waits until the run has ended.
    void generate() const
    {
        QDialog *dialog = openOptions();
        QVERIFY(dialog);
        QPushButton *button = entry(dialog, QStringLiteral("Generate Pedigree"));
        if (!button)
            button = entry(dialog, QStringLiteral("Generate New Pedigree"));
        const OperationWatch runs(opened->form, QStringLiteral("generatePedigree"));
        button->click();
        QVERIFY(runs.waitFor(1, 30000));
    }

    // Picks an entry of the form's Breed dropdown, as the user does.
    void pickBreed(const QString &name) const
    {
        auto *dropdown = opened->byName<QComboBox>(QStringLiteral("Breed"));
        const int index = dropdown->findText(name);
        QVERIFY(index >= 0);
        dropdown->setCurrentIndex(index);
        emit dropdown->activated(index);
    }

    QString lastMessage() const { return opened->window.messageTexts().value(opened->window.messages->count() - 1); }
    int lastMessageDuration() const { return opened->window.messages->last().at(1).toInt(); }

    QString pedigreeFolder() const { return _env.documentsPath() + QStringLiteral("/pedigrees"); }
    QStringList pedigreeFiles() const { return QDir(pedigreeFolder()).entryList(QDir::Files); }

    // The file of the last successful run, read back.
    PdfReader lastDocument() const
    {
        const QString prefix = QStringLiteral("Pedigree saved to: ");
        return PdfReader::fromFile(lastMessage().mid(prefix.size()));
    }

    TestEnvironment &_env;
    FakePlatform platform;
    std::unique_ptr<OpenedForm> opened;
};

} // namespace kinlark::testing
