/*
 * Tests how UnprotoCapture reads the lines a mailbox broadcasts and how it sends header requests.
 * CaptureFixture starts a store whose newest number is 1000 and sets Finnish text, own call QQ1ZZZ
 * and a gap limit of 50. It records what goes to the TNC in SentInOrder. ClassifyUnprotoLine gives
 * a verdict for each line and may store a header or move the newest number; it sends nothing
 * itself. RequestMissingHeaders and RequestEarlierHeaders switch the destination to the box, send
 * a "?" request made by requestText and switch back to CQ, or they tell the user why they cannot.
 */
#include "../store/StoreFixture.h"
#include "bbs/UnprotoCapture.h"
#include "foundation/Settings.h"
#include "hostmode/SendOperations.h"

#include <QtTest>

using namespace krx;

namespace {

// What went to the TNC, in order: "C ..." commands and "T ..." texts, all on channel 0.
class SentInOrder final : public SendOperations {
public:
    void SendText(int channel, const QByteArray &text) override {
        sent << "T" + QByteArray::number(channel) + ' ' + text;
    }
    void SendBytes(int channel, const QByteArray &bytes) override {
        sent << "B" + QByteArray::number(channel) + ' ' + bytes;
    }
    void SendCommand(int channel, const QByteArray &command, ReplyKind) override {
        sent << "C" + QByteArray::number(channel) + ' ' + command;
    }
    // A fixed room figure; the capture code tested here is expected to send whatever the room
    // says.
    int transmitRoom(int) const override { return 0; }

    QByteArrayList sent;
};

// The capture on a started store whose newest number is 1000, own call QQ1ZZZ, box FBB.
class CaptureFixture {
public:
    // listing sets unprotoListing, port sets unprotoChannel and goes into the destination
    // commands, and box is the mailbox the requests go to.
    explicit CaptureFixture(int listing = 0, int port = 0, bool captureOn = true,
                            const QByteArray &box = "FBB")
        : store(stores.started()) {
        settings.ownCall = "QQ1ZZZ";
        settings.language = Language::Finnish;
        settings.unprotoCapture = captureOn;
        settings.unprotoBox = box;
        settings.unprotoGapLimit = 50;
        settings.unprotoListing = listing;
        settings.unprotoChannel = port;
        capture = std::make_unique<UnprotoCapture>(store, send, settings, stores.prompter);
        // Set after the capture is built; the tests treat 1000 as the newest number the capture
        // starts from.
        store.SetNewestNumber(1000);
    }

    // Counts only stored headers; a "!" answer changes the newest number but adds nothing here.
    int headersInDefaultList() const { return int(stores.readList("ALL").size()); }

    test::StoreFixture stores;
    MessageStore &store;
    Settings settings;
    SentInOrder send;
    std::unique_ptr<UnprotoCapture> capture;
};

const QByteArray header1001 = "1001 B 1234 ALL@WW QQ3ABC 261211 Test broadcast";

} // namespace

