/*
 * Checks how host-mode response codes map to monitor display styles. styleOfCode gives no style
 * for 0 or 9. For each shown code, monitorColour gives the colour and boldness: codes 1 to 3 are
 * 0x0000FF and bold, 4 and 5 are 0x0000FF, 6 and 7 are 0x000000, and 8 is 0x808080. The nodes
 * table style is checked on its own as 0x800080, not bold.
 */
#include "monitor/MonitorStyles.h"

#include <QtTest>

using namespace krx;

class MonitorStylesTest : public QObject {
    Q_OBJECT

private slots:
    // Rows 0 and 9 lie just outside the shown codes; their rgb and bold columns are never
    // compared.
    void stylesByCode_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<uint>("rgb");
        QTest::addColumn<bool>("bold");
        QTest::newRow("0 not shown") << 0 << false << 0u << false;
        QTest::newRow("1 command reply") << 1 << true << 0x0000FFu << true;
        QTest::newRow("2 error reply") << 2 << true << 0x0000FFu << true;
        QTest::newRow("3 link status") << 3 << true << 0x0000FFu << true;
        QTest::newRow("4 header") << 4 << true << 0x0000FFu << false;
        QTest::newRow("5 header with contents") << 5 << true << 0x0000FFu << false;
        QTest::newRow("6 contents") << 6 << true << 0x000000u << false;
        QTest::newRow("7 connected data") << 7 << true << 0x000000u << false;
        QTest::newRow("8 own sent text") << 8 << true << 0x808080u << false;
        QTest::newRow("9 not a monitor code") << 9 << false << 0u << false;
    }

    void stylesByCode() {
        QFETCH(int, code);
        QFETCH(bool, shown);
        QFETCH(uint, rgb);
        QFETCH(bool, bold);
        const std::optional<int> style = styleOfCode(code);
        QCOMPARE(style.has_value(), shown);
        // Colour is checked only when a style exists, which matches the rows marked shown.
        if (style) {
            QCOMPARE(uint(monitorColour(*style).rgb), rgb);
            QCOMPARE(monitorColour(*style).bold, bold);
        }
    }

    void nodesTablesArePurple() {
        QCOMPARE(monitorColour(monitorstyles::nodesTable), (TextStyle{0x800080, false}));
    }
};

// Builds no application object, since these checks use no events or signals.
QTEST_APPLESS_MAIN(MonitorStylesTest)
#include "test_monitorstyles.moc"
