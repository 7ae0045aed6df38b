// The engine object exactly as main() builds it: settings read from the program directory,
// the transport made by the registry from them (a serial port on the simulator's
// pseudo-terminal), channel engines created by the engine and routed by host-mode control.
#include "FakeSeams.h"
#include "TempProgramDir.h"
#include "core/Engine.h"
#include "foundation/SystemClock.h"
#include "hostmode/HostModeControl.h"
#include "terminal/QsoChannel.h"
#include "tncsim/EchoStation.h"
#include "tncsim/PtyServer.h"
#include "tncsim/Tnc.h"

#include <QtTest>

using namespace krx;

namespace {

// Ceiling for each QTRY wait below; the waits end as soon as their condition holds, so it only
// matters when the engine never answers.
constexpr int waitMs = 10000;
// Written into the settings as the channel count and passed to createChannels; the data rows cover
// channels 1 to channelCount, and channelCount + 1 checks the lookup past the last one.
constexpr int channelCount = 4;
// Answers come a few milliseconds late and in pieces, as from a real TNC.
constexpr int answerDelayMs = 3;

// Builds KRX.INI with CR LF lines: EMU=0 and the pty slave as device, so the registry opens a
// serial port on the simulator, plus the own call, the BBS and one TNC INIT command.
QByteArray settingsFile(const QString &device) {
    return "[portti asetus]\r\nEMU=0\r\ndevice=" + device.toLocal8Bit() +
           "\r\nsettings=19200,N,8,1\r\n[krx asetus]\r\noma kutsu=QQ1ZZZ\r\nkanavien maara=" +
           QByteArray::number(channelCount) +
           "\r\npoissa aika=0\r\n[laatikko]\r\noma BBS=QQ2BBS\r\n[TNC INIT]\r\nx0=MUISC\r\n";
}

// Copies the received lines of the channel in order, index 0 first, so whole sequences can be
// compared.
QByteArrayList rxLines(const QsoChannel &channel) {
    QByteArrayList lines;
    for (int i = 0; i < channel.rx().lineCount(); ++i)
        lines << channel.rx().line(i);
    return lines;
}

} // namespace

class EngineWiringTest : public QObject {
    Q_OBJECT

private slots:
    // One row per channel, so routing is proven for each channel separately and not just for the
    // first.
    void linkTextReachesTheModelOfItsOwnChannel_data() {
        QTest::addColumn<int>("channel");
        for (int channel = 1; channel <= channelCount; ++channel)
            QTest::addRow("channel %d", channel) << channel;
    }
    void linkTextReachesTheModelOfItsOwnChannel() {
        QFETCH(int, channel);
        SystemClock clock;
        tncsim::Tnc tnc(clock);
        tnc.addStation(std::make_unique<tncsim::EchoStation>("QQ7ECH"));
        tncsim::PtyServer pty(tnc, clock, answerDelayMs);
        QVERIFY2(pty.open(), qPrintable(pty.errorString()));

        test::TempProgramDir home;
        home.write("epurt.ini", "OMAT\r\nALL\r\n"); // the lists the store starts with
        home.write("read.ini", "");
        home.write("KRX.INI", settingsFile(pty.slavePath()));
        test::ScriptedPrompter prompter;
        test::RecordingSoundPlayer sound;
        test::RecordingShell shell;
        Engine engine(ProgramDirectory(home.path()), QStringLiteral("krx"),
                      Services{clock, prompter, sound, shell});
        // CreateChannels is the answer when the settings were read; channels must exist before
        // host mode starts routing to them.
        QCOMPARE(engine.start(), Engine::Start::CreateChannels);
        engine.createChannels(channelCount);
        engine.startHostMode();
        // The running line watchdog is taken as the sign that host mode is up; commands typed
        // earlier could be lost.
        QTRY_VERIFY_WITH_TIMEOUT(engine.hostMode().lineWatchdog().isActive(), waitMs);

        QsoChannel &connecting = *engine.channel(channel);
        QVERIFY(connecting.typeCommand("C QQ7ECH"));
        const QByteArray linkText = "(" + QByteArray::number(channel) + ") CONNECTED to QQ7ECH";
        // The connect text carries the channel number in parentheses, e.g. channel 2 expects "(2)
        // CONNECTED to QQ7ECH", which proves the frame reached its own channel.
        QTRY_VERIFY_WITH_TIMEOUT(rxLines(connecting).value(0).startsWith(linkText), waitMs);
        QCOMPARE(connecting.linkState(), LinkState::Connected);
        QVERIFY(connecting.typeEnter("ping"));
        QTRY_VERIFY_WITH_TIMEOUT(connecting.rx().lineCount() >= 3, waitMs);
        QCOMPARE(rxLines(connecting).mid(1, 2), (QByteArrayList{"ping", "ping"}));

        // Every other channel must stay empty and disconnected: the frames of one channel leak to
        // no other.
        for (int other = 1; other <= channelCount; ++other)
            if (other != channel) {
                QCOMPARE(engine.channel(other)->rx().lineCount(), 0);
                QCOMPARE(engine.channel(other)->linkState(), LinkState::Disconnected);
            }
        // Lookup is 1-based and stops at the created count; one past it gives null.
        QVERIFY(!engine.channel(channelCount + 1));
        QCOMPARE(tnc.violationCount(), 0);
        QVERIFY(prompter.shown.empty());
    }
};

QTEST_GUILESS_MAIN(EngineWiringTest)
#include "test_engine_wiring.moc"
