/*
 * Checks, one table row per character, that winAnsiByte maps a Unicode code point to its
 * Windows-1252 byte and yields 0 when the code page has no byte for it: letters it lacks, scripts
 * it lacks, bytes the code page leaves undefined, control characters, DEL and code points above
 * 0xFFFF.
 */
#include "pdf/win_ansi.h"

#include <QTest>

using namespace kinlark;

class TestWinAnsi : public QObject
{
    Q_OBJECT

private slots:
    void mapsCharactersToBytes_data()
    {
        QTest::addColumn<uint>("codePoint");
        QTest::addColumn<int>("byte");
        QTest::newRow("ascii letter") << uint('B') << int('B');
        QTest::newRow("blank") << uint(' ') << int(' ');
        QTest::newRow("latin-1 letter") << uint(0xE9) << 0xE9;
        QTest::newRow("no-break space") << uint(0xA0) << 0xA0;
        QTest::newRow("euro sign") << uint(0x20AC) << 0x80;
        QTest::newRow("Z with caron") << uint(0x017D) << 0x8E;
        QTest::newRow("closing double quote") << uint(0x201D) << 0x94;
        QTest::newRow("C with caron is not in it") << uint(0x010C) << 0;
        QTest::newRow("cyrillic") << uint(0x0416) << 0;
        QTest::newRow("byte 0x81 is undefined") << uint(0x81) << 0;
        QTest::newRow("control character") << uint(0x01) << 0;
        QTest::newRow("delete") << uint(0x7F) << 0;
        QTest::newRow("outside the basic plane") << uint(0x1F436) << 0;
    }

    void mapsCharactersToBytes()
    {
        QFETCH(uint, codePoint);
        QFETCH(int, byte);
        // Bytes of 0x80 and above, such as 0x94, compare as 148 against the int column only
        // through this cast, whatever the signedness of the returned type.
        QCOMPARE(static_cast<unsigned char>(winAnsiByte(codePoint)), byte);
    }
};

QTEST_MAIN(TestWinAnsi)
#include "test_win_ansi.moc"
