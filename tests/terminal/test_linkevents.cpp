/*
 * Drives a QsoChannel through a ChannelFixture by feeding it link status lines and received
 * records, then checks the effects on link state, greetings, connect sounds, toolbar signals,
 * scripts, DX mode, raw file transfers and DX spot alerts. Each slot builds a fresh fixture, sets
 * channel or procedure state directly, sends one or more texts, and compares what the fixture's
 * fake sender, sound player, clock and quiet timer recorded. The data-driven slots pair a _data
 * method, which declares columns and rows, with a test method that fetches the columns by name and
 * type.
 */
#include "ChannelFixture.h"
#include "foundation/Clock.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

using namespace krx;
using test::ChannelFixture;

// Registers LinkState with Qt's meta-type system so it can be a QTest column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(krx::LinkState)

namespace {

// Strips directories from the recorded sound paths, because the player records full paths under
// the fixture's home directory, as playSoundAnswersWhetherTheFileExists shows, and the rows list
// bare file names.
QStringList fileNames(const QStringList &paths) {
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    return names;
}

// Records what the raw file transfers are asked to do.
struct RecordingTransfers final : RawFileTransfers {
    // Answers from the receiving flag, which starts false, so by default the channel sees no
    // transfer in progress.
    bool isReceiving() const override { return receiving; }
    void receive(const QByteArray &bytes) override { received << bytes; }
    void endTransfers() override { ++ended; }
    bool receiving = false;
    QByteArrayList received;
    // Counts endTransfers calls; linkLossEndsRawFileTransfers expects 1 after DISCONNECTED or LINK
    // FAILURE and 0 after BUSY or CONNECTED.
    int ended = 0;
};

// The BEL before the closing CR is what asks for an alert: the no-BEL row in dxSpotAlert plays
// nothing. The spotted call QQ9ZZ is what the special-string rows match against.
const QByteArray spot = "DX de QQ3AA:     14025.0  QQ9ZZ        cq           1200Z\a\r";

} // namespace

class LinkEventsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the status text, the link state set before it, the state expected after it,
    // and whether channel 1 should then count as connected. The connected flag starts true only
    // when the state before is Connected, so LINK RESET from FrameReject reaches Connected but
    // leaves the flag false, while FRAME REJECT from Connected keeps it true.
    void eventWordsSetTheLinkState_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<LinkState>("before");
        QTest::addColumn<LinkState>("after");
        QTest::addColumn<bool>("connected");
        QTest::newRow("BUSY") << QByteArray("(1) BUSY fm QQ2BBS") << LinkState::Disconnected
                              << LinkState::Busy << false;
        QTest::newRow("CONNECTED") << QByteArray("(1) CONNECTED to QQ2BBS")
                                   << LinkState::Disconnected << LinkState::Connected << true;
        QTest::newRow("LINK RESET") << QByteArray("(1) LINK RESET fm QQ2BBS")
                                    << LinkState::FrameReject << LinkState::Connected << false;
        QTest::newRow("DISCONNECTED") << QByteArray("(1) DISCONNECTED fm QQ2BBS")
                                      << LinkState::Connected << LinkState::Disconnected << false;
        QTest::newRow("LINK FAILURE") << QByteArray("(1) LINK FAILURE with QQ2BBS")
                                      << LinkState::Connected << LinkState::Disconnected << false;
        QTest::newRow("CONNECT REQUEST")
            << QByteArray("(1) CONNECT REQUEST fm QQ2BBS") << LinkState::Disconnected
            << LinkState::ConnectRequest << false;
        QTest::newRow("FRAME REJECT") << QByteArray("(1) FRAME REJECT fm QQ2BBS")
                                      << LinkState::Connected << LinkState::FrameReject << true;
        // The last three rows leave the state at Disconnected: the event word must match exactly
        // in case, must start right after the first blank, and a text with no blank is no event at
        // all.
        QTest::newRow("words are case-sensitive")
            << QByteArray("(1) connected to QQ2BBS") << LinkState::Disconnected
            << LinkState::Disconnected << false;
        QTest::newRow("the word must follow the first blank")
            << QByteArray("(1) XCONNECTED to QQ2BBS") << LinkState::Disconnected
            << LinkState::Disconnected << false;
        QTest::newRow("no blank") << QByteArray("CONNECTED") << LinkState::Disconnected
                                  << LinkState::Disconnected << false;
    }
    void eventWordsSetTheLinkState() {
        QFETCH(QByteArray, text);
        QFETCH(LinkState, before);
        QFETCH(LinkState, after);
        QFETCH(bool, connected);
        ChannelFixture f;
        f.setLinkState(before);
        f.channelStates.setConnected(1, before == LinkState::Connected);
        // Setting both flags lets each row check that every status text, even one that sets no new
        // state, clears automation_claimed, and that a connect made here sends nothing.
        f.engine->channelState().automation_claimed = true;
        f.engine->channelState().connect_initiated_here = true;
        f.linkStatus(text);
        QCOMPARE(f.engine->linkState(), after);
        QCOMPARE(f.channelStates.isConnected(1), connected);
        QVERIFY(!f.engine->channelState().automation_claimed);
        QVERIFY(f.send.texts.isEmpty()); // a connect made here gets no greeting
    }

    // Only CONNECTED, DISCONNECTED and LINK FAILURE clear the outgoing-connect flag; BUSY leaves
    // it set.
    void connectInitiatedHereIsClearedByLinkEvents_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("CONNECTED") << QByteArray("(1) CONNECTED to QQ2BBS") << true;
        QTest::newRow("DISCONNECTED") << QByteArray("(1) DISCONNECTED fm QQ2BBS") << true;
        QTest::newRow("LINK FAILURE") << QByteArray("(1) LINK FAILURE with QQ2BBS") << true;
        QTest::newRow("BUSY") << QByteArray("(1) BUSY fm QQ2BBS") << false;
    }
    void connectInitiatedHereIsClearedByLinkEvents() {
        QFETCH(QByteArray, text);
        QFETCH(bool, cleared);
        ChannelFixture f;
        f.engine->channelState().connect_initiated_here = true;
        f.linkStatus(text);
        QCOMPARE(f.engine->channelState().connect_initiated_here, !cleared);
    }

    // An incoming connection sends the configured greeting with a CR appended; an empty greeting
    // still sends a lone CR, and a connection made here sends nothing.
    void greetsAStationThatConnectsToUs_data() {
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<bool>("initiatedHere");
        QTest::addColumn<QByteArrayList>("texts");
        QTest::newRow("greeting") << QByteArray("Tervetuloa QQ1ZZZ:lle") << false
                                  << QByteArrayList{"Tervetuloa QQ1ZZZ:lle\r"};
        QTest::newRow("empty greeting sends a lone CR")
            << QByteArray() << false << QByteArrayList{"\r"};
        QTest::newRow("outgoing connection") << QByteArray("Hello") << true << QByteArrayList{};
    }
    void greetsAStationThatConnectsToUs() {
        QFETCH(QByteArray, greeting);
        QFETCH(bool, initiatedHere);
        QFETCH(QByteArrayList, texts);
        // The lambda edits the settings the channel is built with, and the 2 makes this channel
        // number 2, so the status line "(2) ..." belongs to it.
        ChannelFixture f([&](Settings &s) { s.greeting = greeting; }, 2);
        f.engine->channelState().connect_initiated_here = initiatedHere;
        f.linkStatus("(2) CONNECTED to QQ3AA");
        QCOMPARE(f.send.texts, texts);
        // Each sent text must go out on channel 2, so the expected channel list is texts.size()
        // copies of 2.
        QCOMPARE(f.send.channels, QList<int>(texts.size(), 2));
        // The greeting is echoed below the link status.
        QByteArrayList echoed;
        for (const QByteArray &text : texts)
            echoed << text.chopped(1);
        // The first received line is the link status itself, so mid(1) skips it. Each echo is the
        // sent text without its CR: "Tervetuloa QQ1ZZZ:lle\r" shows as "Tervetuloa QQ1ZZZ:lle",
        // and a lone "\r" shows as an empty line.
        QCOMPARE(f.rxLines().mid(1), echoed);
    }

    // con_aani.wav is tried first and connect.wav only when the first is missing. played records
    // every attempt and audible only the files that existed, so with neither present both are
    // tried and nothing is heard.
    void connectSoundsFallBack_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("tried");
        QTest::addColumn<QStringList>("audible");
        QTest::newRow("both present") << QStringList{"con_aani.wav", "connect.wav"}
                                      << QStringList{"con_aani.wav"} << QStringList{"con_aani.wav"};
        QTest::newRow("second choice")
            << QStringList{"connect.wav"} << QStringList{"con_aani.wav", "connect.wav"}
            << QStringList{"connect.wav"};
        QTest::newRow("neither") << QStringList{} << QStringList{"con_aani.wav", "connect.wav"}
                                 << QStringList{};
    }
    void connectSoundsFallBack() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, tried);
        QFETCH(QStringList, audible);
        ChannelFixture f;
        // Creates each listed sound file in the fixture's home directory, where the channel looks
        // for it.
        for (const QString &file : files)
            f.home.write(file, "RIFF");
        f.linkStatus("(1) CONNECTED to QQ3AA");
        QCOMPARE(fileNames(f.sound.played), tried);
        QCOMPARE(fileNames(f.sound.audible), audible);
    }

    // A connection made here tries no sound at all, not even a missing file.
    void outgoingConnectionPlaysNothing() {
        ChannelFixture f;
        f.home.write("con_aani.wav", "RIFF");
        f.engine->channelState().connect_initiated_here = true;
        f.linkStatus("(1) CONNECTED to QQ2BBS");
        QVERIFY(f.sound.played.isEmpty());
    }

    // PlaySound returns whether the file exists, and still records the attempt under its full path
    // in the home directory.
    void playSoundAnswersWhetherTheFileExists() {
        ChannelFixture f;
        f.home.write("haloo.wav", "RIFF");
        QVERIFY(f.engine->sounds().PlaySound("haloo.wav"));
        QVERIFY(!f.engine->sounds().PlaySound("bell.wav"));
        QCOMPARE(f.sound.played.first(), f.home.filePath("haloo.wav"));
    }

    void toolbarButtonsFollowTheLink() {
        ChannelFixture f;
        // The spy keeps the argument list of each emission; first() is the bool saying whether the
        // buttons are down.
        QSignalSpy buttons(f.engine.get(), &QsoChannel::connectionButtonsDown);
        f.linkStatus("(1) CONNECTED to QQ2BBS");
        f.linkStatus("(1) LINK RESET fm QQ2BBS");
        f.linkStatus("(1) LINK FAILURE with QQ2BBS");
        f.linkStatus("(1) DISCONNECTED fm QQ2BBS");
        // Four link events give three emissions, so one event emits nothing; the first emission
        // carries true and the other two false.
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons[0].first().toBool(), true);
        QCOMPARE(buttons[1].first().toBool(), false);
        QCOMPARE(buttons[2].first().toBool(), false);
    }

    void busyDuringAScriptDisconnects_data() {
        QTest::addColumn<bool>("script");
        QTest::addColumn<QByteArrayList>("commands");
        // The first BUSY disconnects and ends the script, so the second finds none.
        QTest::newRow("script running") << true << QByteArrayList{"d"};
        QTest::newRow("no script") << false << QByteArrayList{};
    }
    void busyDuringAScriptDisconnects() {
        QFETCH(bool, script);
        QFETCH(QByteArrayList, commands);
        ChannelFixture f;
        f.engine->procedureState().scriptActive = script;
        f.linkStatus("(1) BUSY fm QQ2BBS");
        // BUSY always leaves scriptActive false, whether or not a script was running.
        QVERIFY(!f.engine->procedureState().scriptActive);
        // This second BUSY shows that once the script has ended, no further disconnect command is
        // sent.
        f.linkStatus("(1) BUSY fm QQ2BBS");
        QCOMPARE(f.send.commands, commands);
        // Each disconnect goes out as a command, so every entry in commandKinds must be
        // ReplyKind::Command.
        QCOMPARE(f.send.commandKinds, QList<ReplyKind>(commands.size(), ReplyKind::Command));
    }

    // DISCONNECTED ends DX mode and stops the quiet timer; LINK FAILURE keeps both.
    void linkLossEndsTheDxModeOnlyWhenDisconnected_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("dxModeKept");
        QTest::newRow("DISCONNECTED") << QByteArray("(1) DISCONNECTED fm QQ4DX") << false;
        QTest::newRow("LINK FAILURE") << QByteArray("(1) LINK FAILURE with QQ4DX") << true;
    }
    void linkLossEndsTheDxModeOnlyWhenDisconnected() {
        QFETCH(QByteArray, text);
        QFETCH(bool, dxModeKept);
        // A 60000 ms gap keeps the started timer running unless the link event itself stops it.
        ChannelFixture f([](Settings &s) { s.dxSoundGapMs = 60000; });
        f.engine->procedureState().dx_mode = true;
        f.quiet.timer().start();
        f.linkStatus(text);
        QCOMPARE(f.engine->procedureState().dx_mode, dxModeKept);
        QCOMPARE(f.quiet.timer().isActive(), dxModeKept);
    }

    // LINK FAILURE keeps DX mode, but a DISCONNECTED that follows still ends it.
    void linkFailureThenDisconnectedEndsTheDxMode() {
        ChannelFixture f;
        f.engine->procedureState().dx_mode = true;
        f.linkStatus("(1) LINK FAILURE with QQ4DX");
        QVERIFY(f.engine->procedureState().dx_mode);
        f.linkStatus("(1) DISCONNECTED fm QQ4DX");
        QVERIFY(!f.engine->procedureState().dx_mode);
    }

    void linkLossEndsRawFileTransfers_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("ended");
        QTest::newRow("DISCONNECTED") << QByteArray("(1) DISCONNECTED fm QQ3AA") << 1;
        QTest::newRow("LINK FAILURE") << QByteArray("(1) LINK FAILURE with QQ3AA") << 1;
        QTest::newRow("BUSY") << QByteArray("(1) BUSY fm QQ3AA") << 0;
        QTest::newRow("CONNECTED") << QByteArray("(1) CONNECTED to QQ3AA") << 0;
    }
    void linkLossEndsRawFileTransfers() {
        QFETCH(QByteArray, text);
        QFETCH(int, ended);
        ChannelFixture f;
        RecordingTransfers transfers;
        f.engine->setRawFileTransfers(&transfers);
        f.linkStatus(text);
        QCOMPARE(transfers.ended, ended);
    }

    // Columns: whether DX mode is on, the received text, the special string, the quiet gap in ms,
    // whether the quiet timer runs beforehand, the sounds expected, and whether it runs
    // afterwards. A spot that contains the special string in any case plays dxspecial.wav even
    // inside the quiet period and starts no new one; any other spot plays dx.wav only outside the
    // quiet period and then starts it when the gap is above 0.
    void dxSpotAlert_data() {
        QTest::addColumn<bool>("dxMode");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("special");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("quietRunning");
        QTest::addColumn<QStringList>("played");
        QTest::addColumn<bool>("quietAfter");
        QTest::newRow("ordinary spot starts the quiet period")
            << true << spot << QByteArray() << 30000 << false << QStringList{"dx.wav"} << true;
        QTest::newRow("ordinary spot in the quiet period is silent")
            << true << spot << QByteArray() << 30000 << true << QStringList{} << true;
        QTest::newRow("special spot sounds in the quiet period")
            << true << spot << QByteArray("qq9zz") << 30000 << true << QStringList{"dxspecial.wav"}
            << true;
        QTest::newRow("special spot starts no quiet period")
            << true << spot << QByteArray("QQ9ZZ") << 30000 << false << QStringList{"dxspecial.wav"}
            << false;
        // Case-insensitive matching also covers letters beyond ASCII, here upper-case bytes in the
        // setting against lower-case bytes in the spot.
        QTest::newRow("special string with letters beyond ASCII, either case")
            << true << QByteArray("DX de QQ3AA: 14025.0 OH9ZZ K\xe4rk\xf6l\xe4\a\a\r")
            << QByteArray("K\xc4RK\xd6L\xc4") << 30000 << false << QStringList{"dxspecial.wav"}
            << false;
        QTest::newRow("spot without the special string")
            << true << spot << QByteArray("QQ8YY") << 30000 << false << QStringList{"dx.wav"}
            << true;
        QTest::newRow("interval 0: no quiet period")
            << true << spot << QByteArray() << 0 << false << QStringList{"dx.wav"} << false;
        // Without a BEL nothing sounds, even when the special string is present.
        QTest::newRow("no BEL") << true << QByteArray("DX de QQ3AA: 14025.0 QQ9ZZ\r")
                                << QByteArray("QQ9ZZ") << 30000 << false << QStringList{} << false;
        QTest::newRow("not a DX cluster connection")
            << false << spot << QByteArray("QQ9ZZ") << 30000 << false << QStringList{} << false;
    }
    void dxSpotAlert() {
        QFETCH(bool, dxMode);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, special);
        QFETCH(int, interval);
        QFETCH(bool, quietRunning);
        QFETCH(QStringList, played);
        QFETCH(bool, quietAfter);
        ChannelFixture f([&](Settings &s) {
            s.dxSoundGapMs = interval;
            s.dxSpecialString = special;
        });
        f.engine->procedureState().dx_mode = dxMode;
        if (quietRunning)
            f.quiet.timer().start();
        // Code 7 delivers the spot as received text rather than as a link status.
        f.response(7, text);
        QCOMPARE(fileNames(f.sound.played), played);
        QCOMPARE(f.quiet.timer().isActive(), quietAfter);
    }

    // With a 1000 ms gap: the spot at 0 ms plays, the spot at 999 ms is silent, at 1000 ms the
    // timer fires and stops, and the spot at 6000 ms plays again, giving two dx.wav entries.
    void quietPeriodEndsWhenItsTimerFires() {
        ChannelFixture f([](Settings &s) { s.dxSoundGapMs = 1000; });
        f.engine->procedureState().dx_mode = true;
        f.response(7, spot);
        f.clock.advance(999);
        f.response(7, spot);
        QCOMPARE(f.sound.played.size(), 1);
        f.clock.advance(1);
        QVERIFY(!f.quiet.timer().isActive());
        f.clock.advance(5000);
        f.response(7, spot);
        QCOMPARE(fileNames(f.sound.played), (QStringList{"dx.wav", "dx.wav"}));
    }

    // A spot on either channel silences the other channel's spots during the gap, and a disconnect
    // on channel 1 ends the quiet period for channel 2 as well.
    void quietPeriodIsSharedByAllChannels() {
        ChannelFixture f([](Settings &s) { s.dxSoundGapMs = 30000; });
        // Built on the fixture's context, sender and channel states, so both channels share
        // whatever those hold.
        QsoChannel other(2, f.context(), f.send, f.channelStates);
        f.engine->procedureState().dx_mode = true;
        other.procedureState().dx_mode = true;
        f.response(7, spot);
        // ShowText takes the text first and the record code second.
        other.ShowText(spot, 7);
        QCOMPARE(f.sound.played.size(), 1);
        // Disconnecting any channel ends the quiet period.
        f.linkStatus("(1) DISCONNECTED fm QQ4DX");
        other.ShowText(spot, 7);
        QCOMPARE(f.sound.played.size(), 2);
    }
};

// Runs every private slot under a QCoreApplication; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(LinkEventsTest)
#include "test_linkevents.moc"
