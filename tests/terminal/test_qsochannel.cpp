/*
 * Drives a QsoChannel through a ChannelFixture and checks what it shows, sends and reports. The
 * areas covered are texts split into receive-pane lines, link status captions and status panels,
 * the scroll limit and scroll lock, typed lines cut into PACLEN packets, commands and control
 * characters, connect answers, the transfer meter and the repeating CR of tauko. Each slot builds
 * a fresh fixture and sets the procedure or link state first. It then calls one engine method and
 * compares the fixture's recorded sends, the receive buffer or spied signals. The meter and tauko
 * tests move time only through the fixture's clock, so nothing really waits.
 */
#include "ChannelFixture.h"
#include "foundation/Clock.h"

#include <QSignalSpy>
#include <QtTest>

using namespace krx;
using test::ChannelFixture;

// Registers LinkState as a metatype, which QTest data columns and QFETCH need before they can
// carry the enum.
Q_DECLARE_METATYPE(krx::LinkState)

class QsoChannelTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a reply code, the procedure set before the call, the raw text, the complete
    // lines expected in the pane and whether the last line ended with a line end. A text with no
    // final CR leaves an open last line: "QQ2BBS>" gives one line with lastComplete false. Code 0
    // and an empty text show nothing.
    void showsTexts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("procedure");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<bool>("lastComplete");
        QTest::newRow("received text, CR line ends")
            << 7 << 0 << QByteArray("hello\rworld\r") << QByteArrayList{"hello", "world"} << true;
        QTest::newRow("received text without a line end")
            << 7 << 0 << QByteArray("QQ2BBS>") << QByteArrayList{"QQ2BBS>"} << false;
        // CR followed by LF counts as one line end, so "a\r\nb\r" yields two lines and no empty
        // line between them.
        QTest::newRow("CR LF kept as one line end")
            << 6 << 0 << QByteArray("a\r\nb\r") << QByteArrayList{"a", "b"} << true;
        QTest::newRow("command answer") << 1 << 0 << QByteArray("CHANNEL NOT CONNECTED\r")
                                        << QByteArrayList{"CHANNEL NOT CONNECTED"} << true;
        QTest::newRow("empty text") << 7 << 0 << QByteArray() << QByteArrayList{} << false;
        QTest::newRow("code 0") << 0 << 0 << QByteArray("x") << QByteArrayList{} << false;
        QTest::newRow("own text") << 8 << 0 << QByteArray("hi\r") << QByteArrayList{"hi"} << true;
        // While procedure 2 runs, only own text (code 8) is hidden; the next two rows show that
        // received text (7) and notices (9) still appear.
        QTest::newRow("own text hidden while a procedure runs")
            << 8 << 2 << QByteArray("hi\r") << QByteArrayList{} << false;
        QTest::newRow("received text shown while a procedure runs")
            << 7 << 2 << QByteArray("QQ2BBS>\r") << QByteArrayList{"QQ2BBS>"} << true;
        QTest::newRow("notice shown while a procedure runs")
            << 9 << 2 << QByteArray("note\r") << QByteArrayList{"note"} << true;
        // In the data phases 12, 22, 31 and 39, the code each row names is hidden. Notices (code
        // 9) still show in phase 22, as the row after these checks.
        QTest::newRow("compressed data phase hides data")
            << 7 << 12 << QByteArray("\x01\x02\r") << QByteArrayList{} << false;
        QTest::newRow("autobin phase 22 hides data")
            << 7 << 22 << QByteArray("data") << QByteArrayList{} << false;
        QTest::newRow("autobin phase 31 hides link status")
            << 3 << 31 << QByteArray("(1) BUSY\r") << QByteArrayList{} << false;
        QTest::newRow("autobin phase 39 hides own text")
            << 8 << 39 << QByteArray("x") << QByteArrayList{} << false;
        QTest::newRow("binary phase shows notices")
            << 9 << 22 << QByteArray("ok\r") << QByteArrayList{"ok"} << true;
        // Received text (code 7) goes through the code page conversion. Own text (code 8) with the
        // same byte is kept unchanged, as the next row checks.
        QTest::newRow("received OEM text converted")
            << 7 << 0 << QByteArray("p\x84iv\x84\r") << QByteArrayList{"p\xe4iv\xe4"} << true;
        QTest::newRow("own text not converted")
            << 8 << 0 << QByteArray("\x84\r") << QByteArrayList{"\x84"} << true;
    }
    void showsTexts() {
        QFETCH(int, code);
        QFETCH(int, procedure);
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, lines);
        QFETCH(bool, lastComplete);
        ChannelFixture f;
        // Set before ShowText so this row's procedure is in force when the text arrives.
        f.engine->procedureState().Procedure = procedure;
        f.engine->ShowText(text, code);
        QCOMPARE(f.rxLines(), lines);
        // An empty or fully hidden text leaves this false, since no line was ended.
        QCOMPARE(f.engine->rx().lastLineComplete(), lastComplete);
    }

    void linkStatusTextBecomesTheCaption_data() {
        QTest::addColumn<int>("procedure");
        QTest::newRow("no procedure") << 0;
        QTest::newRow("binary phase") << 12;
    }
    // A code 3 text becomes the caption, without its CR, both with no procedure and in phase 12,
    // where the rows above hide ordinary data.
    void linkStatusTextBecomesTheCaption() {
        QFETCH(int, procedure);
        ChannelFixture f;
        f.engine->procedureState().Procedure = procedure;
        QSignalSpy caption(f.engine.get(), &QsoChannel::captionChanged);
        f.engine->ShowText("(1) CONNECTED to QQ2BBS\r", 3);
        QCOMPARE(caption.size(), 1);
        QCOMPARE(caption.first().first().toString(), QString("(1) CONNECTED to QQ2BBS"));
        // A following code 7 text must not emit captionChanged again, so the spy stays at one.
        f.engine->ShowText("text\r", 7);
        QCOMPARE(caption.size(), 1);
    }

    void neverHoldsMoreLinesThanTheScrollLimit() {
        ChannelFixture f([](Settings &s) { s.scrollBack = 30; });
        for (int i = 0; i < 45; ++i) {
            f.engine->ShowText("line " + QByteArray::number(i) + '\r', 7);
            QVERIFY(f.engine->rx().lineCount() <= 30);
        }
        QCOMPARE(f.rxLines().first(), QByteArray("line 15"));
        QCOMPARE(f.engine->rx().lastLine(), QByteArray("line 44"));
    }

    // Status panel 2 reports the scroll lock state. While the lock is on, the pane keeps all 45
    // lines past the limit of 30. Turning the lock off trims nothing by itself; only the next
    // shown line cuts the pane back to 30.
    void scrollLockLetsThePaneGrowUntilItGoesOff() {
        ChannelFixture f([](Settings &s) { s.scrollBack = 30; });
        QSignalSpy panel(f.engine.get(), &QsoChannel::statusPanelChanged);
        QCOMPARE(f.engine->statusPanelText(2), QString("Scroll lock off"));
        f.engine->toggleScrollLock();
        QCOMPARE(f.engine->statusPanelText(2), QString("Scroll Lock On"));
        for (int i = 0; i < 45; ++i)
            f.engine->ShowText("line\r", 7);
        QCOMPARE(f.engine->rx().lineCount(), 45);
        f.engine->toggleScrollLock();
        QCOMPARE(f.engine->statusPanelText(2), QString("Scroll Lock Off"));
        QCOMPARE(f.engine->rx().lineCount(), 45);
        f.engine->ShowText("next\r", 7);
        QCOMPARE(f.engine->rx().lineCount(), 30);
        // One statusPanelChanged per toggle and none for the shown lines, so exactly two.
        QCOMPARE(panel.size(), 2);
    }

    // A typed line goes out as texts of at most paclen bytes, each with its own CR. For example,
    // 151 bytes at paclen 150 give 150 bytes plus CR, then "y\r". Ten bytes at paclen 4 give
    // pieces of 4, 4 and 2.
    void enterSendsTheLineInPacketsOfPaclen_data() {
        QTest::addColumn<int>("paclen");
        QTest::addColumn<LinkState>("state");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QByteArrayList>("texts");
        const QByteArray full(150, 'x');
        QTest::newRow("short line") << 150 << LinkState::Connected << QByteArray("hello") << true
                                    << QByteArrayList{"hello\r"};
        QTest::newRow("exactly PACLEN")
            << 150 << LinkState::Connected << full << true << QByteArrayList{full + '\r'};
        QTest::newRow("PACLEN + 1") << 150 << LinkState::Connected << full + 'y' << true
                                    << QByteArrayList{full + '\r', "y\r"};
        QTest::newRow("small PACLEN, exact")
            << 4 << LinkState::Connected << QByteArray("abcd") << true << QByteArrayList{"abcd\r"};
        QTest::newRow("small PACLEN + 1") << 4 << LinkState::Connected << QByteArray("abcde")
                                          << true << QByteArrayList{"abcd\r", "e\r"};
        QTest::newRow("two pieces and a rest")
            << 4 << LinkState::Connected << QByteArray("abcdefghij") << true
            << QByteArrayList{"abcd\r", "efgh\r", "ij\r"};
        // An empty line still sends one lone CR, and Busy counts as linked. Disconnected sends
        // nothing and reports the line as not taken.
        QTest::newRow("empty line sends a lone CR")
            << 150 << LinkState::Connected << QByteArray() << true << QByteArrayList{"\r"};
        QTest::newRow("disconnected sends nothing")
            << 150 << LinkState::Disconnected << QByteArray("hello") << false << QByteArrayList{};
        QTest::newRow("busy still sends")
            << 150 << LinkState::Busy << QByteArray("hello") << true << QByteArrayList{"hello\r"};
        // Paclen 0 is treated as one byte per piece rather than as no limit or no sending.
        QTest::newRow("PACLEN 0 cuts single characters")
            << 0 << LinkState::Connected << QByteArray("ab") << true
            << QByteArrayList{"a\r", "b\r"};
    }
    void enterSendsTheLineInPacketsOfPaclen() {
        QFETCH(int, paclen);
        QFETCH(LinkState, state);
        QFETCH(QByteArray, line);
        QFETCH(bool, taken);
        QFETCH(QByteArrayList, texts);
        // The second fixture argument is the channel the engine works on; every send must carry
        // channel 2.
        ChannelFixture f([&](Settings &s) { s.paclen = paclen; }, 2);
        f.setLinkState(state);
        QCOMPARE(f.engine->typeEnter(line), taken);
        QCOMPARE(f.send.texts, texts);
        // QList(n, 2) makes one channel entry per expected text, so the number of sends is checked
        // as well as their channel.
        QCOMPARE(f.send.channels, QList<int>(texts.size(), 2));
        // Enter never goes out as a TNC command, only as text.
        QVERIFY(f.send.commands.isEmpty());
    }

    // Ctrl+Enter sends the line as a TNC command in any link state, even disconnected, so "c ..."
    // can open a link. An empty line sends nothing and typeCommand returns false.
    void ctrlEnterSendsACommand_data() {
        QTest::addColumn<LinkState>("state");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArrayList>("commands");
        QTest::newRow("connect while disconnected")
            << LinkState::Disconnected << QByteArray("c QQ2BBS") << QByteArrayList{"c QQ2BBS"};
        QTest::newRow("while connected")
            << LinkState::Connected << QByteArray("d") << QByteArrayList{"d"};
        QTest::newRow("empty line") << LinkState::Connected << QByteArray() << QByteArrayList{};
    }
    void ctrlEnterSendsACommand() {
        QFETCH(LinkState, state);
        QFETCH(QByteArray, line);
        QFETCH(QByteArrayList, commands);
        ChannelFixture f;
        f.setLinkState(state);
        // typeCommand returns true exactly when a command was sent.
        QCOMPARE(f.engine->typeCommand(line), !commands.isEmpty());
        QCOMPARE(f.send.commands, commands);
        // Each command sent this way must be tagged ReplyKind::Command.
        QCOMPARE(f.send.commandKinds, QList<ReplyKind>(commands.size(), ReplyKind::Command));
        QVERIFY(f.send.texts.isEmpty());
    }

    // Only some control codes go out at once, as a one-byte text, even without a link: 1, 9, 26
    // and 27 are sent. 8, 10, 13, 0, 28 and a letter are not; the row names tie 10 and 13 to
    // Ctrl+Enter and Enter.
    void controlCharactersAreSentAtOnce_data() {
        QTest::addColumn<int>("character");
        QTest::addColumn<bool>("sent");
        QTest::newRow("Ctrl+A") << 1 << true;
        QTest::newRow("Tab") << 9 << true;
        QTest::newRow("Ctrl+Z") << 26 << true;
        QTest::newRow("Escape") << 27 << true;
        QTest::newRow("Backspace is never sent") << 8 << false;
        QTest::newRow("LF belongs to Ctrl+Enter") << 10 << false;
        QTest::newRow("CR belongs to Enter") << 13 << false;
        QTest::newRow("NUL") << 0 << false;
        QTest::newRow("28") << 28 << false;
        QTest::newRow("letter") << int('a') << false;
    }
    void controlCharactersAreSentAtOnce() {
        QFETCH(int, character);
        QFETCH(bool, sent);
        ChannelFixture f;
        // Disconnected on purpose: these codes are sent whether or not a link exists.
        f.setLinkState(LinkState::Disconnected);
        QCOMPARE(f.engine->typeControl(char(character)), sent);
        QCOMPARE(f.send.texts,
                 sent ? QByteArrayList{QByteArray(1, char(character))} : QByteArrayList{});
    }

    // The reply holds six numbers, and the sixth selects a state name for panel 1 from 0 to 15.
    // ShowLinkStatus returns the second number only when it exceeds the received-frames threshold:
    // 4 is returned, 3 gives 0. States out of range, negative states or text that does not parse
    // keep the earlier name.
    void showsLinkStatus_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<LinkState>("state");
        QTest::addColumn<bool>("script");
        QTest::addColumn<QString>("stateName");
        QTest::addColumn<bool>("queried");
        QTest::addColumn<int>("result");
        // Before each row an earlier reply has named the state "Device Busy".
        const QString kept = "Device Busy";
        // A window that believes it is disconnected and runs no script sends a "c" query for
        // states 2 and 4 but not for 1. A known link or a running script sends none.
        QTest::newRow("link the window does not know of")
            << QByteArray("0 0 0 0 0 4") << LinkState::Disconnected << false
            << "Information Transfer" << true << 0;
        QTest::newRow("link setup is not asked about")
            << QByteArray("0 0 0 0 0 1") << LinkState::Disconnected << false << "Link Setup"
            << false << 0;
        QTest::newRow("frame reject is asked about")
            << QByteArray("0 0 0 0 0 2") << LinkState::Disconnected << false << "Frame Reject"
            << true << 0;
        QTest::newRow("known link") << QByteArray("0 0 0 0 0 4") << LinkState::Connected << false
                                    << "Information Transfer" << false << 0;
        QTest::newRow("script running") << QByteArray("0 0 0 0 0 4") << LinkState::Disconnected
                                        << true << "Information Transfer" << false << 0;
        QTest::newRow("frames above the threshold")
            << QByteArray("0 4 0 0 0 4") << LinkState::Connected << false << "Information Transfer"
            << false << 4;
        QTest::newRow("frames at the threshold")
            << QByteArray("0 3 0 0 0 4") << LinkState::Connected << false << "Information Transfer"
            << false << 0;
        QTest::newRow("first state name") << QByteArray("0 0 0 0 0 0") << LinkState::Connected
                                          << false << "Disconnected" << false << 0;
        QTest::newRow("last state name")
            << QByteArray("0 0 0 0 0 15") << LinkState::Connected << false
            << "Reject Frame Sent and Both Devices Busy" << false << 0;
        // The state is refused, yet the second number 9 is still returned, so frame counting does
        // not depend on the state field.
        QTest::newRow("state out of range")
            << QByteArray("0 9 0 0 0 16") << LinkState::Disconnected << false << kept << false << 9;
        QTest::newRow("negative state")
            << QByteArray("0 0 0 0 0 -1") << LinkState::Disconnected << false << kept << false << 0;
        QTest::newRow("not numbers")
            << QByteArray("garbage") << LinkState::Disconnected << false << kept << false << 0;
        // Leading and trailing blanks are tolerated; the fields still parse, giving 5 and
        // "Disconnected".
        QTest::newRow("blanks around") << QByteArray(" 0 5 0 0 0 0 ") << LinkState::Connected
                                       << false << "Disconnected" << false << 5;
    }
    void showsLinkStatus() {
        QFETCH(QByteArray, text);
        QFETCH(LinkState, state);
        QFETCH(bool, script);
        QFETCH(QString, stateName);
        QFETCH(bool, queried);
        QFETCH(int, result);
        ChannelFixture f;
        // Connected during this first reply so it makes no query; only afterwards do the row's
        // link state and script flag take effect.
        f.setLinkState(LinkState::Connected);
        f.engine->ShowLinkStatus("0 0 0 0 0 7");
        f.setLinkState(state);
        f.engine->procedureState().scriptActive = script;
        QCOMPARE(f.engine->ShowLinkStatus(text), result);
        // Panel 0 always shows the raw reply after "Status : ", even when it does not parse.
        QCOMPARE(f.engine->statusPanelText(0), "Status : " + QString::fromLatin1(text));
        QCOMPARE(f.engine->statusPanelText(1), stateName);
        QCOMPARE(f.send.commands, queried ? QByteArrayList{"c"} : QByteArrayList{});
        // The query is tagged ConnectionStatus, so its answer can be routed to ShowConnectStatus.
        if (queried)
            QCOMPARE(f.send.commandKinds.first(), ReplyKind::ConnectionStatus);
    }

    // A field that is not a number is stored as -1 while the others are kept in place. Lowering
    // the threshold to 1 makes a second number of 2 count, so it is returned.
    void storesTheStatusNumbers() {
        ChannelFixture f;
        f.engine->ShowLinkStatus("1 2 x 4 5 6");
        const LinkStatusNumbers expected{1, 2, -1, 4, 5, 6};
        QCOMPARE(f.engine->statusNumbers(), expected);
        f.engine->setReceivedFramesThreshold(1);
        QCOMPARE(f.engine->ShowLinkStatus("0 2 0 0 0 4"), 2);
    }

    // The answer to a connection status query while a script waits on a Busy channel. "CHANNEL NOT
    // CONNECTED" frees the channel. A name followed by CR means the link was already up: it gives
    // a caption in the chosen language and one connectionButtonsDown signal. An answer with no CR
    // or an empty one leaves the channel Busy with no signals.
    void showsConnectStatus_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("kieli");
        QTest::addColumn<LinkState>("state");
        QTest::addColumn<QString>("caption");
        QTest::newRow("free channel")
            << QByteArray("CHANNEL NOT CONNECTED\r") << 1 << LinkState::Disconnected << QString();
        QTest::newRow("link already up, English")
            << QByteArray("QQ2BBS\r") << 1 << LinkState::Connected
            << "(3) CONNECTED TO QQ2BBS earlier";
        QTest::newRow("link already up, Finnish")
            << QByteArray("QQ2BBS\r") << 0 << LinkState::Connected
            << "(3) CONNECTED TO QQ2BBS aikaisemmin";
        QTest::newRow("answer without its CR")
            << QByteArray("QQ2BBS") << 1 << LinkState::Busy << QString();
        QTest::newRow("empty answer") << QByteArray("\r") << 1 << LinkState::Busy << QString();
    }
    void showsConnectStatus() {
        QFETCH(QByteArray, text);
        QFETCH(int, kieli);
        QFETCH(LinkState, state);
        QFETCH(QString, caption);
        // Channel 3 makes the caption begin with "(3)".
        ChannelFixture f([&](Settings &s) { s.language = languageFromSetting(kieli); }, 3);
        f.setLinkState(LinkState::Busy);
        f.engine->procedureState().scriptActive = true;
        f.engine->procedureState().scriptLines = {"c QQ2BBS"};
        QSignalSpy captions(f.engine.get(), &QsoChannel::captionChanged);
        QSignalSpy buttons(f.engine.get(), &QsoChannel::connectionButtonsDown);
        f.engine->ShowConnectStatus(text);
        QCOMPARE(f.engine->linkState(), state);
        // channelStates is shared outside the engine and must show channel 3 connected only when
        // the link is up.
        QCOMPARE(f.channelStates.isConnected(3), state == LinkState::Connected);
        QCOMPARE(captions.isEmpty() ? QString() : captions.first().first().toString(), caption);
        QCOMPARE(buttons.size(), caption.isEmpty() ? 0 : 1);
        // Only a link that is up drops the script.
        QCOMPARE(f.engine->procedureState().scriptActive, state != LinkState::Connected);
        QCOMPARE(f.engine->procedureState().scriptLines.isEmpty(), state == LinkState::Connected);
    }

    // The meter shows bytes so far and speed from elapsed clock time. At 300 bytes after 500 ms,
    // 300 * 1000 / 500 = 600 cps. After another 500 ms, 300 bytes over 1 s gives 300 cps.
    void meterShowsSizeAndSpeed_data() {
        QTest::addColumn<int>("kieli");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("English") << 1
                                 << QStringList{"0 bytes", "speed 0 cps", "300 bytes",
                                                "speed 600 cps", "speed 300 cps"};
        QTest::newRow("Finnish") << 0
                                 << QStringList{"0 tavua", "nopeus 0 cps", "300 tavua",
                                                "nopeus 600 cps", "nopeus 300 cps"};
    }
    void meterShowsSizeAndSpeed() {
        QFETCH(int, kieli);
        QFETCH(QStringList, texts);
        ChannelFixture f([&](Settings &s) { s.language = languageFromSetting(kieli); });
        TransferMeter &meter = f.engine->meter();
        QVERIFY(!meter.isOpen());
        meter.OpenMeter("Autobin receiving a.zip", 1000);
        QVERIFY(meter.isOpen());
        QCOMPARE(meter.caption(), QString("Autobin receiving a.zip"));
        QCOMPARE(meter.maximum(), 1000);
        QCOMPARE(meter.sizeText(), texts[0]);
        QCOMPARE(meter.speedText(), texts[1]);
        meter.StepMeter(300);
        QCOMPARE(meter.position(), 300);
        QCOMPARE(meter.sizeText(), texts[2]);
        // Speed is computed when asked, from the fixture clock, so advancing it alone changes the
        // text.
        f.clock.advance(500);
        QCOMPARE(meter.speedText(), texts[3]);
        f.clock.advance(500);
        QCOMPARE(meter.speedText(), texts[4]);
        meter.CloseMeter();
        QVERIFY(!meter.isOpen());
        // After CloseMeter, the speed text keeps its last value even though 5 s more pass.
        f.clock.advance(5000);
        QCOMPARE(meter.speedText(), texts[4]);
    }

    // Reopening resets the position and the start time. In the second run, 10 bytes in 500 ms give
    // 20 cps, with nothing carried over from the first run's 100 bytes in 1 s.
    void reopenedMeterStartsAgain() {
        ChannelFixture f([](Settings &s) { s.language = Language::English; });
        TransferMeter &meter = f.engine->meter();
        meter.OpenMeter("first", 100);
        meter.StepMeter(100);
        f.clock.advance(1000);
        meter.CloseMeter();
        meter.OpenMeter("second", 50);
        QCOMPARE(meter.position(), 0);
        QCOMPARE(meter.speedText(), QString("speed 0 cps"));
        meter.StepMeter(10);
        f.clock.advance(500);
        QCOMPARE(meter.speedText(), QString("speed 20 cps"));
    }

    // Started with 1000 ms, 2500 ms of fake time give two ticks, at 1000 and 2000 ms. Each tick
    // sends a lone CR on channel 4. After stop, 2000 more ms send nothing.
    void taukoSendsACarriageReturnEachTime() {
        ChannelFixture f({}, 4);
        f.engine->tauko().start(1000);
        f.clock.advance(2500);
        QCOMPARE(f.send.texts, (QByteArrayList{"\r", "\r"}));
        QCOMPARE(f.send.channels, (QList<int>{4, 4}));
        f.engine->tauko().stop();
        f.clock.advance(2000);
        QCOMPARE(f.send.texts.size(), 2);
    }
};

// A main with no GUI: the tests use signals and timers but no window.
QTEST_GUILESS_MAIN(QsoChannelTest)
#include "test_qsochannel.moc"
