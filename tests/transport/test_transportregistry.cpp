/*
 * Checks that TransportRegistry::create builds the transport chosen by Settings::transportCode and
 * returns null for codes it has no maker for. Each row fills Settings with a code and fixed serial
 * values, passes the fake clock, prompter, sound player and shell, and inspects the result through
 * qobject_cast.
 */
#include "FakeClock.h"
#include "FakeSeams.h"
#include "foundation/Settings.h"
#include "transport/TransportRegistry.h"
#include "transport/serial/Tcomm_port.h"
#include "transport/socket/tporttisocket.h"

#include <QtTest>

using namespace krx;

namespace {

// What a row expects the registry to return.
enum class Made { Nothing, SerialPort, Socket };

} // namespace

// Lets QTest data columns carry Made values.
Q_DECLARE_METATYPE(Made)

// Each transport folder registers itself; the registry makes the one `EMU` names.
class TransportRegistryTest : public QObject {
    Q_OBJECT

private slots:
    void makesTheTransportOfTheCode_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<Made>("made");
        QTest::newRow("0 serial port") << 0 << Made::SerialPort;
        QTest::newRow("1 FlexNet is not built") << 1 << Made::Nothing;
        QTest::newRow("3 AGWPE is not built") << 3 << Made::Nothing;
        QTest::newRow("6 socket") << 6 << Made::Socket;
        QTest::newRow("unknown code") << 42 << Made::Nothing;
    }
    void makesTheTransportOfTheCode() {
        QFETCH(int, code);
        QFETCH(Made, made);
        test::FakeClock clock;
        test::ScriptedPrompter prompter;
        test::RecordingSoundPlayer sound;
        test::RecordingShell shell;
        Settings settings;
        settings.transportCode = code;
        // Every row sets the serial values; only the serial-port row checks them, and only the
        // device and baud rate.
        settings.comport = 3;
        settings.serialDevice = "/dev/ttyUSB7";
        settings.baudRate = 9600;
        const std::unique_ptr<Transport> transport =
            TransportRegistry::create(settings, {clock, prompter, sound, shell});
        switch (made) {
        case Made::Nothing:
            QVERIFY(!transport);
            break;
        case Made::SerialPort: {
            auto *port = qobject_cast<Tcomm_port *>(transport.get());
            QVERIFY(port);
            QCOMPARE(port->device(), QString("/dev/ttyUSB7"));
            QCOMPARE(port->Baudrate(), 9600);
            break;
        }
        case Made::Socket: {
            auto *socket = qobject_cast<tporttisocket *>(transport.get());
            QVERIFY(socket);
            // The socket transport comes up on its default port, whatever the serial settings
            // hold.
            QCOMPARE(socket->serverPort(), tporttisocket::defaultPort);
            break;
        }
        }
    }
};

QTEST_GUILESS_MAIN(TransportRegistryTest)
#include "test_transportregistry.moc"
