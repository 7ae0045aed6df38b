/*
 * Checks the single-byte code page layer: the 1252, 850 and 437 tables in both directions against
 * UTF-16, ANSI to OEM conversion and its plain-character fallbacks, conversion of display strings,
 * and the OemConversion object that gates conversion of received and outgoing text. Most tests are
 * Qt data-driven pairs: each _data method adds columns and rows, and the matching test fetches
 * them. byte() builds the one-byte arrays the converters take. The tables are also checked against
 * the platform's ICU decoders where those exist, with listed exceptions.
 */
#include "foundation/CodePage.h"
#include "foundation/OemConversion.h"

#include <QStringDecoder>
#include <QtTest>

using krx::CodePage;
using krx::OemCodePage;
using krx::OemConversion;

// Makes both enums usable as QTest data columns, which QFETCH requires.
Q_DECLARE_METATYPE(CodePage)
Q_DECLARE_METATYPE(OemCodePage)

namespace {

// Byte value -> the character the platform gives for it.
using ByteOverrides = QHash<int, int>;

// char(value) wraps values from 128 up to a negative char, but the stored byte is still the
// intended one.
QByteArray byte(int value) {
    return QByteArray(1, char(value));
}

// Shared data for tests that run once per OEM page: one column and one row per page.
void addOemPages() {
    QTest::addColumn<OemCodePage>("page");
    QTest::newRow("850") << OemCodePage::Ibm850;
    QTest::newRow("437") << OemCodePage::Ibm437;
}

} // namespace

class CodePageTest : public QObject {
    Q_OBJECT

private slots:
    void everyByteRoundTrips_data() {
        QTest::addColumn<CodePage>("page");
        QTest::newRow("1252") << CodePage::Windows1252;
        QTest::newRow("850") << CodePage::Ibm850;
        QTest::newRow("437") << CodePage::Ibm437;
    }
    // Checks all 256 bytes. The lower half must map to the same code point, and every byte must
    // come back from fromUnicode, so each table is one-to-one.
    void everyByteRoundTrips() {
        QFETCH(CodePage, page);
        for (int value = 0; value < 256; ++value) {
            const char16_t character = krx::toUnicode(page, char(value));
            if (value < 128)
                QCOMPARE(int(character), value);
            QCOMPARE(krx::fromUnicode(page, character), std::optional<char>(char(value)));
        }
    }

    // The platform's ICU converters are an independent source for the same tables. Where
    // ICU differs from Windows, Windows wins: its 437 has the micro sign, not Greek mu.
    void tablesAgreeWithIcu_data() {
        QTest::addColumn<CodePage>("page");
        QTest::addColumn<QString>("icuName");
        QTest::addColumn<ByteOverrides>("windowsDiffers");
        // The 1252 overrides map each byte to the code point of equal value, so these five bytes
        // pass through as C1 controls where ICU would differ.
        QTest::newRow("1252")
            << CodePage::Windows1252 << "windows-1252"
            << ByteOverrides{{0x81, 0x81}, {0x8D, 0x8D}, {0x8F, 0x8F}, {0x90, 0x90}, {0x9D, 0x9D}};
        QTest::newRow("850") << CodePage::Ibm850 << "IBM850" << ByteOverrides{};
        QTest::newRow("437") << CodePage::Ibm437 << "IBM437" << ByteOverrides{{0xE6, 0xB5}};
    }
    void tablesAgreeWithIcu() {
        QFETCH(CodePage, page);
        QFETCH(QString, icuName);
        QFETCH(ByteOverrides, windowsDiffers);
        // An ICU name the platform lacks gives an invalid decoder, and the test is skipped instead
        // of failed.
        QStringDecoder decoder(icuName.toLatin1().constData());
        if (!decoder.isValid())
            QSKIP("no ICU converter for this code page");
        // Only the upper half is compared; the lower half is already pinned to ASCII by
        // everyByteRoundTrips.
        for (int value = 128; value < 256; ++value) {
            const QString expected = windowsDiffers.contains(value)
                                         ? QString(QChar(windowsDiffers.value(value)))
                                         : decoder(byte(value));
            QCOMPARE(QString(QChar(krx::toUnicode(page, char(value)))), expected);
        }
    }

