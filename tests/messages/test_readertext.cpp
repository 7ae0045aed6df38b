/*
 * Checks the text helpers the message reader relies on. The tests find where the R: routing lines
 * end and where the caret and scroll go, and search case-insensitively, including eight-bit
 * Scandinavian letters. They also map seven-bit letter codes and OEM bytes to ANSI under an
 * option, and locate a message's text and HTML files whatever the case of their names. Only the
 * file lookup touches disk, through a temporary folder. The rest work on byte arrays with expected
 * placements given as brace-initialised structs.
 */
#include "foundation/CodePage.h"
#include "messages/ReaderFiles.h"
#include "messages/ReaderText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace krx;
using namespace krx::readertext;

// Declared so the structs can be data table columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(krx::readertext::RoutingPlacement)
Q_DECLARE_METATYPE(krx::readertext::FoundPlacement)

namespace {

const QByteArray threeRoutingLines("R:231201/1200Z @:QQ1BBS.FIN\r\n"
                                   "R:231201/1150Z @:QQ2BBS.FIN\r\n"
                                   "R:231201/1140Z @:QQ3BBS.FIN\r\n"
                                   "From: QQ5XYZ\r\n"
                                   "Hei kaikki\r\n");

} // namespace

class TestReaderText : public QObject {
    Q_OBJECT

private slots:
    void caretGoesBelowTheRoutingLines_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<RoutingPlacement>("expected");
        QTest::newRow("three routing lines") << threeRoutingLines << RoutingPlacement{3, 3, 3};
        QTest::newRow("LF line ends")
            << QByteArray("R:a\nR:b\nbody\n") << RoutingPlacement{2, 2, 2};
        QTest::newRow("first R: after a header line")
            << QByteArray("Msg# 12\r\nR:a\r\nR:b\r\nbody") << RoutingPlacement{2, 3, 3};
        QTest::newRow("R: not at a line start later")
            << QByteArray("R:a\r\nbody R: here\r\nR:c\r\n") << RoutingPlacement{1, 1, 1};
        QTest::newRow("first R: at offset 160")
            << QByteArray(158, 'x') + "\r\nR:a\r\nbody" << RoutingPlacement{};
        QTest::newRow("first R: at offset 159")
            << QByteArray(157, 'x') + "\r\nR:a\r\nbody" << RoutingPlacement{1, 2, 2};
        QTest::newRow("no routing") << QByteArray("just text\r\n") << RoutingPlacement{};
        QTest::newRow("empty") << QByteArray() << RoutingPlacement{};
        // A text that ends inside or right after the R: run places the caret as if a line
        // followed.
        QTest::newRow("ends inside the routing lines")
            << QByteArray("R:a\r\nR:b") << RoutingPlacement{2, 2, 2};
        QTest::newRow("ends in a lone R:") << QByteArray("R:") << RoutingPlacement{1, 1, 1};
        QTest::newRow("ends right after the routing lines")
            << QByteArray("R:a\r\nR:b\r\n") << RoutingPlacement{2, 2, 2};
    }
    void caretGoesBelowTheRoutingLines() {
        QFETCH(QByteArray, text);
        QFETCH(RoutingPlacement, expected);
        const RoutingPlacement placement = placeBelowRouting(text);
        QCOMPARE(placement.routingLines, expected.routingLines);
        QCOMPARE(placement.caretLine, expected.caretLine);
        QCOMPARE(placement.scrollLines, expected.scrollLines);
    }

    void searchedTextIsFound_data() {
        QTest::addColumn<QByteArray>("searched");
        QTest::addColumn<FoundPlacement>("expected");
        QTest::newRow("body, other case") << QByteArray("HEI") << FoundPlacement{true, 4, 0, 1};
        QTest::newRow("mid-line") << QByteArray("kaikki") << FoundPlacement{true, 4, 4, 1};
        QTest::newRow("line 3 is not scrolled")
            << QByteArray("from:") << FoundPlacement{true, 3, 0, 0};
        QTest::newRow("first occurrence")
            << QByteArray("BBS.FIN") << FoundPlacement{true, 0, 20, 0};
        QTest::newRow("not found") << QByteArray("QQ9ZZZ") << FoundPlacement{};
        // An empty search finds nothing rather than matching at the start.
        QTest::newRow("empty search") << QByteArray() << FoundPlacement{};
    }
    void searchedTextIsFound() {
        QFETCH(QByteArray, searched);
        QFETCH(FoundPlacement, expected);
        const FoundPlacement found = findInMessage(threeRoutingLines, searched);
        QCOMPARE(found.found, expected.found);
        QCOMPARE(found.line, expected.line);
        QCOMPARE(found.column, expected.column);
        QCOMPARE(found.scrollLines, expected.scrollLines);
    }

    void searchIgnoresTheCaseOfScandinavianLetters() {
        const FoundPlacement found =
            findInMessage("a\r\nb\r\nc\r\nd\r\ne\r\nP\xC4IV\xC4", "p\xE4iv");
        QCOMPARE(found, (FoundPlacement{true, 5, 0, 2}));
    }

    void sevenBitLettersBecomeEightBit() {
        const QByteArray converted = sevenBitToEightBit("P{iv{ [l| \\ ]} R:x");
        // Only the bracket, brace, bar and backslash codes change; letters, spaces and "R:" pass
        // through.
        QCOMPARE(converted, QByteArray("P\xE4iv\xE4 \xC4l\xF6 \xD6 \xC5\xE5 R:x"));
        QCOMPARE(ansiToString(sevenBitToEightBit("P{iv{ [l|")), QStringLiteral("Päivä Älö"));
    }

    // A Windows text ("\x93P\xE4iv\xE4\x94 \xC4l\xF6", the quoted Päivä and Älö) taken for DOS
    // text on arrival is stored as "ôPõivõö -l÷"; the key's ANSI-to-OEM conversion gives back
    // all but the Ä, which that first conversion had already lost.
    void characterSetConversionFollowsTheOption_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("on") << true << QByteArray("\x93P\xE4iv\xE4\x94 -l\xF6");
        QTest::newRow("off") << false << QByteArray("\xF4P\xF5iv\xF5\xF6 -l\xF7");
    }
    void characterSetConversionFollowsTheOption() {
        QFETCH(bool, enabled);
        QFETCH(QByteArray, expected);
        // Only this conversion follows the option. The arrival conversion below is always on, to
        // make the stored text.
        const OemConversion conversion(OemCodePage::Ibm850, enabled);
        const QByteArray arrived = OemConversion(OemCodePage::Ibm850, true)
                                       .receivedToAnsi("\x93P\xE4iv\xE4\x94 \xC4l\xF6");
        QCOMPARE(arrived, QByteArray("\xF4P\xF5iv\xF5\xF6 -l\xF7"));
        QCOMPARE(convertCharacterSet(arrived, conversion), expected);
        // Built with the code page alone, the conversion gives the same result as the "on" row,
        // shown here decoded as text.
        QCOMPARE(ansiToString(convertCharacterSet(arrived, OemConversion(OemCodePage::Ibm850))),
                 QStringLiteral("\u201CP\u00E4iv\u00E4\u201D -l\u00F6"));
    }

    void messageFilesAreFoundWhateverTheirCase() {
        QTemporaryDir dir;
        // Extensions in mixed case. 13.txt shares no number with the lookup and must not be
        // picked.
        for (const char *name : {"12.TXT", "12.Html", "13.txt"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const ReaderFiles files = locateReaderFiles(dir.filePath(QStringLiteral("12.txt")));
        QCOMPARE(files.number, QStringLiteral("12"));
        QCOMPARE(files.text, std::optional(dir.filePath(QStringLiteral("12.TXT"))));
        QCOMPARE(files.html, std::optional(dir.filePath(QStringLiteral("12.Html"))));
        // basePath is the absolute path with the number and no extension.
        QCOMPARE(files.basePath(), QDir(dir.path()).absoluteFilePath(QStringLiteral("12")));
        const ReaderFiles missing = locateReaderFiles(dir.filePath(QStringLiteral("14.txt")));
        // With no file of that number, both text and html stay empty.
        QVERIFY(!missing.text && !missing.html);
    }
};

QTEST_APPLESS_MAIN(TestReaderText)
#include "test_readertext.moc"
