/*
 * Tests the Twa8ded framing and parsing: building command, poll and information frames, assembling
 * responses from byte streams cut in every way, recovering from malformed input, reading init
 * answers, and the order of polls across channels. Responses are compared through describe, which
 * puts channel, code, length and percent-encoded text into one string so a failure shows every
 * field. checkEveryChunking feeds each stream to a fresh Twa8ded whole, cut at each position and
 * byte by byte, and runPolls answers every poll the way a quiet peer does, recording the sequence
 * of polls.
 */
#include "HostFrames.h"
#include "transport/Twa8ded.h"

#include <QtTest>
#include <initializer_list>

using krx::HostResponse;
using krx::PollKind;
using krx::ReplyKind;
using krx::Twa8ded;

namespace {

using Feed = HostResponse (Twa8ded::*)(QByteArrayView);

// Each value is narrowed to a char, so zeros and values above 127 can be written without escapes.
QByteArray raw(std::initializer_list<int> values) {
    QByteArray bytes;
    for (const int value : values)
        bytes.append(char(value));
    return bytes;
}

using krx::test::dataAnswer;
using krx::test::textAnswer;

// Percent-encoding keeps zeros and control bytes visible in failure messages.
QByteArray describe(const HostResponse &response) {
    return QByteArray::number(response.channel) + ' ' + QByteArray::number(response.code) + ' ' +
           QByteArray::number(response.length) + " [" + response.text.toPercentEncoding() + ']';
}

QByteArray describe(int channel, int code, int length, const QByteArray &text) {
    HostResponse response;
    response.channel = channel;
    response.code = code;
    response.length = length;
    response.text = text;
    return describe(response);
}

// What both AddResponseBytes and AddInitBytes give while a response is unfinished: a zero record
// whose length is HostResponse::incomplete.
const QByteArray incompleteRecord = describe(0, 0, HostResponse::incomplete, {});
// The record AddResponseBytes gives for input it refuses as a protocol error.
const QByteArray rejectedRecord = describe(0, 0, HostResponse::rejected, {});

// The stream whole, cut in two at every position, and one byte at a time.
QList<QByteArrayList> everyChunking(const QByteArray &stream) {
    // A stream of n bytes gives n + 1 chunkings; for "abc" they are {abc}, {a, bc}, {ab, c} and
    // {a, b, c}.
    QList<QByteArrayList> chunkings{{stream}};
    for (qsizetype cut = 1; cut < stream.size(); ++cut)
        chunkings.append({stream.first(cut), stream.sliced(cut)});
    QByteArrayList single;
    for (const char byte : stream)
        single.append(QByteArray(1, byte));
    chunkings.append(single);
    return chunkings;
}

QByteArray sizesOf(const QByteArrayList &chunks) {
    QByteArrayList sizes;
    for (const QByteArray &chunk : chunks)
        sizes.append(QByteArray::number(chunk.size()));
    // A label such as "2+3: " put before both sides of each comparison, so a failure names its
    // chunking.
    return sizes.join('+') + ": ";
}

// Feeds each chunking to a fresh link: every chunk but the last leaves the response
// incomplete and the last one gives `expected`, with `errors` protocol errors counted.
void checkEveryChunking(Feed feed, const QByteArray &stream, const QByteArray &expected,
                        int errors) {
    for (const QByteArrayList &chunks : everyChunking(stream)) {
        Twa8ded link;
        const QByteArray label = sizesOf(chunks);
        // Every chunk before the last must leave the response incomplete.
        for (qsizetype i = 0; i + 1 < chunks.size(); ++i)
            QCOMPARE(label + describe((link.*feed)(chunks[i])), label + incompleteRecord);
        QCOMPARE(label + describe((link.*feed)(chunks.last())), label + expected);
        // Errors are counted over the whole stream, so every chunking must reach the same count.
        QCOMPARE(link.protocolErrors(), errors);
    }
}

// "G1", "L0", "@B" from the frame bytes; the poll kind must agree with the frame.
QByteArray pollName(const Twa8ded::Poll &poll) {
    // The buffer query is matched on its whole frame; every other poll must be four bytes with 1
    // and 0 after the channel byte.
    if (poll.frame == raw({0, 1, 1}) + "@B")
        return poll.kind == PollKind::BufferQuery ? "@B" : "@B with a wrong kind";
    if (poll.frame.size() != 4 || poll.frame.mid(1, 2) != raw({1, 0}))
        return "bad frame " + poll.frame.toHex();
    const char letter = poll.frame[3];
    const bool kindFits = (letter == 'G' && poll.kind == PollKind::Data) ||
                          (letter == 'L' && poll.kind == PollKind::Status);
    // A char plus a QByteArray makes the name, so the frame {1, 1, 0, 'G'} gives "G1".
    return kindFits ? letter + QByteArray::number(poll.frame[0])
                    : "wrong kind " + poll.frame.toHex();
}

// Runs `count` polls, each answered the way a quiet TNC answers it.
QByteArrayList runPolls(Twa8ded &link, int count) {
    QByteArrayList names;
    // The code of each answer goes into the next NextPoll call; the first call gets 0.
    int code = 0;
    for (int i = 0; i < count; ++i) {
        const Twa8ded::Poll poll = link.NextPoll(code);
        names.append(pollName(poll));
        link.setExpectedKind(poll.expectedKind());
        // The buffer query gets a text answer and every other poll a bare two bytes, its channel
        // and code 0.
        const QByteArray answer = poll.kind == PollKind::BufferQuery ? textAnswer(0, 1, "8192")
                                                                     : raw({int(poll.frame[0]), 0});
        const HostResponse response = link.AddResponseBytes(answer);
        // An answer that stays incomplete ends the list with a marker, so the sequence comparison
        // fails visibly.
        if (!response.isComplete())
            return names << "answer not complete";
        code = response.code;
    }
    return names;
}

} // namespace