class UnprotoCaptureTest : public QObject {
    Q_OBJECT

private slots:
    // Newest 1000, gap limit 50: each line's verdict and the newest number after it.
    void classifiesEachLine_data() {
        QTest::addColumn<int>("listing");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<int>("newest");
        QTest::addColumn<int>("stored");
        using V = UnprotoVerdict;
        // 1001 is one above the newest, so it is stored and becomes the newest.
        QTest::newRow("the next header") << 0 << header1001 << int(V::Stored) << 1001 << 1;
        QTest::newRow("a mark after the number")
            << 0 << QByteArray("1001: B 1234 ALL@WW QQ3ABC 261211 T") << int(V::Stored) << 1001
            << 1;
        QTest::newRow("size not a number")
            << 0 << QByteArray("1001 B xx ALL@WW QQ3ABC 261211 T") << int(V::Unusable) << 1000 << 0;
        // 1000 is not above the newest, so nothing is stored and the verdict says the line is
        // already known.
        QTest::newRow("a header already had: the next line is read")
            << 0 << QByteArray("1000 B 1234 ALL@WW QQ3ABC 261211 T") << int(V::Known) << 1000 << 0;
        QTest::newRow("a header in FBB's columns")
            << 0 << QByteArray("1001   B   1234 ALL   @WW     QQ3ABC 261211 T") << int(V::Stored)
            << 1001 << 1;
        // 1040 is 40 ahead, within the limit of 50, so the verdict asks for a request and the
        // newest stays 1000.
        QTest::newRow("gap within the limit")
            << 0 << QByteArray("1040 B 1234 ALL@WW QQ3ABC 261211 T") << int(V::NeedsRequest) << 1000
            << 0;
        // 100 ahead exceeds the limit; with listing on the verdict asks for a listing rather than
        // a request.
        QTest::newRow("gap above the limit, listing on")
            << 1 << QByteArray("1100 B 1234 ALL@WW QQ3ABC 261211 T") << int(V::NeedsListing) << 1000
            << 0;
        QTest::newRow("gap above the limit, listing off")
            << 0 << QByteArray("1100 B 1234 ALL@WW QQ3ABC 261211 T") << int(V::NeedsRequest) << 1000
            << 0;
        // "#" at the next number marks it as carrying no header, so the newest moves on without a
        // store.
        QTest::newRow("next number carries nothing")
            << 0 << QByteArray("1001 #") << int(V::NumberSkipped) << 1001 << 0;
        QTest::newRow("# behind: no request")
            << 0 << QByteArray("990    #") << int(V::Known) << 1000 << 0;
        QTest::newRow("# at the newest: no request")
            << 0 << QByteArray("1000   #") << int(V::Known) << 1000 << 0;
        QTest::newRow("# ahead") << 0 << QByteArray("1005 #") << int(V::NeedsRequest) << 1000 << 0;
        // "!!" exactly at the newest number is the one line that puts the capture in step.
        QTest::newRow("in step") << 0 << QByteArray("1000   !!") << int(V::InStep) << 1000 << 0;
        QTest::newRow("!! ahead") << 0 << QByteArray("1005 !!") << int(V::NeedsRequest) << 1000
                                  << 0;
        // "!!" below the newest gives no request, because the mailbox is behind.
        QTest::newRow("!! behind: the mailbox is below us, no request")
            << 0 << QByteArray("400    !!") << int(V::Unusable) << 1000 << 0;
        // A "!" answer to our call moves the newest to its number but stores no header.
        QTest::newRow("! to us") << 0 << QByteArray("1200 ! QQ1ZZZ") << int(V::Stored) << 1200 << 0;
        QTest::newRow("! to us below the newest: the newest stays")
            << 0 << QByteArray("990    ! QQ1ZZZ") << int(V::Stored) << 1000 << 0;
        // The own-call match ignores case, and with listing on a far "!" asks for a listing.
        QTest::newRow("! to us, far, listing on")
            << 1 << QByteArray("1200 ! qq1zzz") << int(V::NeedsListing) << 1000 << 0;
        QTest::newRow("! to another")
            << 0 << QByteArray("1200 ! QQ9XYZ") << int(V::Unusable) << 1000 << 0;
        QTest::newRow("/ to another")
            << 0 << QByteArray("1000 / QQ9XYZ") << int(V::Unusable) << 1000 << 0;
        QTest::newRow("no space") << 0 << QByteArray("1001") << int(V::Unusable) << 1000 << 0;
        QTest::newRow("no number")
            << 0 << QByteArray("Hello QQ1ZZZ") << int(V::Unusable) << 1000 << 0;
        QTest::newRow("a negative number") << 0 << QByteArray("-1001 B 1234 ALL@WW QQ3ABC 261211 T")
                                           << int(V::Unusable) << 1000 << 0;
        QTest::newRow("a negative answer")
            << 0 << QByteArray("-5 !!") << int(V::Unusable) << 1000 << 0;
        QTest::newRow("a signed number") << 0 << QByteArray("+1001 B 1234 ALL@WW QQ3ABC 261211 T")
                                         << int(V::Unusable) << 1000 << 0;
        // 4294968297 is 2^32 + 1001, so a number wrapping at 32 bits would read as the next
        // header; it must be rejected instead.
        QTest::newRow("more than a message number holds")
            << 0 << QByteArray("4294968297 B 1234 ALL@WW QQ3ABC 261211 T") << int(V::Unusable)
            << 1000 << 0;
        QTest::newRow("more than a message number holds, run into text")
            << 0 << QByteArray("4294968297: ! QQ1ZZZ") << int(V::Unusable) << 1000 << 0;
        // A number with letters directly after it is rejected, even with the rest of a valid
        // header.
        QTest::newRow("too few digits run into text")
            << 0 << QByteArray("12x B 1234 ALL@WW QQ3ABC 261211 T") << int(V::Unusable) << 1000
            << 0;
    }
    void classifiesEachLine() {
        QFETCH(int, listing);
        QFETCH(QByteArray, line);
        QFETCH(int, verdict);
        QFETCH(int, newest);
        QFETCH(int, stored);
        CaptureFixture f(listing);
        const int before = f.headersInDefaultList();
        QCOMPARE(int(f.capture->ClassifyUnprotoLine(line)), verdict);
        QCOMPARE(int(f.store.newestNumber()), newest);
        QCOMPARE(f.headersInDefaultList() - before, stored);
        QVERIFY(f.send.sent.isEmpty()); // the monitor sends, on the verdict
    }