    void finnishLettersMapBothWays_data() {
        QTest::addColumn<OemCodePage>("page");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("ansi");
        QTest::addColumn<int>("oem");
        // Each letter has the same OEM byte in 850 and 437, so one table serves both pages.
        const struct {
            const char *utf8;
            int ansi;
            int oem;
        } letters[] = {{"ä", 0xE4, 0x84}, {"ö", 0xF6, 0x94}, {"å", 0xE5, 0x86},
                       {"Ä", 0xC4, 0x8E}, {"Ö", 0xD6, 0x99}, {"Å", 0xC5, 0x8F}};
        // Two pages times six letters gives twelve rows, named for example "850 ä".
        for (const auto page : {OemCodePage::Ibm850, OemCodePage::Ibm437}) {
            for (const auto &letter : letters) {
                QTest::addRow("%s %s", page == OemCodePage::Ibm850 ? "850" : "437", letter.utf8)
                    << page << QString::fromUtf8(letter.utf8) << letter.ansi << letter.oem;
            }
        }
    }
    void finnishLettersMapBothWays() {
        QFETCH(OemCodePage, page);
        QFETCH(QString, letter);
        QFETCH(int, ansi);
        QFETCH(int, oem);
        // Covers all four directions: display string to ANSI and back, and ANSI to OEM and back.
        QCOMPARE(krx::stringToAnsi(letter), byte(ansi));
        QCOMPARE(krx::ansiToString(byte(ansi)), letter);
        QCOMPARE(krx::ansiToOem(byte(ansi), page), byte(oem));
        QCOMPARE(krx::oemToAnsi(byte(oem), page), byte(ansi));
    }

    void missingCharactersBecomePlainOnes_data() {
        QTest::addColumn<bool>("toOem");
        QTest::addColumn<OemCodePage>("page");
        QTest::addColumn<int>("from");
        QTest::addColumn<QByteArray>("expected");
        // In oemIn rows the source byte is OEM and goes through oemToAnsi, so toOem is false. In
        // ansiIn rows the source byte is ANSI and goes through ansiToOem.
        const auto oemIn = [](const char *name, OemCodePage page, int from, const char *to) {
            QTest::newRow(name) << false << page << from << QByteArray(to);
        };
        const auto ansiIn = [](const char *name, OemCodePage page, int from, const char *to) {
            QTest::newRow(name) << true << page << from << QByteArray(to);
        };
        // Box-drawing pieces fall back to -, | or +, whether light or double.
        oemIn("850 light horizontal", OemCodePage::Ibm850, 0xC4, "-");
        oemIn("850 double horizontal", OemCodePage::Ibm850, 0xCD, "-");
        oemIn("850 light vertical", OemCodePage::Ibm850, 0xB3, "|");
        oemIn("850 double vertical", OemCodePage::Ibm850, 0xBA, "|");
        oemIn("850 corner", OemCodePage::Ibm850, 0xDA, "+");
        oemIn("850 double corner", OemCodePage::Ibm850, 0xC9, "+");
        oemIn("850 cross", OemCodePage::Ibm850, 0xC5, "+");
        oemIn("850 tee", OemCodePage::Ibm850, 0xB4, "+");
        oemIn("437 mixed tee", OemCodePage::Ibm437, 0xB5, "+");
        oemIn("437 mixed cross", OemCodePage::Ibm437, 0xD8, "+");
        oemIn("437 double horizontal", OemCodePage::Ibm437, 0xCD, "-");
        oemIn("850 dotless i", OemCodePage::Ibm850, 0xD5, "i");
        // OEM characters with no plain look-alike become '?'.
        oemIn("850 shade", OemCodePage::Ibm850, 0xB0, "?");
        oemIn("437 alpha", OemCodePage::Ibm437, 0xE0, "?");
        oemIn("437 infinity", OemCodePage::Ibm437, 0xEC, "?");
        // When ANSI holds the character exactly, the exact byte is used, not a fallback.
        oemIn("850 present in ANSI", OemCodePage::Ibm850, 0xB7, "\xC0");
        oemIn("437 present in ANSI", OemCodePage::Ibm437, 0xE1, "\xDF");
        ansiIn("437 A grave", OemCodePage::Ibm437, 0xC0, "A");
        ansiIn("437 o tilde", OemCodePage::Ibm437, 0xF5, "o");
        ansiIn("437 Y acute", OemCodePage::Ibm437, 0xDD, "Y");
        // The reverse of the 850 row above: the exact OEM byte, where 437 has to fall back to A.
        ansiIn("850 A grave exact", OemCodePage::Ibm850, 0xC0, "\xB7");
        ansiIn("850 S caron", OemCodePage::Ibm850, 0x8A, "S");
        ansiIn("850 Y diaeresis", OemCodePage::Ibm850, 0x9F, "Y");
        ansiIn("850 left double quote", OemCodePage::Ibm850, 0x93, "\"");
        ansiIn("850 low double quote", OemCodePage::Ibm850, 0x84, "\"");
        ansiIn("437 right single quote", OemCodePage::Ibm437, 0x92, "'");
        ansiIn("850 en dash", OemCodePage::Ibm850, 0x96, "-");
        ansiIn("437 em dash", OemCodePage::Ibm437, 0x97, "-");
        // Characters with no close ASCII form, and a byte 1252 leaves undefined, become '?'.
        ansiIn("850 euro", OemCodePage::Ibm850, 0x80, "?");
        ansiIn("850 trade mark is not T", OemCodePage::Ibm850, 0x99, "?");
        ansiIn("437 ellipsis", OemCodePage::Ibm437, 0x85, "?");
        ansiIn("437 O stroke", OemCodePage::Ibm437, 0xD8, "?");
        ansiIn("850 undefined byte", OemCodePage::Ibm850, 0x81, "?");
    }
    void missingCharactersBecomePlainOnes() {
        QFETCH(bool, toOem);
        QFETCH(OemCodePage, page);
        QFETCH(int, from);
        QFETCH(QByteArray, expected);
        // The flag picks the converter; each row checks a single byte.
        QCOMPARE(toOem ? krx::ansiToOem(byte(from), page) : krx::oemToAnsi(byte(from), page),
                 expected);
    }

