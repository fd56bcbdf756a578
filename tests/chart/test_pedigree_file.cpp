/*
 * Checks pedigreeFileName against a table of typed names, each row giving the name and the part of
 * it expected between the fixed "pedigree_" prefix and the millisecond suffix. The data slot
 * covers separators, non-Latin text and names at or past the byte limit. The test slot rebuilds
 * the full expected name with fileNameFor and also checks that the UTF-8 size never exceeds 255
 * bytes.
 */
#include "chart/pedigree_file.h"

#include <QTest>

using namespace kinlark;

namespace {

// Passed to pedigreeFileName and written out again in fileNameFor's suffix, so the two must stay
// equal.
constexpr std::int64_t milliseconds = 1700000000000;
// "pedigree_" and "_1700000000000.pdf" leave 228 of a file name's 255 bytes to the name.
constexpr qsizetype nameBytes = 255 - 9 - 18;

QString fileNameFor(const QString &name)
{
    return QStringLiteral("pedigree_") + name + QStringLiteral("_1700000000000.pdf");
}

} // namespace

class TestPedigreeFile : public QObject
{
    Q_OBJECT

private slots:
    void fileNameKeepsTheTypedNameWhileItFits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kept");
        // 228 ASCII letters, one byte each, fill the name's share exactly.
        const QString fits = QString(nameBytes, QLatin1Char('a'));
        QTest::newRow("plain") << QStringLiteral("Bella") << QStringLiteral("Bella");
        QTest::newRow("separators and control characters") << QStringLiteral("A/B\tC") << QStringLiteral("A_B_C");
        QTest::newRow("non-latin") << QStringLiteral("Дружок 名前") << QStringLiteral("Дружок 名前");
        QTest::newRow("exactly 255 bytes in all") << fits << fits;
        QTest::newRow("one byte too long") << fits + QLatin1Char('b') << fits;
        // Two bytes a letter: 114 fit in 228 bytes.
        QTest::newRow("cut at a whole letter") << QString(120, QChar(0x0416)) << QString(114, QChar(0x0416));
        // e and a combining accent, three bytes: a cut never leaves the letter without its accent.
        QTest::newRow("letter with its accent") << QString(nameBytes - 2, QLatin1Char('a')) + QStringLiteral("e\u0301")
                                                << QString(nameBytes - 2, QLatin1Char('a'));
        // The emoji is four UTF-8 bytes: 226 + 4 = 230 exceeds 228, so it is dropped whole and no
        // half of its surrogate pair is left.
        QTest::newRow("outside the basic plane") << QString(nameBytes - 2, QLatin1Char('a'))
                + QStringLiteral("\U0001F436") << QString(nameBytes - 2, QLatin1Char('a'));
    }

    void fileNameKeepsTheTypedNameWhileItFits()
    {
        QFETCH(QString, name);
        QFETCH(QString, kept);
        const QString fileName = pedigreeFileName(name, milliseconds);
        QCOMPARE(fileName, fileNameFor(kept));
        // The limit is checked in UTF-8 bytes, not in QString length, since the non-Latin rows
        // differ there.
        QCOMPARE_LE(fileName.toUtf8().size(), 255);
    }
};

QTEST_MAIN(TestPedigreeFile)
#include "test_pedigree_file.moc"
