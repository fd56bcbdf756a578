/*
 * Checks toWinAnsi, which turns a QString into Windows-1252 bytes. Per the rows, decomposed input
 * is composed first, a letter the code page lacks falls back to its base or compatibility letters,
 * and tab becomes a blank. Anything with no Latin form, including control characters and code
 * points outside the basic plane, becomes '?'.
 */
#include "pedigree/win_ansi.h"

#include <QTest>

using namespace kinlark;

class TestWinAnsi : public QObject
{
    Q_OBJECT

private slots:
    void convertsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("ascii") << QStringLiteral("Bella 03/15/2020") << QByteArray("Bella 03/15/2020");
        QTest::newRow("latin-1 letters") << QStringLiteral("Ærø Müller") << QByteArray("\xC6r\xF8 M\xFCller");
        QTest::newRow("windows-1252 extras") << QStringLiteral("€5 – „Ž“ œ")
                                             << QByteArray("\x80" "5 \x96 \x84\x8E\x93 \x9C");
        // Č loses its caron to become C and ź becomes z, while Ł, which has no base-letter
        // decomposition, becomes '?'.
        QTest::newRow("base letter of a composed letter") << QStringLiteral("Čapek Łódź") << QByteArray("Capek ?\xF3" "dz");
        QTest::newRow("decomposed input is composed first") << QStringLiteral("e\u0301") << QByteArray("\xE9");
        QTest::newRow("compatibility ligature") << QStringLiteral("\uFB01ne") << QByteArray("fine");
        QTest::newRow("no latin form") << QStringLiteral("Жук 犬") << QByteArray("??? ?");
        // The surrogate pair counts as one character and yields one '?'.
        QTest::newRow("outside the basic plane") << QStringLiteral("a\U0001F436b") << QByteArray("a?b");
        QTest::newRow("tab and control") << QStringLiteral("a\tb\x01") << QByteArray("a b?");
        QTest::newRow("empty") << QString() << QByteArray();
    }

    void convertsText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(toWinAnsi(text), expected);
    }
};

QTEST_MAIN(TestWinAnsi)
#include "test_win_ansi.moc"