    // Whatever both code pages hold is carried over exactly; anything else becomes ASCII.
    void conversionIsExactWherePossible_data() { addOemPages(); }
    // For every byte in both directions, the result is exactly one byte. Where the target page
    // holds the character, it must be that exact byte; otherwise it must be ASCII, and the failing
    // byte value is printed.
    void conversionIsExactWherePossible() {
        QFETCH(OemCodePage, page);
        const CodePage oem = krx::codePageOf(page);
        for (int value = 0; value < 256; ++value) {
            const struct {
                CodePage from, to;
                QByteArray converted;
            } directions[] = {{oem, CodePage::Windows1252, krx::oemToAnsi(byte(value), page)},
                              {CodePage::Windows1252, oem, krx::ansiToOem(byte(value), page)}};
            for (const auto &direction : directions) {
                QCOMPARE(direction.converted.size(), 1);
                // Empty when the target page has no byte for the character, which selects the
                // ASCII branch.
                const auto exact =
                    krx::fromUnicode(direction.to, krx::toUnicode(direction.from, char(value)));
                if (exact)
                    QCOMPARE(direction.converted.at(0), *exact);
                else
                    QVERIFY2(uchar(direction.converted.at(0)) < 0x80,
                             qPrintable(QString::number(value)));
            }
        }
    }

    // Every ANSI byte from 0xA0 to 0xFF survives a round trip through 850.
    void latin1LettersSurviveTheTripThrough850() {
        for (int value = 0xA0; value < 256; ++value) {
            const QByteArray ansi = byte(value);
            QCOMPARE(krx::oemToAnsi(krx::ansiToOem(ansi, OemCodePage::Ibm850), OemCodePage::Ibm850),
                     ansi);
        }
    }

    // All 256 bytes become 256 characters and convert back unchanged.
    void displayTextRoundTrips() {
        QByteArray everyByte;
        for (int value = 0; value < 256; ++value)
            everyByte.append(char(value));
        const QString text = krx::ansiToString(everyByte);
        QCOMPARE(text.size(), 256);
        QCOMPARE(krx::stringToAnsi(text), everyByte);
        // Shows that 0x80 appears as the euro sign.
        QCOMPARE(krx::ansiToString("Hyv\xE4\xE4 p\xE4iv\xE4\xE4 \x80"),
                 QString::fromUtf8("Hyvää päivää €"));
    }