    void sameHeaderTwiceIsStoredOnce() {
        CaptureFixture f;
        QCOMPARE(f.capture->ClassifyUnprotoLine(header1001), UnprotoVerdict::Stored);
        // The same header a second time gives Known, and the list keeps one copy.
        QCOMPARE(f.capture->ClassifyUnprotoLine(header1001), UnprotoVerdict::Known);
        QCOMPARE(f.headersInDefaultList(), 1);
    }

    // LinFBB answers another station's lower request in the same round: "N ! CALL" below our
    // newest number, then the lines after N again. Nothing is filed twice and the newest
    // number never goes back.
    void anAnswerBelowTheNewestFilesNothingTwice() {
        CaptureFixture f;
        for (qint32 number = 1001; number <= 1010; ++number)
            QCOMPARE(f.capture->ClassifyUnprotoLine(QByteArray::number(number) +
                                                    " B 1234 ALL@WW QQ3ABC 261211 T"),
                     UnprotoVerdict::Stored);
        QCOMPARE(f.headersInDefaultList(), 10);
        // A "!" answer below the newest still counts as for us, but the newest number stays at
        // 1010.
        QCOMPARE(f.capture->ClassifyUnprotoLine("1000   ! QQ1ZZZ"), UnprotoVerdict::Stored);
        QCOMPARE(f.store.newestNumber(), 1010);
        for (qint32 number = 1001; number <= 1011; ++number)
            f.capture->ClassifyUnprotoLine(QByteArray::number(number) +
                                           " B 1234 ALL@WW QQ3ABC 261211 T");
        // Of the repeated 1001 to 1011 run, only 1011 is new, so the count rises by one.
        QCOMPARE(f.headersInDefaultList(), 11);
        QCOMPARE(f.store.newestNumber(), 1011);
        QVERIFY(f.send.sent.isEmpty());
    }

    // Only "!!" at the newest number puts the capture in step; the gap rule takes it out.
    void inStepFlagFollowsTheAnswers() {
        CaptureFixture f;
        QVERIFY(!f.capture->inStep());
        f.capture->ClassifyUnprotoLine("1000 !!");
        QVERIFY(f.capture->inStep());
        // 1003 is ahead of the newest, and the verdict for a gap clears the in-step flag.
        f.capture->ClassifyUnprotoLine("1003 #");
        QVERIFY(!f.capture->inStep());
    }

