/*
 * Drives the serial transport Tcomm_port against a pseudo-terminal, whose master side plays the
 * TNC. A FakeClock advances the port's tick: at each tick the port reads what has arrived, emits
 * tulleet_merkit, and then writes its single pending frame. OpenPort ties one clock, one
 * ScriptedPrompter, one pseudo-terminal and one port together and reaches the port's child
 * QSerialPort to check its buffers. Notices go to the prompter through posted events, while open
 * and line failures are reported through Transport::failed.
 */
#include "FakeClock.h"
#include "FakeSeams.h"
#include "transport/serial/Tcomm_port.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QSignalSpy>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using krx::Tcomm_port;
using krx::test::FakeClock;
using krx::test::ScriptedPrompter;

namespace {

// The interval the tests expect between ticks; receivedBytesAreHandedOnAtTheTick shows that
// nothing is handed on at 17 ms and that it is at 18 ms.
constexpr int tickMs = 18;

// A pseudo-terminal pair: the transport opens the slave, the test plays the TNC on the master.
class PseudoTerminal {
public:
    // The slave starts in raw mode. If openpty fails, slavePath_ stays empty and isOpen reports
    // false. The master is made non-blocking so that read can poll it inside an event loop.
    PseudoTerminal() {
        termios raw{};
        ::cfmakeraw(&raw);
        char name[128] = {};
        if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0)
            return;
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        slavePath_ = QString::fromLocal8Bit(name);
    }
    ~PseudoTerminal() {
        closeMaster();
        if (slave_ >= 0)
            ::close(slave_);
    }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isOpen() const { return !slavePath_.isEmpty(); }
    QString slavePath() const { return slavePath_; }

    // Succeeds only when one write call takes every byte.
    bool write(const QByteArray &bytes) {
        return ::write(master_, bytes.constData(), bytes.size()) == bytes.size();
    }
    // What the transport has written, gathered until `size` bytes or a bounded wait ends.
    QByteArray read(qsizetype size) {
        // Events are run between reads so that the port's QSerialPort can flush its output. The 5
        // s deadline ends the wait when fewer bytes than asked for ever come.
        QByteArray gathered;
        const QDeadlineTimer deadline(5000);
        while (gathered.size() < size && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            char buffer[512];
            const ssize_t count = ::read(master_, buffer, sizeof buffer);
            if (count > 0)
                gathered.append(buffer, count);
        }
        return gathered;
    }
    // Reads back the termios the port applied to the slave, which is how the line settings are
    // checked.
    termios slaveSettings() const {
        termios settings{};
        ::tcgetattr(slave_, &settings);
        return settings;
    }
    // Closing the master makes the slave lose its device, which is how a lost TNC is staged.
    // Setting master_ to -1 keeps the destructor from closing it a second time.
    void closeMaster() {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
};

// A port under test opened on a fresh pseudo-terminal.
struct OpenPort {
    // findChild reaches the QSerialPort the port owns, so tests can see bytesAvailable,
    // bytesToWrite and the buffer sizes.
    OpenPort() : port(clock, prompter) {
        port.setDevice(pty.slavePath());
        port.SetActive(true);
        serial = port.findChild<QSerialPort *>();
    }
    // Waits until the TNC's bytes have reached the port, so that the next tick can read them.
    bool tncSends(const QByteArray &bytes) {
        // Counts from the bytes already buffered and succeeds only when exactly this many more
        // have arrived within 5 s.
        const qint64 before = serial->bytesAvailable();
        if (!pty.write(bytes))
            return false;
        const QDeadlineTimer deadline(5000);
        while (serial->bytesAvailable() < before + bytes.size() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return serial->bytesAvailable() == before + bytes.size();
    }

    FakeClock clock;
    ScriptedPrompter prompter;
    PseudoTerminal pty;
    Tcomm_port port;
    QSerialPort *serial = nullptr;
};

// The boxes shown so far; the port's notices show once the event loop has run.
QStringList textsOf(const ScriptedPrompter &prompter) {
    // The port posts its notices, so they appear in prompter.shown only after the posted events
    // are delivered.
    QCoreApplication::sendPostedEvents();
    QStringList texts;
    for (const auto &shown : prompter.shown)
        texts << shown.text;
    return texts;
}

} // namespace

class TestCommPort : public QObject {
    Q_OBJECT
private slots:
    // Every test needs a pseudo-terminal, so the whole run fails at once when none can be opened.
    void initTestCase() { QVERIFY2(PseudoTerminal().isOpen(), "no pseudo-terminal available"); }