class Wa8dedTest : public QObject {
    Q_OBJECT

private slots:
    void buildsFrames_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("command c on channel 3")
            << Twa8ded::CommandFrame(3, "c") << raw({3, 1, 0}) + "c";
        // The command stops at its first zero, and the third header byte is its length minus one:
        // "T 5" gives 2.
        QTest::newRow("command ends at zero")
            << Twa8ded::CommandFrame(0, QByteArray("T 5\0junk", 8)) << raw({0, 1, 2}) + "T 5";
        // 256 characters is the longest command, with 255 in the length byte.
        QTest::newRow("longest command") << Twa8ded::CommandFrame(9, QByteArray(256, 'x'))
                                         << raw({9, 1, 255}) + QByteArray(256, 'x');
        QTest::newRow("data poll") << Twa8ded::DataPollFrame(2) << raw({2, 1, 0}) + "G";
        QTest::newRow("status poll") << Twa8ded::StatusPollFrame(10) << raw({10, 1, 0}) + "L";
        QTest::newRow("buffer query") << Twa8ded::BufferQueryFrame() << raw({0, 1, 1}) + "@B";
        QTest::newRow("enter host mode")
            << Twa8ded::EnterHostModeFrame() << raw({24, 27}) + "jhost1\r";
        QTest::newRow("leave host mode")
            << Twa8ded::LeaveHostModeFrame() << raw({0, 1, 5}) + "jhost0";
    }
    void buildsFrames() {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    }

    void refusesCommandsThatCannotBeFramed_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("empty before zero") << QByteArray("\0c", 2);
        QTest::newRow("257 characters") << QByteArray(257, 'x');
    }
    // An empty command, one left empty by cutting at its zero, and one over 256 characters each
    // give an empty frame.
    void refusesCommandsThatCannotBeFramed() {
        QFETCH(QByteArray, command);
        QCOMPARE(Twa8ded::CommandFrame(1, command), QByteArray());
    }

    void splitsInformationIntoFrames_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("frames");
        QTest::newRow("nothing") << 0 << 0;
        QTest::newRow("one byte") << 1 << 1;
        QTest::newRow("one full frame") << 256 << 1;
        QTest::newRow("one byte over") << 257 << 2;
        QTest::newRow("three frames") << 600 << 3;
    }
    void splitsInformationIntoFrames() {
        QFETCH(int, size);
        QFETCH(int, frames);
        QByteArray data;
        for (int i = 0; i < size; ++i)
            data.append(char(i * 7)); // every byte value, zeros included
        const QByteArrayList built = Twa8ded::InformationFrames(4, data);
        QCOMPARE(built.size(), frames);
        QByteArray payloads;
        for (const QByteArray &frame : built) {
            // Each frame is a three-byte header of channel, 0 and payload size minus one, then 1
            // to 256 payload bytes, so 257 bytes need two frames and 600 need three.
            QVERIFY(frame.size() >= 4 && frame.size() <= 259);
            QCOMPARE(frame.first(3), raw({4, 0, int(frame.size()) - 4}));
            payloads += frame.sliced(3);
        }
        QCOMPARE(payloads, data);
    }

    void informationFromTextEndsAtZero() {
        const QByteArrayList frames =
            Twa8ded::InformationFramesFromText(1, QByteArray("hello\0world", 11));
        // The text is cut at its zero, so only "hello" is framed, with the length byte 4.
        QCOMPARE(frames, QByteArrayList{raw({1, 0, 4}) + "hello"});
    }

    void assemblesResponsesInEveryChunking_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("errors");
        const QByteArray monitored = "Hello from node\r";
        const QByteArray withZeros = raw({0, 13, 0}) + "x";
        QByteArray everyValue;
        for (int i = 0; i < 256; ++i)
            everyValue.append(char(i));
        // A length byte of 3 means four bytes follow, so the record's length is 4.
        QTest::newRow("connected information")
            << raw({1, 7, 3}) + "abcd" << describe(1, 7, 4, "abcd") << 0;
        // A text answer's record keeps its characters with a carriage return added, while its
        // length counts only the characters: "510" gives length 3 and text "510\r".
        QTest::newRow("success with text")
            << textAnswer(0, 1, "510") << describe(0, 1, 3, "510\r") << 0;
        QTest::newRow("success") << raw({2, 0}) << describe(2, 0, 0, {}) << 0;
        // Text whose zero has not arrived leaves the response incomplete.
        QTest::newRow("text not ended yet") << raw({0, 1}) + "51" << incompleteRecord << 0;
        QTest::newRow("empty text") << textAnswer(5, 1, {}) << describe(5, 1, 0, "\r") << 0;
        QTest::newRow("error message") << textAnswer(0, 2, "INVALID COMMAND: Q")
                                       << describe(0, 2, 18, "INVALID COMMAND: Q\r") << 0;
        QTest::newRow("link status") << textAnswer(1, 3, "(1) CONNECTED to QQ3NOD")
                                     << describe(1, 3, 23, "(1) CONNECTED to QQ3NOD\r") << 0;
        QTest::newRow("monitor header") << textAnswer(0, 4, "fm QQ3NOD to QQ1ZZZ ctl UA-")
                                        << describe(0, 4, 27, "fm QQ3NOD to QQ1ZZZ ctl UA-\r") << 0;
        QTest::newRow("monitor header, information follows")
            << textAnswer(0, 5, "fm QQ2BBS to FBB ctl UI pid F0")
            << describe(0, 5, 30, "fm QQ2BBS to FBB ctl UI pid F0\r") << 0;
        QTest::newRow("monitored information")
            << dataAnswer(0, 6, monitored) << describe(0, 6, 16, monitored) << 0;
        QTest::newRow("information with zero bytes")
            << dataAnswer(2, 7, withZeros) << describe(2, 7, 4, withZeros) << 0;
        QTest::newRow("one byte of information")
            << dataAnswer(4, 7, "z") << describe(4, 7, 1, "z") << 0;
        QTest::newRow("largest information")
            << dataAnswer(10, 7, everyValue) << describe(10, 7, 256, everyValue) << 0;
        // Longer text is cut to 299 characters plus the carriage return, with no error counted.
        QTest::newRow("text cut to the record")
            << textAnswer(0, 1, QByteArray(400, 'a'))
            << describe(0, 1, 299, QByteArray(299, 'a') + '\r') << 0;
        QTest::newRow("longest text") << textAnswer(3, 3, QByteArray(1021, 'b'))
                                      << describe(3, 3, 299, QByteArray(299, 'b') + '\r') << 0;
        // Code bytes 8 and 255 are refused, each counting one protocol error.
        QTest::newRow("code byte 8") << raw({1, 8}) << rejectedRecord << 1;
        QTest::newRow("code byte 255") << raw({3, 255}) << rejectedRecord << 1;
        // 1022 text bytes with no zero are refused, while the 1021 of the row above are still read
        // and cut.
        QTest::newRow("text without end")
            << raw({0, 1}) + QByteArray(1022, 'c') << rejectedRecord << 1;
    }
    void assemblesResponsesInEveryChunking() {
        QFETCH(QByteArray, stream);
        QFETCH(QByteArray, expected);
        QFETCH(int, errors);
        checkEveryChunking(&Twa8ded::AddResponseBytes, stream, expected, errors);
    }

    void recordCarriesExpectedKind() {
        Twa8ded link;
        // The kind set before the bytes arrive is copied into the completed response.
        link.setExpectedKind(ReplyKind::ConnectionStatus);
        const HostResponse response =
            link.AddResponseBytes(textAnswer(3, 1, "CHANNEL NOT CONNECTED"));
        QVERIFY(response.isComplete());
        QCOMPARE(response.kind, ReplyKind::ConnectionStatus);
    }

    void keepsBytesAfterTheResponseForTheCaller() {
        Twa8ded link;
        // Bytes after a complete response stay buffered: {2, 0} completes, and {3, 1, 'x'} waits,
        // as hasUnreadBytes shows.
        QCOMPARE(describe(link.AddResponseBytes(raw({2, 0, 3, 1}) + "x")), describe(2, 0, 0, {}));
        QVERIFY(link.hasUnreadBytes());
        // Feeding nothing moves the buffered start into the response being built, so nothing reads
        // as unread while the response stays incomplete.
        QCOMPARE(describe(link.AddResponseBytes({})), incompleteRecord);
        QVERIFY(!link.hasUnreadBytes());
        QCOMPARE(describe(link.AddResponseBytes("y" + raw({0}))), describe(3, 1, 2, "xy\r"));
        // The response this gives is not checked; DiscardPartialResponse then drops what is left,
        // unread bytes included, so the next bytes begin afresh.
        link.AddResponseBytes(raw({4, 0, 5}));
        link.DiscardPartialResponse(); // bytes nobody asked for
        QVERIFY(!link.hasUnreadBytes());
        QCOMPARE(describe(link.AddResponseBytes(raw({6, 0}))), describe(6, 0, 0, {}));
        QCOMPARE(link.protocolErrors(), 0);
    }

    void rejectedCodeDropsTheChunkAndPollingGoesOn() {
        Twa8ded link;
        link.set_kanavien_maara(2);
        // Code 9 is refused and the whole chunk goes with it, including the {2, 0} after it.
        QCOMPARE(describe(link.AddResponseBytes(raw({2, 9}) + "xy" + raw({2, 0}))), rejectedRecord);
        QCOMPARE(link.protocolErrors(), 1);
        // The rejected response counts as channel 0, so channel 1 follows (not "@B" after 2).
        QCOMPARE(pollName(link.NextPoll(0)), QByteArray("L1"));
        // After the refusal, bytes arriving in a new chunk are read normally.
        QCOMPARE(describe(link.AddResponseBytes(raw({1, 0}))), describe(1, 0, 0, {}));
    }

    // The rest of an overlong text is dropped up to its zero byte, wherever it arrives, so the
    // answer to the poll sent after the error is read correctly.
    void overlongTextIsDroppedWithItsRest_data() {
        QTest::addColumn<QByteArrayList>("chunks");
        const QByteArray overflow = raw({0, 1}) + QByteArray(1022, 'c');
        const QByteArray rest = "dd" + raw({0});
        const QByteArray answer = raw({2, 0});
        QTest::newRow("rest in the same chunk")
            << QByteArrayList{overflow + rest + raw({5, 0}), answer};
        QTest::newRow("rest before the answer") << QByteArrayList{overflow, rest + answer};
        QTest::newRow("rest alone") << QByteArrayList{overflow, rest, answer};
        QTest::newRow("only the zero") << QByteArrayList{overflow, raw({0}) + answer};
    }
    void overlongTextIsDroppedWithItsRest() {
        QFETCH(QByteArrayList, chunks);
        Twa8ded link;
        QCOMPARE(describe(link.AddResponseBytes(chunks.first())), rejectedRecord);
        for (qsizetype i = 1; i + 1 < chunks.size(); ++i)
            QCOMPARE(describe(link.AddResponseBytes(chunks[i])), incompleteRecord);
        QCOMPARE(describe(link.AddResponseBytes(chunks.last())), describe(2, 0, 0, {}));
        QCOMPARE(link.protocolErrors(), 1);
    }

    void assemblesInitAnswersInEveryChunking_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("errors");
        QTest::newRow("success") << raw({0, 0}) << describe(0, 0, 0, {}) << 0;
        QTest::newRow("text ends at its zero")
            << textAnswer(0, 1, "10 (0)") << describe(0, 1, 6, "10 (0)\r") << 0;
        QTest::newRow("error text whole") << textAnswer(0, 2, "INVALID COMMAND: X")
                                          << describe(0, 2, 18, "INVALID COMMAND: X\r") << 0;
        QTest::newRow("text not ended yet") << raw({0, 1}) + "30" << incompleteRecord << 0;
        // Two stray bytes before a valid answer are skipped and counted as errors, then {0, 0} is
        // read.
        QTest::newRow("stray bytes before the answer")
            << raw({7}) + "x" + raw({0, 9, 0, 0}) << describe(0, 0, 0, {}) << 2;
        // Only channel 0 is taken as an init answer; channel 1 counts an error and nothing
        // completes.
        QTest::newRow("other channel") << raw({1, 0}) << incompleteRecord << 1;
        // Code 6 is not an init answer, so it counts one error and the response stays incomplete.
        QTest::newRow("code not an init answer") << dataAnswer(0, 6, "ab") << incompleteRecord << 1;
        // Unlike AddResponseBytes, which returns the rejected record, overlong text here counts
        // its error and returns incomplete.
        QTest::newRow("text without end")
            << raw({0, 1}) + QByteArray(1030, 'c') << incompleteRecord << 1;
    }
    void assemblesInitAnswersInEveryChunking() {
        QFETCH(QByteArray, stream);
        QFETCH(QByteArray, expected);
        QFETCH(int, errors);
        checkEveryChunking(&Twa8ded::AddInitBytes, stream, expected, errors);
    }

    void initTextDoesNotSpillIntoTheNextAnswer() {
        Twa8ded link;
        QCOMPARE(describe(link.AddInitBytes(raw({0, 1}))), incompleteRecord);
        // Once its zero ends the text, the next answer's header is not read as more of it.
        QCOMPARE(describe(link.AddInitBytes("30" + raw({0}))), describe(0, 1, 2, "30\r"));
        QCOMPARE(describe(link.AddInitBytes(raw({0, 0}))), describe(0, 0, 0, {}));
    }

    // What had arrived of the abandoned answer, then the late bytes and the next answer.
    void abandonedInitAnswerIsDroppedWithItsLateBytes_data() {
        QTest::addColumn<QByteArray>("partial");
        QTest::addColumn<QByteArray>("late");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("rest of an error text")
            << raw({0, 2}) + "E"
            << "RR" + raw({0}) + textAnswer(0, 1, "ok") << describe(0, 1, 2, "ok\r");
        // The first late zero ends the abandoned text, and the {0, 0} after it is read as the next
        // answer.
        QTest::newRow("rest is the zero")
            << raw({0, 1}) + "ab" << raw({0, 0, 0}) << describe(0, 0, 0, {});
        QTest::newRow("rest of a bare header")
            << raw({0, 1}) << "xyz" + raw({0, 0, 0}) << describe(0, 0, 0, {});
        // Only the channel had come, so there is no text to skip and the late {0, 0} is read as
        // the next answer.
        QTest::newRow("only the channel had come")
            << raw({0}) << raw({0, 0}) << describe(0, 0, 0, {});
        // With nothing received, abandoning leaves nothing to skip and the next answer is read
        // whole.
        QTest::newRow("nothing had come")
            << QByteArray() << textAnswer(0, 1, "T") << describe(0, 1, 1, "T\r");
    }
    void abandonedInitAnswerIsDroppedWithItsLateBytes() {
        QFETCH(QByteArray, partial);
        QFETCH(QByteArray, late);
        QFETCH(QByteArray, expected);
        // In every chunking of the late bytes, the abandoned answer's remainder is skipped up to
        // its zero and the next answer is read, with no error counted.
        for (const QByteArrayList &chunks : everyChunking(late)) {
            Twa8ded link;
            QCOMPARE(describe(link.AddInitBytes(partial)), incompleteRecord);
            link.AbandonInitAnswer();
            const QByteArray label = sizesOf(chunks);
            for (qsizetype i = 0; i + 1 < chunks.size(); ++i)
                QCOMPARE(label + describe(link.AddInitBytes(chunks[i])), label + incompleteRecord);
            QCOMPARE(label + describe(link.AddInitBytes(chunks.last())), label + expected);
            QCOMPARE(link.protocolErrors(), 0);
        }
    }

    // When the rest of an abandoned text never comes, the next answer is lost with it, but a
    // second abandon leaves nothing behind.
    void lostRestOfAnInitAnswerCostsOneAnswer() {
        Twa8ded link;
        link.AddInitBytes(raw({0, 1}) + "a");
        link.AbandonInitAnswer();
        // The answer's first zero ends the skip, leaving only its second byte, which the next
        // AbandonInitAnswer drops.
        QCOMPARE(describe(link.AddInitBytes(raw({0, 0}))), incompleteRecord);
        link.AbandonInitAnswer();
        QCOMPARE(describe(link.AddInitBytes(raw({0, 0}))), describe(0, 0, 0, {}));
    }

    void pollCycleForTwoChannels() {
        Twa8ded link;
        link.set_kanavien_maara(2);
        // Each pass polls channels 0, 1 and 2 and then sends @B; across three passes each channel
        // gets one status poll at a different pass, so the pattern repeats every twelve polls.
        const QByteArrayList cycle{"G0", "L1", "G2", "@B", "G0", "G1",
                                   "L2", "@B", "L0", "G1", "G2", "@B"};
        QCOMPARE(runPolls(link, 24), cycle + cycle);
    }

    // With no QSO channels the cycle is channel 0 and "@B" in turn, channel 0 asked for its
    // data and its status by turns.
    void pollCycleWithoutChannels() {
        Twa8ded link;
        link.set_kanavien_maara(0);
        const QByteArrayList cycle{"G0", "@B", "L0", "@B"};
        QCOMPARE(runPolls(link, 8), cycle + cycle);
    }

    void forcedPolls_data() {
        QTest::addColumn<int>("limit");
        QTest::newRow("limit 0") << 0;
        QTest::newRow("limit 2") << 2;
        QTest::newRow("limit 5") << 5;
    }
    void forcedPolls() {
        QFETCH(int, limit);
        Twa8ded link;
        link.set_kanavien_maara(2);
        // Channel 1 gets limit + 1 data polls first, then the cycle goes on from channel 2.
        link.ForcePolls(1, limit);
        QByteArrayList expected;
        for (int i = 0; i <= limit; ++i)
            expected << "G1";
        expected << "G2"
                 << "@B"
                 << "G0"
                 << "L1";
        QCOMPARE(runPolls(link, int(expected.size())), expected);
    }

    void monitorHeaderWithInformationPollsChannelZeroAgain() {
        Twa8ded link;
        link.set_kanavien_maara(2);
        QCOMPARE(pollName(link.NextPoll(0)), QByteArray("G0"));
        const HostResponse header =
            link.AddResponseBytes(textAnswer(0, 5, "fm QQ2BBS to FBB ctl UI"));
        QCOMPARE(header.code, 5);
        // Code 5 marks a header that has information after it, so channel 0 is polled again; after
        // the information, code 6, the cycle goes on with L1.
        QCOMPARE(pollName(link.NextPoll(header.code)), QByteArray("G0"));
        const HostResponse information = link.AddResponseBytes(dataAnswer(0, 6, "5301 B\r"));
        QCOMPARE(pollName(link.NextPoll(information.code)), QByteArray("L1"));
    }

    void pollKindsMapToExpectedKinds() {
        QCOMPARE(krx::expectedKindOf(PollKind::Status), ReplyKind::StatusPoll);
        QCOMPARE(krx::expectedKindOf(PollKind::Data), ReplyKind::DataPoll);
        QCOMPARE(krx::expectedKindOf(PollKind::BufferQuery), ReplyKind::BufferQuery);
    }

    void channelCountStaysInRange_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("kept");
        // The channel count is kept within 0 to 10: -1 becomes 0 and 11 becomes 10.
        QTest::newRow("negative") << -1 << 0;
        QTest::newRow("ten") << 10 << 10;
        QTest::newRow("eleven") << 11 << 10;
    }
    void channelCountStaysInRange() {
        QFETCH(int, count);
        QFETCH(int, kept);
        Twa8ded link;
        link.set_kanavien_maara(count);
        QCOMPARE(link.kanavien_maara(), kept);
    }
};

QTEST_GUILESS_MAIN(Wa8dedTest)
#include "test_wa8ded.moc"