    // The mailbox refuses us: told once, capture off for the run, listings no more started.
    void refusalSwitchesCaptureOff() {
        CaptureFixture f(1);
        // A "/" line addressed to our own call means the mailbox refuses us.
        QCOMPARE(f.capture->ClassifyUnprotoLine("1000 / QQ1ZZZ"), UnprotoVerdict::Refused);
        QVERIFY(!f.capture->captureOn());
        // The hooks built afterwards also see capture as off, so no listing is started.
        QVERIFY(!f.capture->hooks({}).captureOn());
        QCoreApplication::sendPostedEvents(); // shown once the line's handling is over
        QCOMPARE(
            f.stores.takeShown(),
            QStringList{"Sinulle ei anneta UNPROTOJA, tarkista asetus boksista E U -komennolla."});
        // Lines are still classified after the refusal; only capture and listings are off.
        QCOMPARE(f.capture->ClassifyUnprotoLine("1200 ! QQ1ZZZ"), UnprotoVerdict::Stored);
        // The switch-off lasts for this run only and is not written to the settings file.
        QVERIFY(!f.stores.home.read("KRX.INI").contains("unproto ota=0"));
    }

    void requestText_data() {
        QTest::addColumn<quint32>("number");
        QTest::addColumn<QByteArray>("text");
        // The text has eight hex digits of the number and then a check byte; the rows fit a byte
        // sum of the four number bytes: 00+00+03+E8 = EB.
        QTest::newRow("1000") << quint32(1000) << QByteArray("? 000003E8EB");
        QTest::newRow("1") << quint32(1) << QByteArray("? 0000000101");
        // FF times four is 3FC, and the check keeps the low byte FC.
        QTest::newRow("all ones") << quint32(0xFFFFFFFF) << QByteArray("? FFFFFFFFFC");
        QTest::newRow("four bytes") << quint32(0x01020304) << QByteArray("? 010203040A");
        // 80 times four is 200 in hex, so the check wraps to 00.
        QTest::newRow("check wraps") << quint32(0x80808080) << QByteArray("? 8080808000");
    }
    void requestText() {
        QFETCH(quint32, number);
        QFETCH(QByteArray, text);
        QCOMPARE(UnprotoCapture::requestText(number), text);
    }

    void missingHeadersAreAskedFromTheBox() {
        CaptureFixture f;
        f.capture->RequestMissingHeaders();
        // The destination is set to the box, the request for the newest number goes as text, and
        // the destination goes back to CQ.
        QCOMPARE(f.send.sent, (QByteArrayList{"C0 C FBB", "T0 ? 000003E8EB\r", "C0 C CQ"}));
    }

    // The mailbox ignores a request for 0: an empty store asks for the headers after 1.
    void anEmptyStoreAsksFromOne() {
        CaptureFixture f;
        f.store.SetNewestNumber(0);
        f.capture->RequestMissingHeaders();
        // A newest number of 0 still asks from 1.
        QCOMPARE(f.send.sent, (QByteArrayList{"C0 C FBB", "T0 ? 0000000101\r", "C0 C CQ"}));
    }

    // Every frame with a gap asks for a request: a box that is not set is told once a run,
    // while the user's own request is told each time.
    void aWrongBoxIsToldOnceARun() {
        CaptureFixture f(0, 0, true, "error");
        for (int frame = 0; frame < 3; ++frame)
            f.capture->RequestMissingHeaders();
        QCoreApplication::sendPostedEvents();
        // Three frames with a gap and one notice about the box.
        QCOMPARE(f.stores.takeShown(), QStringList{"väärä unproto kohde"});
        f.capture->RequestEarlierHeaders();
        QCoreApplication::sendPostedEvents();
        // The user's own request tells about the box again, even after the notice given earlier in
        // the run.
        QCOMPARE(f.stores.takeShown(), QStringList{"väärä unproto kohde"});
        QVERIFY(f.send.sent.isEmpty());
    }