    void deviceName_data();
    void deviceName();
    void opensWithLineSettings_data();
    void opensWithLineSettings();
    void settingsApplyWhileOpen();
    void refusedSettingKeepsTheOldValue();
    void bufferSizeChangeWhileOpenWarns_data();
    void bufferSizeChangeWhileOpenWarns();
    void receivedBytesAreHandedOnAtTheTick();
    void rxNotifyCapsOneRead();
    void restingTicksResumeWithTheNextFrame();
    void frameIsWrittenAtTheTick();
    void secondFrameBeforeTheTickReplacesTheFirst();
    void frameGivenWhileClosedIsDropped_data();
    void frameGivenWhileClosedIsDropped();
    void tickReadsBeforeItWrites();
    void frameGivenWhileHandlingBytesGoesOutInTheSameTick();
    void takingTurnsWritesWithoutReading();
    void newIntervalTakesEffectWhileOpen();
    void missingDeviceIsReportedWithReason();
    void portHeldByAnotherDoesNotOpen();
    void lostDeviceClosesThePort();
    void errorOfAnEarlierOpeningIsIgnored_data();
    void errorOfAnEarlierOpeningIsIgnored();
};

// A port number n maps to /dev/ttySn, so 2 gives /dev/ttyS2, and a non-empty device name takes
// precedence over the number.
void TestCommPort::deviceName_data() {
    QTest::addColumn<int>("portNumber");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("expected");
    QTest::newRow("COM1") << 0 << QString() << "/dev/ttyS0";
    QTest::newRow("COM3") << 2 << QString() << "/dev/ttyS2";
    QTest::newRow("device overrides") << 2 << "/dev/ttyUSB0"
                                      << "/dev/ttyUSB0";
}

void TestCommPort::deviceName() {
    QFETCH(int, portNumber);
    QFETCH(QString, device);
    QFETCH(QString, expected);
    FakeClock clock;
    ScriptedPrompter prompter;
    Tcomm_port port(clock, prompter);
    port.setPortin_nro(portNumber);
    port.setDevice(device);
    QCOMPARE(port.deviceName(), expected);
}

// 56000 has no termios constant, so only QSerialPort's baud rate is checked for it.
void TestCommPort::opensWithLineSettings_data() {
    QTest::addColumn<int>("baud");
    QTest::addColumn<speed_t>("speed"); // 0: a rate termios has no constant for
    QTest::newRow("1200") << 1200 << speed_t(B1200);
    QTest::newRow("9600") << 9600 << speed_t(B9600);
    QTest::newRow("19200") << 19200 << speed_t(B19200);
    QTest::newRow("38400") << 38400 << speed_t(B38400);
    QTest::newRow("56000") << 56000 << speed_t(0);
    QTest::newRow("57600") << 57600 << speed_t(B57600);
    QTest::newRow("115200") << 115200 << speed_t(B115200);
}

// The port opens as 8 data bits, no parity and one stop bit, with XON/XOFF flow control in both
// directions.
void TestCommPort::opensWithLineSettings() {
    QFETCH(int, baud);
    QFETCH(speed_t, speed);
    FakeClock clock;
    ScriptedPrompter prompter;
    PseudoTerminal pty;
    Tcomm_port port(clock, prompter);
    port.setDevice(pty.slavePath());
    port.setBaudrate(baud);
    port.SetActive(true);

    // DTR and RTS are refused by a pseudo-terminal; that is no reason not to open.
    QVERIFY(port.isActive());
    QVERIFY(prompter.shown.empty());
    const termios settings = pty.slaveSettings();
    QCOMPARE(settings.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(settings.c_cflag & (PARENB | CSTOPB), tcflag_t(0));
    QCOMPARE(settings.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
    if (speed != 0)
        QCOMPARE(::cfgetospeed(&settings), speed);
    QCOMPARE(port.findChild<QSerialPort *>()->baudRate(), baud);
}

// Changes made while open reach the device at once; choosing fcNone clears IXON and IXOFF, and
// none of this shows a notice.
void TestCommPort::settingsApplyWhileOpen() {
    OpenPort open;
    QVERIFY(open.port.isActive());
    open.port.setBaudrate(9600);
    open.port.setKattely(Tcomm_port::FlowControl::fcNone);
    open.port.setDTRmode(Tcomm_port::LineMode::Disable);
    open.port.setRTSmode(Tcomm_port::LineMode::Disable);

    QCOMPARE(open.port.Baudrate(), 9600);
    QCOMPARE(open.port.Kattely(), Tcomm_port::FlowControl::fcNone);
    QCOMPARE(open.port.DTRmode(), Tcomm_port::LineMode::Disable);
    QCOMPARE(open.port.RTSmode(), Tcomm_port::LineMode::Disable);
    const termios settings = open.pty.slaveSettings();
    QCOMPARE(::cfgetospeed(&settings), speed_t(B9600));
    QCOMPARE(settings.c_iflag & (IXON | IXOFF), tcflag_t(0));
    QVERIFY(open.prompter.shown.empty());
}

// A baud rate of 0 is refused with an Information notice. The earlier 19200 stays both in the port
// and in QSerialPort, and the port stays open.
void TestCommPort::refusedSettingKeepsTheOldValue() {
    OpenPort open;
    QVERIFY(open.port.isActive());
    open.port.setBaudrate(0);

    QCOMPARE(textsOf(open.prompter), QStringList{"parametrit harhaan"});
    QCOMPARE(open.prompter.shown.front().icon, krx::MessageIcon::Information);
    QCOMPARE(open.port.Baudrate(), 19200);
    QCOMPARE(open.serial->baudRate(), 19200);
    QVERIFY(open.port.isActive());
}

void TestCommPort::bufferSizeChangeWhileOpenWarns_data() {
    QTest::addColumn<bool>("receive");
    QTest::addColumn<QString>("warning");
    QTest::newRow("RX") << true
                        << "RX puskurin kokoa voi muuttaa vain kun portti ei ole aktiivinen";
    QTest::newRow("TX") << false
                        << "TX puskurin kokoa voi muuttaa vain kun portti ei ole aktiivinen";
}

// A size change while open warns but is stored for the next open, while a change made when closed
// shows no second notice. After reopening, the read buffer is 1500 in the RX case and 4096 in the
// TX case, since only the RX size sets the read buffer.
void TestCommPort::bufferSizeChangeWhileOpenWarns() {
    QFETCH(bool, receive);
    QFETCH(QString, warning);
    OpenPort open;
    QVERIFY(open.port.isActive());
    const auto setSize = [&](int size) {
        receive ? open.port.setRX_puskurin_koko(size) : open.port.setTX_puskurin_koko(size);
    };
    const auto size = [&] {
        return receive ? open.port.RX_puskurin_koko : open.port.TX_puskurin_koko;
    };

    setSize(1000);
    QCOMPARE(textsOf(open.prompter), QStringList{warning});
    QCOMPARE(open.prompter.shown.front().icon, krx::MessageIcon::Warning);
    QCOMPARE(size(), 1000); // kept for the next open

    open.port.SetActive(false);
    setSize(1500);
    QCOMPARE(open.prompter.shown.size(), size_t(1));
    QCOMPARE(size(), 1500);
    open.port.SetActive(true);
    QCOMPARE(open.serial->readBufferSize(), receive ? 1500 : 4096);
}

// Bytes that have already arrived wait for the tick: at 17 ms no signal, at 18 ms one.
// TakeResponse empties what was gathered, and a tick with nothing new emits nothing.
void TestCommPort::receivedBytesAreHandedOnAtTheTick() {
    OpenPort open;
    QSignalSpy arrived(&open.port, &Tcomm_port::tulleet_merkit);
    const QByteArray answer = QByteArray("\x01\x01QQ1ZZZ") + '\0'; // a code 1 text on channel 1
    QVERIFY(open.tncSends(answer));

    open.clock.advance(tickMs - 1);
    QCOMPARE(arrived.count(), 0);
    open.clock.advance(1);
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(open.port.TakeResponse(), answer);
    QCOMPARE(open.port.TakeResponse(), QByteArray());

    open.clock.advance(tickMs);
    QCOMPARE(arrived.count(), 1); // nothing new, no event
}

// With no request in flight the ticks rest; the next frame wakes them.
void TestCommPort::restingTicksResumeWithTheNextFrame() {
    // pauseTicks stops the ticks, so even ten intervals leave the arrived bytes untouched.
    // SendFrame starts the ticks again, and the next tick hands on "late".
    OpenPort open;
    QSignalSpy arrived(&open.port, &Tcomm_port::tulleet_merkit);
    open.port.pauseTicks();
    QVERIFY(open.tncSends("late"));
    open.clock.advance(10 * tickMs);
    QCOMPARE(arrived.count(), 0);
    open.port.SendFrame("poll");
    open.clock.advance(tickMs);
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(open.port.TakeResponse(), QByteArray("late"));
}

// RX_notify caps each tick's read at 4 bytes, so 10 bytes go as 4, 4 and 2. The fourth tick finds
// nothing and emits no signal, which gives 3 signals.
void TestCommPort::rxNotifyCapsOneRead() {
    OpenPort open;
    open.port.RX_notify = 4;
    QSignalSpy arrived(&open.port, &Tcomm_port::tulleet_merkit);
    QVERIFY(open.tncSends("0123456789"));

    QByteArrayList reads;
    for (int tick = 0; tick < 4; ++tick) {
        open.clock.advance(tickMs);
        reads << open.port.TakeResponse();
    }
    QCOMPARE(reads, (QByteArrayList{"0123", "4567", "89", ""}));
    QCOMPARE(arrived.count(), 3);
}

// SendFrame only stores the frame; nothing reaches QSerialPort until the tick writes it.
void TestCommPort::frameIsWrittenAtTheTick() {
    OpenPort open;
    const QByteArray poll("\x00\x01\x00G", 4);
    open.port.SendFrame(poll);
    QCOMPARE(open.serial->bytesToWrite(), 0);

    open.clock.advance(tickMs);
    QCOMPARE(open.pty.read(4), poll);
}

// The port holds one pending frame. read(6) collects exactly "second", so "first" was never
// written.
void TestCommPort::secondFrameBeforeTheTickReplacesTheFirst() {
    OpenPort open;
    open.port.SendFrame("first");
    open.port.SendFrame("second");
    open.clock.advance(tickMs);
    QCOMPARE(open.pty.read(6), QByteArray("second"));
}

void TestCommPort::frameGivenWhileClosedIsDropped_data() {
    QTest::addColumn<bool>("reopened");
    QTest::newRow("before the first open") << false;
    QTest::newRow("waiting when the port closed") << true;
}

// A frame given before the first open, or still pending when the port closed, is not written after
// the open. A frame given after the open goes out at the next tick.
void TestCommPort::frameGivenWhileClosedIsDropped() {
    QFETCH(bool, reopened);
    FakeClock clock;
    ScriptedPrompter prompter;
    PseudoTerminal pty;
    Tcomm_port port(clock, prompter);
    port.setDevice(pty.slavePath());
    if (reopened) {
        port.SetActive(true);
        port.SendFrame("stale");
        port.SetActive(false);
    } else {
        port.SendFrame("stale");
    }
    port.SetActive(true);
    clock.advance(tickMs);
    QCOMPARE(port.findChild<QSerialPort *>()->bytesToWrite(), 0);

    port.SendFrame("fresh");
    clock.advance(tickMs);
    QCOMPARE(pty.read(5), QByteArray("fresh"));
}

// The tick emits tulleet_merkit before writing, so the handler sees no bytes waiting to be written
// even though "poll" was pending.
void TestCommPort::tickReadsBeforeItWrites() {
    OpenPort open;
    QVERIFY(open.tncSends("answer"));
    open.port.SendFrame("poll");
    qint64 unwrittenWhileReading = -1;
    connect(&open.port, &Tcomm_port::tulleet_merkit,
            [&] { unwrittenWhileReading = open.serial->bytesToWrite(); });

    open.clock.advance(tickMs);
    QCOMPARE(unwrittenWhileReading, 0);
    QCOMPARE(open.port.TakeResponse(), QByteArray("answer"));
    QCOMPARE(open.pty.read(4), QByteArray("poll"));
}

// A frame given from inside the tulleet_merkit handler is written in that same tick, so 4 bytes
// are already queued when advance returns.
void TestCommPort::frameGivenWhileHandlingBytesGoesOutInTheSameTick() {
    OpenPort open;
    connect(&open.port, &Tcomm_port::tulleet_merkit, [&] {
        open.port.TakeResponse();
        open.port.SendFrame("next");
    });
    QVERIFY(open.tncSends("answer"));

    open.clock.advance(tickMs);
    QCOMPARE(open.serial->bytesToWrite(), 4);
    QCOMPARE(open.pty.read(4), QByteArray("next"));
}

// With vuorotellen set, a tick with a pending frame only writes. The bytes that arrived are read
// at the next tick.
void TestCommPort::takingTurnsWritesWithoutReading() {
    OpenPort open;
    open.port.vuorotellen = true;
    QSignalSpy arrived(&open.port, &Tcomm_port::tulleet_merkit);
    QVERIFY(open.tncSends("answer"));
    open.port.SendFrame("poll");

    open.clock.advance(tickMs);
    QCOMPARE(arrived.count(), 0);
    QCOMPARE(open.pty.read(4), QByteArray("poll"));
    open.clock.advance(tickMs);
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(open.port.TakeResponse(), QByteArray("answer"));
}

// The tick already due under the old 18 ms interval still runs; after it, ticks follow every 50
// ms, so "late" is handed on at 50 ms and not at 49 ms.
void TestCommPort::newIntervalTakesEffectWhileOpen() {
    OpenPort open;
    QSignalSpy arrived(&open.port, &Tcomm_port::tulleet_merkit);
    open.port.valiaika = 50;
    open.clock.advance(tickMs); // the tick due with the old interval
    QVERIFY(open.tncSends("late"));

    open.clock.advance(49);
    QCOMPARE(arrived.count(), 0);
    open.clock.advance(1);
    QCOMPARE(arrived.count(), 1);
}

// The failure text is the opening message followed by the system's reason for ENOENT. A closed
// port has no ticks, so the frame given afterwards brings no second report, and the prompter stays
// empty.
void TestCommPort::missingDeviceIsReportedWithReason() {
    // Named per process: the port takes a lock file by the device's name before opening it.
    const QString missing =
        "/dev/krx-missing-" + QString::number(QCoreApplication::applicationPid());
    FakeClock clock;
    ScriptedPrompter prompter;
    Tcomm_port port(clock, prompter);
    QSignalSpy failures(&port, &krx::Transport::failed);
    port.setDevice(missing);
    port.SetActive(true);

    QVERIFY(!port.isActive());
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.at(0).at(0).toString(), "Portti " + missing + " ei aukea oikein\n" +
                                                  QString::fromLocal8Bit(std::strerror(ENOENT)));
    port.SendFrame("dropped");
    clock.advance(tickMs); // no ticks while closed
    QCOMPARE(failures.count(), 1);
    QVERIFY(prompter.shown.empty()); // the owner shows the report
}

// A second port on a slave already held by an open port fails to open, reports once with a reason
// added after the opening message, and leaves the holder open.
void TestCommPort::portHeldByAnotherDoesNotOpen() {
    OpenPort holder;
    QVERIFY(holder.port.isActive());
    FakeClock clock;
    ScriptedPrompter prompter;
    Tcomm_port port(clock, prompter);
    QSignalSpy failures(&port, &krx::Transport::failed);
    port.setDevice(holder.pty.slavePath());
    port.SetActive(true);

    QVERIFY(!port.isActive());
    QCOMPARE(failures.count(), 1);
    const QString opening = "Portti " + holder.pty.slavePath() + " ei aukea oikein\n";
    const QString text = failures.at(0).at(0).toString();
    QVERIFY2(text.startsWith(opening), qPrintable(text));
    QVERIFY(text.size() > opening.size()); // the system's reason
    QVERIFY(holder.port.isActive());
}

// Once the device is gone, the port closes itself and reports "lakkasi toimimasta" exactly once.
// The extra event turns make sure no second report follows.
void TestCommPort::lostDeviceClosesThePort() {
    OpenPort open;
    QSignalSpy failures(&open.port, &krx::Transport::failed);
    open.port.SendFrame("poll");
    open.pty.closeMaster();

    QTRY_VERIFY(!open.port.isActive());
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCOMPARE(failures.count(), 1);
    const QString stopped = "Portti " + open.pty.slavePath() + " lakkasi toimimasta\n";
    const QString text = failures.at(0).at(0).toString();
    QVERIFY2(text.startsWith(stopped), qPrintable(text));
    open.clock.advance(10 * tickMs); // no ticks on a closed port
    QVERIFY(!open.port.isActive());
}

void TestCommPort::errorOfAnEarlierOpeningIsIgnored_data() {
    QTest::addColumn<bool>("reopened");
    QTest::newRow("closed") << false;
    QTest::newRow("reopened on another device") << true;
}

void TestCommPort::errorOfAnEarlierOpeningIsIgnored() {
    QFETCH(bool, reopened);
    OpenPort open;
    open.pty.closeMaster();
    // The port meets the error, but its report is still queued when the port is closed.
    open.serial->waitForReadyRead(1000);
    PseudoTerminal replacement;
    open.port.SetActive(false);
    if (reopened) {
        open.port.setDevice(replacement.slavePath());
        open.port.SetActive(true);
    }

    QSignalSpy failures(&open.port, &krx::Transport::failed);
    // Delivering the queued events after the close, or after a reopen on another device, must not
    // close the new opening or emit failed.
    QCoreApplication::sendPostedEvents(&open.port);
    QCOMPARE(open.port.isActive(), reopened);
    QCOMPARE(failures.count(), 0);
}

QTEST_GUILESS_MAIN(TestCommPort)
#include "test_comm_port.moc"