    void typedTextOutsideAnsi_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("expected");
        // Accents outside ANSI are stripped to the base letter, and box lines of any weight or
        // dash become plain strokes.
        QTest::newRow("double acute loses accent")
            << QString::fromUtf8("Erdős") << QByteArray("Erdos");
        QTest::newRow("double decomposition") << QString::fromUtf8("ǖ") << QByteArray("\xFC");
        QTest::newRow("box drawing") << QString::fromUtf8("┌─┐│╞╪╡") << QByteArray("+-+|+++");
        QTest::newRow("heavy, dashed and half lines")
            << QString::fromUtf8("━┃┅┇╍╏╴╵╶╷╼╽") << QByteArray("-|-|-|-|-|-|");
        QTest::newRow("diagonals") << QString::fromUtf8("╱╲╳") << QByteArray("/\\X");
        QTest::newRow("typographic marks")
            << QString::fromUtf8("‛x‟ ‐ ―") << QByteArray("'x\" - -");
        QTest::newRow("symbol") << QString::fromUtf8("a☺b") << QByteArray("a?b");
        // A character made of a surrogate pair yields a single '?', not two.
        QTest::newRow("outside the BMP is one character")
            << QString::fromUtf8("a😀b") << QByteArray("a?b");
        // A C1 control character is passed through as its own byte.
        QTest::newRow("C1 control kept") << QString(QChar(0x9D)) << QByteArray("\x9D");
    }
    void typedTextOutsideAnsi() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, expected);
        QCOMPARE(krx::stringToAnsi(typed), expected);
    }

    void settingChoosesTheOemCodePage_data() {
        QTest::addColumn<int>("setting");
        QTest::addColumn<OemCodePage>("expected");
        // Only 437 selects page 437; every other value, including 0 and negatives, gives 850.
        QTest::newRow("437") << 437 << OemCodePage::Ibm437;
        QTest::newRow("850") << 850 << OemCodePage::Ibm850;
        QTest::newRow("absent") << 0 << OemCodePage::Ibm850;
        QTest::newRow("other") << 1252 << OemCodePage::Ibm850;
        QTest::newRow("negative") << -437 << OemCodePage::Ibm850;
    }
    void settingChoosesTheOemCodePage() {
        QFETCH(int, setting);
        QFETCH(OemCodePage, expected);
        QCOMPARE(krx::oemCodePageFromSetting(setting), expected);
    }

    // 0xE1 is a letter in both OEM pages (850 and 437: sharp s) and outside the trigger range,
    // so it shows whether the whole text was converted.
    void receivedTextConvertsOnlyWhenItLooksLikeOem_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<OemCodePage>("page");
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("expected");
        // Only bytes 129 to 158 trigger conversion, as the boundary rows show. Once triggered, the
        // whole text is converted: 0xE1 becomes 0xDF as well.
        QTest::newRow("128 does not trigger")
            << true << OemCodePage::Ibm850 << QByteArray("\xE1 \x80") << QByteArray("\xE1 \x80");
        QTest::newRow("159 does not trigger")
            << true << OemCodePage::Ibm850 << QByteArray("\xE1 \x9F") << QByteArray("\xE1 \x9F");
        QTest::newRow("129 triggers")
            << true << OemCodePage::Ibm850 << QByteArray("\xE1 \x81") << QByteArray("\xDF \xFC");
        QTest::newRow("158 triggers")
            << true << OemCodePage::Ibm850 << QByteArray("\xE1 \x9E") << QByteArray("\xDF \xD7");
        QTest::newRow("plain ASCII") << true << OemCodePage::Ibm850 << QByteArray("RR de OH2AA\r")
                                     << QByteArray("RR de OH2AA\r");
        QTest::newRow("switched off")
            << false << OemCodePage::Ibm850 << QByteArray("\x84\x94") << QByteArray("\x84\x94");
        // The same received byte converts differently depending on the page.
        QTest::newRow("850 o slash")
            << true << OemCodePage::Ibm850 << QByteArray("\x9B") << QByteArray("\xF8");
        QTest::newRow("437 cent") << true << OemCodePage::Ibm437 << QByteArray("\x9B")
                                  << QByteArray("\xA2");
        // Conversion is triggered, the letter is converted exactly, and the box lines fall back to
        // - and |.
        QTest::newRow("437 box line")
            << true << OemCodePage::Ibm437 << QByteArray("\x84\xC4\xB3") << QByteArray("\xE4-|");
    }
    void receivedTextConvertsOnlyWhenItLooksLikeOem() {
        QFETCH(bool, enabled);
        QFETCH(OemCodePage, page);
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, expected);
        // A fresh OemConversion is built for each row, so the enabled flag comes only from the
        // row's data.
        QCOMPARE(OemConversion(page, enabled).receivedToAnsi(received), expected);
    }

    void outgoingTextConvertsWhenOn() {
        // While enabled on 437, the letters convert exactly and 0xC0 falls back to A, as in the
        // ansiIn row. Once disabled, both directions pass the bytes through unchanged.
        OemConversion conversion(OemCodePage::Ibm437, true);
        QCOMPARE(conversion.outgoingToOem("P\xE4\xE4 \xC0"), QByteArray("P\x84\x84 A"));
        conversion.setEnabled(false);
        QVERIFY(!conversion.isEnabled());
        QCOMPARE(conversion.outgoingToOem("P\xE4\xE4 \xC0"), QByteArray("P\xE4\xE4 \xC0"));
        QCOMPARE(conversion.receivedToAnsi("P\x84\x84"), QByteArray("P\x84\x84"));
    }
};

QTEST_GUILESS_MAIN(CodePageTest)
#include "test_codepage.moc"