    // Without capture or without a box nothing is sent and the user is told why.
    void requestsNeedCaptureAndABox_data() {
        QTest::addColumn<bool>("captureOn");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QString>("told");
        QTest::newRow("capture off")
            << false << QByteArray("FBB") << "Unprotoja ei asetettu käyttöön";
        // The box value "error" is handled as no usable box.
        QTest::newRow("no box") << true << QByteArray("error") << "väärä unproto kohde";
    }
    void requestsNeedCaptureAndABox() {
        QFETCH(bool, captureOn);
        QFETCH(QByteArray, box);
        QFETCH(QString, told);
        CaptureFixture f(0, 0, captureOn, box);
        f.capture->RequestMissingHeaders();
        f.stores.prompter.inputNext(QStringLiteral("10"));
        f.capture->RequestEarlierHeaders();
        QVERIFY(f.send.sent.isEmpty());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.stores.takeShown(), (QStringList{told, told}));
        // The input prompt never appears, because both requests stop before asking how far back.
        QVERIFY(f.stores.prompter.inputPrompts.isEmpty());
    }

    // The user's answer sets how far back; a port goes into both destination commands.
    void earlierHeadersAreAskedAsFarBackAsTheUserSays_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QByteArrayList>("sent");
        // 1000 minus 20 is 980, hex 3D4, with check 03 + D4 = D7.
        QTest::newRow("20 back") << 0 << std::optional<QString>("20")
                                 << QByteArrayList{"C0 C FBB", "T0 ? 000003D4D7\r", "C0 C CQ"};
        QTest::newRow("on port 2")
            << 2 << std::optional<QString>("20")
            << QByteArrayList{"C0 C 2 FBB", "T0 ? 000003D4D7\r", "C0 C 2 CQ"};
        // With the input cancelled the request goes 50 back, to 950 (hex 3B6, check B9).
        QTest::newRow("cancelled: 50 back")
            << 0 << std::optional<QString>()
            << QByteArrayList{"C0 C FBB", "T0 ? 000003B6B9\r", "C0 C CQ"};
        // Going back past the first number asks from 1 rather than from a number at or below zero.
        QTest::newRow("more than there are: from 1")
            << 0 << std::optional<QString>("5000")
            << QByteArrayList{"C0 C FBB", "T0 ? 0000000101\r", "C0 C CQ"};
        QTest::newRow("all there are: from 1")
            << 0 << std::optional<QString>("1000")
            << QByteArrayList{"C0 C FBB", "T0 ? 0000000101\r", "C0 C CQ"};
        // An answer that is not a non-negative number sends nothing at all.
        QTest::newRow("not a number") << 0 << std::optional<QString>("many") << QByteArrayList{};
        QTest::newRow("a negative number") << 0 << std::optional<QString>("-5") << QByteArrayList{};
    }
    void earlierHeadersAreAskedAsFarBackAsTheUserSays() {
        QFETCH(int, port);
        QFETCH(std::optional<QString>, answer);
        QFETCH(QByteArrayList, sent);
        CaptureFixture f(0, port);
        f.stores.prompter.inputNext(answer);
        f.capture->RequestEarlierHeaders();
        QCOMPARE(f.stores.prompter.inputCaptions, QStringList{"BBS:n uusin viesti on 1000"});
        QCOMPARE(f.stores.prompter.inputPrompts,
                 QStringList{"Montako unprotoa otetaan taaksepäin ?"});
        QCOMPARE(f.send.sent, sent);
        // Sending a request does not change the newest number; only the answers to it can.
        QCOMPARE(f.store.newestNumber(), 1000); // the request itself changes nothing
    }
};

QTEST_GUILESS_MAIN(UnprotoCaptureTest)
#include "test_unprotocapture.moc"
