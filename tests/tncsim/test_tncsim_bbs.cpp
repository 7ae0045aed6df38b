// The simulated mailbox: greeting and prompt, the listing commands in both line forms, the
// sysop challenge checked as FBB checks it.

#include "FakeClock.h"
#include "sevenplus/FbbBlock.h"
#include "sevenplus/FbbFrames.h"
#include "tncsim/BbsStation.h"

#include <QCryptographicHash>
#include <QtTest>

using namespace krx::tncsim;
using krx::test::FakeClock;
namespace fbb = krx::fbb;
namespace lzhuf = krx::lzhuf;

namespace {

// Stands in for the radio link: every byte the station sends piles up in `sent`, and disconnect
// only clears `open`, so a test can read the answer and see whether the mailbox hung up.
class FakeConnection final : public Connection {
public:
    QByteArray localCall() const override { return "QQ2BBS"; }
    QByteArray remoteCall() const override { return "QQ1ZZZ"; }
    bool isOpen() const override { return open; }
    void send(const QByteArray &data) override { sent += data; }
    void disconnect() override { open = false; }

    // Hands over what has piled up and leaves the buffer empty, so a later take sees only bytes
    // sent after this call.
    QByteArray take() { return std::exchange(sent, {}); }
    QByteArray sent;
    bool open = true;
};

// A network that does nothing: connect and unproto sends are dropped, transmit reports false, and
// now() is read from the test's FakeClock rather than from the system time.
class FakeNetwork final : public Network {
public:
    void connect(Station &, const QByteArray &) override {}
    void sendUnproto(Station &, const QByteArray &, const QByteArray &) override {}
    bool transmit(const MonitorFrame &) override { return false; }
    QByteArray tncCall() const override { return "QQ1ZZZ"; }
    QDateTime now() const override { return clock.now(); }
    FakeClock clock;
};

// One user connected to one mailbox; the greeting sent on connecting stays in link.sent until the
// first ask or take clears it.
struct Session {
    // By default the mailbox lists in the program's own form and holds 30 messages; the listing
    // rows show these numbered up to 261529.
    explicit Session(BbsStation::ListingForm form = BbsStation::ListingForm::Canonical,
                     int messages = 30)
        : bbs("QQ2BBS", form, messages) {
        bbs.attach(network);
        bbs.connected(link);
    }
    // Clears earlier output first, then feeds the line with a CR end, so the result is the answer
    // to this line alone. For example, ask("LL 2") delivers "LL 2\r" and returns the two listing
    // lines and the prompt.
    QByteArray ask(const QByteArray &line) {
        link.take();
        bbs.received(link, line + '\r');
        return link.take();
    }

    FakeNetwork network;
    BbsStation bbs;
    FakeConnection link;
};

// The prompt with one user connected; each command's answer in these tests ends with it.
const QByteArray prompt = "(1) QQ2BBS BBS (H for help) >\r";

// Picks the message numbers out of a listing: the answer is split at CRs, and only lines that
// start with a digit count. Each number is the text before the first blank, so "261501 BF ..."
// gives "261501". The prompt starts with '(' and is skipped.
QByteArrayList listedNumbers(const QByteArray &answer) {
    QByteArrayList numbers;
    for (const QByteArray &line : answer.split('\r'))
        if (!line.isEmpty() && line.front() >= '0' && line.front() <= '9')
            numbers << line.left(line.indexOf(' '));
    return numbers;
}

} // namespace

// Drives BbsStation through Session, one typed line at a time, and compares its answers byte for
// byte with the expected text.
class TncBbsTest : public QObject {
    Q_OBJECT

private slots:
    // The identifier must come first in the greeting and the prompt last, with nothing required in
    // between.
    void greetsWithItsSidAndPrompt() {
        Session s;
        QVERIFY(s.link.sent.startsWith("[FBB-7.0.11-AB1FHMRX$]\r"));
        QVERIFY(s.link.sent.endsWith(prompt));
    }

    void listingCommands_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArrayList>("numbers");
        // With 30 messages the newest is 261529, so "LR 261527-" yields three lines oldest first
        // and "LR 261530-" yields none.
        QTest::newRow("LR from a number, oldest first")
            << QByteArray("LR 261527-") << QByteArrayList{"261527", "261528", "261529"};
        QTest::newRow("LL 2, the newest first")
            << QByteArray("LL 2") << QByteArrayList{"261529", "261528"};
        // Lower case is accepted too.
        QTest::newRow("ll 1, as the probe asks") << QByteArray("ll 1") << QByteArrayList{"261529"};
        QTest::newRow("nothing above the newest") << QByteArray("LR 261530-") << QByteArrayList{};
    }
    void listingCommands() {
        QFETCH(QByteArray, command);
        QFETCH(QByteArrayList, numbers);
        Session s;
        const QByteArray answer = s.ask(command);
        QCOMPARE(listedNumbers(answer), numbers);
        // Even an empty listing ends with the prompt.
        QVERIFY(answer.endsWith(prompt));
    }

    // The program's own form, FBB's form, a size over 99999 moving the fields after it, a
    // private message without a route and one whose addressee runs into its route.
    void listingLineForms_data() {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("line");
        // The form goes into the table as an int and is cast back to the enum in listingLineForms.
        const int canonical = int(BbsStation::ListingForm::Canonical);
        const int fbb = int(BbsStation::ListingForm::Fbb);
        // The canonical form pads the size to a fixed field: "BF" followed by "    1037" is eight
        // characters. A six-digit size such as 123456 needs one more, so every field after it
        // moves one column right.
        QTest::newRow("canonical bulletin")
            << canonical << 1
            << QByteArray("261501 BF    1037 KRX   @WW     QQ3ABC 1211/1401 Message 261501\r");
        QTest::newRow("canonical, wide size")
            << canonical << 7
            << QByteArray("261507 BF   123456 SALE  @WW     QQ3ABC 1211/1407 Message 261507\r");
        // With no route, the blanks where "@route" would stand are kept, so sender and date stay
        // in their columns.
        QTest::newRow("canonical private, no route")
            << canonical << 0
            << QByteArray("261500 PF    1000 QQ1ZZZ        QQ4DEF 1211/1400 Message 261500\r");
        // In FBB's form the number is left-aligned and these rows show it as 101 plus the index
        // (index 5 gives 106). A long addressee is followed by its route with no blank between
        // them.
        QTest::newRow("fbb, run into the route")
            << fbb << 5
            << QByteArray("106    PNL   1185 QQ5XYZ@QQ9BBS QQ3ABC 1211/1405 Message 106\r");
        QTest::newRow("fbb bulletin")
            << fbb << 2
            << QByteArray("103    B$L   1074 DX    @WW     QQ3ABC 1211/1402 Message 103\r");
    }
    void listingLineForms() {
        QFETCH(int, form);
        QFETCH(int, index);
        QFETCH(QByteArray, line);
        // A separate mailbox of 10 messages, not connected to anyone; only the formatting of one
        // line is checked.
        const BbsStation bbs("QQ2BBS", BbsStation::ListingForm(form), 10);
        QCOMPARE(bbs.listingLine(bbs.messages().at(std::size_t(index))), line);
    }

    // The five characters must come first; MD5 over the number and the password and the
    // password itself also open the door; anything else gets just the prompt.
    void sysopChallenge_data() {
        // kind picks one of the six answers built in sysopChallenge, in the same order as these
        // rows.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the five characters") << 0 << true;
        QTest::newRow("the five characters, filler after") << 1 << true;
        QTest::newRow("filler before the five") << 2 << false;
        QTest::newRow("MD5 of number and password") << 3 << true;
        QTest::newRow("the password in clear") << 4 << true;
        QTest::newRow("wrong") << 5 << false;
    }
    void sysopChallenge() {
        QFETCH(int, kind);
        QFETCH(bool, accepted);
        Session s;
        const QByteArray challenge = s.ask("SYS");
        // The whole answer to SYS is this line: the mailbox's call, five blank-separated positions
        // and a ten-digit number in brackets, ended by a CR and with no prompt after it.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral(R"(^QQ2BBS-0> ((?: \d+){5}) \[(\d{10})\]\r$)"))
                .match(QString::fromLatin1(challenge));
        QVERIFY2(match.hasMatch(), challenge.constData());
        const QByteArray password = BbsStation::sysopPassword;
        QByteArray five;
        // Positions count from 1, so position 3 takes password.at(2); the five characters picked
        // this way are the expected answer.
        for (const QString &position : match.captured(1).split(' ', Qt::SkipEmptyParts))
            five += password.at(position.toInt() - 1);
        const QByteArray number = match.captured(2).toLatin1();
        // Answers in kind order: the five alone; the five in upper case with filler after; filler
        // before; the hex MD5 of number followed by password; the password itself; nonsense. Row 1
        // must still pass after toUpper.
        const QByteArrayList answers{
            five,
            five.toUpper() + "xyzzy",
            "ab" + five,
            QCryptographicHash::hash(number + password, QCryptographicHash::Md5).toHex(),
            password,
            "nonsense"};
        const QByteArray reply = s.ask(answers.at(kind));
        // Success adds "Ok\r" before the prompt; failure gets the prompt alone, with no error
        // text.
        QCOMPARE(reply, (accepted ? QByteArray("Ok\r") : QByteArray()) + prompt);
    }

    // The read command in either case: routing line, header lines, a blank line, the body made
    // from the number, the prompt; the special bodies; a number without a message.
    void readCommand_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("answer");
        // The routing line carries the message's date and time; "1211/1401" in the listing appears
        // here as "261211/1401Z". The BID is the number joined to the mailbox's call by an
        // underscore.
        QTest::newRow("R, a plain bulletin")
            << QByteArray("R 261501")
            << QByteArray("R:261211/1401Z @:QQ2BBS.#QQ.FIN #:261501 [Home] $:261501_QQ2BBS\r"
                          "From: QQ3ABC\rTo: KRX@WW\rSubject: Message 261501\r\r"
                          "Message 261501 from QQ3ABC.\rSecond line of 261501.\r\r"
                          "73 de QQ3ABC\r") +
                   prompt;
        QTest::newRow("r, private without a route")
            << QByteArray("r 261500")
            << QByteArray("R:261211/1400Z @:QQ2BBS.#QQ.FIN #:261500 [Home] $:261500_QQ2BBS\r"
                          "From: QQ4DEF\rTo: QQ1ZZZ\rSubject: Message 261500\r\r"
                          "Message 261500 from QQ4DEF.\rSecond line of 261500.\r\r"
                          "73 de QQ4DEF\r") +
                   prompt;
        // This body starts with its own empty line, so two CRs follow the subject line's CR.
        QTest::newRow("text begins with a blank line")
            << QByteArray("R 261511")
            << QByteArray("R:261211/1411Z @:QQ2BBS.#QQ.FIN #:261511 [Home] $:261511_QQ2BBS\r"
                          "From: QQ3ABC\rTo: SALE@WW\rSubject: Message 261511\r\r"
                          "\rMessage 261511 from QQ3ABC.\rSecond line of 261511.\r\r"
                          "73 de QQ3ABC\r") +
                   prompt;
        QTest::newRow("an HTML document")
            << QByteArray("R 261513")
            << QByteArray("R:261211/1413Z @:QQ2BBS.#QQ.FIN #:261513 [Home] $:261513_QQ2BBS\r"
                          "From: QQ3ABC\rTo: KRX@WW\rSubject: Message 261513\r\r"
                          "<html>\r<head><title>Message 261513</title></head>\r"
                          "<body><p>Message 261513 in HTML.</p></body>\r</html>\r") +
                   prompt;
        // A missing number gets an error line and the prompt, with no header.
        QTest::newRow("no such message")
            << QByteArray("R 999") << "*** Error : Message #999 does not exist.\r" + prompt;
    }
    void readCommand() {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, answer);
        Session s;
        QCOMPARE(s.ask(command), answer);
    }

    // The send commands with and without a route: title asked, text taken byte for byte up to
    // the line "/EX" (a line holding "/EX" among other text is text), then the prompt.
    void sendCommand_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QByteArray>("via");
        QTest::newRow("SP with @ joined") << QByteArray("SP QQ3ABC@QQ2BBS") << QByteArray("SP")
                                          << QByteArray("QQ3ABC") << QByteArray("QQ2BBS");
        QTest::newRow("S with @ apart")
            << QByteArray("S ALL @ WW") << QByteArray("S") << QByteArray("ALL") << QByteArray("WW");
        QTest::newRow("sb without a route, lower case")
            << QByteArray("sb all") << QByteArray("SB") << QByteArray("ALL") << QByteArray();
    }
    void sendCommand() {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, to);
        QFETCH(QByteArray, via);
        Session s;
        // The routing line appears only when the command names a route; "sb all" gets none.
        const QByteArray routing =
            via.isEmpty() ? QByteArray() : "Routing (from WP) to " + via + ".\r";
        QCOMPARE(s.ask(command), routing + "Enter the title for this message to " + to + " : \r");
        QCOMPARE(s.ask("Hello there"),
                 QByteArray("Enter the text for this message, end with Ctrl-Z or /EX on a blank "
                            "line) : \r"));
        // The body uses CR LF line ends and contains a non-ASCII byte. The first 13 bytes end with
        // "First line\r\n\r", so the cut falls between the CR and the LF of the empty line, and
        // both pieces must be kept unchanged.
        const QByteArray body = "First line\r\n\r\nSee the /EX trick\r\n\xe4 last\r\n";
        s.link.take();
        s.bbs.received(s.link, body.left(13));
        s.bbs.received(s.link, body.mid(13));
        // While text is being taken the mailbox answers nothing, not even to line ends.
        QVERIFY(s.link.take().isEmpty());
        // "/EX" alone on a line ends the text, and ask supplies its CR.
        QCOMPARE(s.ask("/EX"), "Message stored.\r" + prompt);
        QCOMPARE(s.bbs.sent().size(), std::size_t(1));
        const BbsStation::SentMessage &sent = s.bbs.sent().front();
        QCOMPARE(sent.command, kind);
        QCOMPARE(sent.to, to);
        QCOMPARE(sent.via, via);
        QCOMPARE(sent.title, QByteArray("Hello there"));
        // The stored body is exactly the bytes given, without the "/EX" line; the "/EX" inside the
        // third line stays as text.
        QCOMPARE(sent.body, body);
        // A command works again afterwards, so the mailbox has left text entry.
        QVERIFY(s.ask("LL 1").endsWith(prompt)); // back at the commands
    }

    // LinFBB's refusals of the send command and its cancel of a message without a title, each
    // followed by the prompt; nothing is kept, and the next line is a command again.
    void sendRefusals_data() {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QByteArray>("refusal");
        QTest::newRow("an address with two routes")
            << QByteArrayList{"SP QQ3ABC@QQ9BBS@XX"}
            << QByteArray("*** Error : The address for QQ9BBS@XX is incorrect.\r");
        QTest::newRow("a route ending in a dot")
            << QByteArrayList{"SP QQ3ABC @ QQ2BBS.QQ.EU."}
            << QByteArray("*** Error : The address for QQ2BBS.QQ.EU. is incorrect.\r");
        QTest::newRow("no addressee")
            << QByteArrayList{"SP @WW"} << QByteArray("*** Error : The 'To' field is missing.\r");
        QTest::newRow("a call too long")
            << QByteArrayList{"SP QQ3ABC-5"}
            << QByteArray("*** Error : The field QQ3ABC-5 is too long.\r");
        QTest::newRow("an empty title")
            << QByteArrayList{"SP QQ3ABC", ""}
            << QByteArray("Message for QQ3ABC has been cancelled (message has no title).\r");
        QTest::newRow("a title of blanks")
            << QByteArrayList{"S ALL @ WW", "   "}
            << QByteArray("Message for ALL has been cancelled (message has no title).\r");
    }
    void sendRefusals() {
        QFETCH(QByteArrayList, lines);
        QFETCH(QByteArray, refusal);
        Session s;
        QByteArray answer;
        // Only the answer to the last line is compared; "SP QQ3ABC" before an empty title gets the
        // title question, which is thrown away.
        for (const QByteArray &line : lines)
            answer = s.ask(line);
        QCOMPARE(answer, refusal + prompt);
        // The next line is treated as a command, not as a title, so "K 1" is reported as unknown.
        QVERIFY(s.ask("K 1").startsWith("*** Unknown command K"));
        QVERIFY(s.bbs.sent().empty());
    }

    // With paging on, the answer to a command stops after each page's lines but one when more
    // is to come, at LinFBB's question without a line end; the user's next line only answers
    // it: the rest follows, or with "A" only the prompt.
    void pagesAsLinFbb_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("question");
        QTest::newRow("a listing")
            << QByteArray("LL 6") << QByteArray(BbsStation::listingPagingQuestion);
        QTest::newRow("a message")
            << QByteArray("R 261501") << QByteArray(BbsStation::pagingQuestion);
    }
    void pagesAsLinFbb() {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, question);
        Session unpaged;
        // A mailbox without paging gives the full answer that the pages must add up to.
        const QByteArray whole = unpaged.ask(command);
        Session s;
        // The link is dropped and connected again after paging is set; the new greeting stays in
        // link.sent until the ask below clears it.
        s.bbs.setPaging(4);
        s.bbs.disconnected(s.link);
        s.bbs.connected(s.link);
        QByteArray answer = s.ask(command);
        QByteArray joined;
        int pages = 0;
        // With 4 lines per page each stop carries three lines and then the question without a CR.
        // The question is cut off, and an empty line asks for the rest. The limit of 20 stops the
        // loop if the question keeps coming.
        for (; answer.endsWith(question) && pages < 20; ++pages) {
            QCOMPARE(answer.count('\r'), 3);
            joined += answer.chopped(question.size());
            answer = s.ask("");
        }
        joined += answer;
        // The pages joined together must equal the unpaged answer, so nothing is lost or repeated
        // across the breaks, and there must have been at least two stops.
        QVERIFY(pages >= 2);
        QCOMPARE(joined, whole);
        // The empty lines that answered the question are not heard as commands; only the command
        // itself is listed.
        QCOMPARE(s.bbs.heard(), QByteArrayList{command});
        // Abort: the rest goes, the prompt comes.
        QVERIFY(s.ask(command).endsWith(question));
        QCOMPARE(s.ask("A"), prompt);
    }

    // The hostile bulletins carry lines like the prompt; "R n" shows them as any text.
    void hostileBulletins_data() {
        QTest::addColumn<BbsStation::HostileBody>("body");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("the prompt") << BbsStation::HostileBody::PromptLines << prompt;
        QTest::newRow("three users") << BbsStation::HostileBody::PromptLines
                                     << QByteArray("(3) QQ2BBS BBS (H for help) >\r");
        QTest::newRow("quoted") << BbsStation::HostileBody::QuotedLines
                                << QByteArray("> QQ2BBS> was quiet all day\r");
    }
    void hostileBulletins() {
        QFETCH(BbsStation::HostileBody, body);
        QFETCH(QByteArray, line);
        Session s;
        // The new bulletin's number is returned. The answer to "R n" must be the normal read
        // answer plus one prompt, even though the body contains lines that look like prompts.
        const qint32 number = s.bbs.postHostileBulletin(body);
        const QByteArray answer = s.ask("R " + QByteArray::number(number));
        QCOMPARE(answer, s.bbs.readAnswer(*s.bbs.message(number)) + prompt);
        // The CR before the line shows that the prompt-like text starts a line of its own inside
        // the body.
        QVERIFY(s.bbs.message(number)->body.contains('\r' + line));
        if (body == BbsStation::HostileBody::PromptLines)
            QVERIFY(s.bbs.message(number)->body.endsWith(prompt));
    }

    // "B" gets the farewell and the mailbox itself closes the link.
    void leavesOnBye() {
        Session s;
        QVERIFY(s.ask("B").startsWith("73 de QQ2BBS"));
        QVERIFY(!s.link.open);
    }

    // After an identifier without "F" the mailbox answers ">" and "F<" brings the message as a
    // compressed block, its prompt after it; a number it lacks gets the cancel frame. Without
    // the identifier FBB does not take "F<": its first word is quoted in FBB's error.
    void fetchesACompressedMessage() {
        Session s;
        // Before any identifier, "F<" is refused and only its first word is quoted.
        QCOMPARE(s.ask("F< 261500"), "*** Error : [F<] is not a valid command.\r" + prompt);
        // An identifier whose last part lacks "F" gets just ">\r".
        QCOMPARE(s.ask("[TPK-1.80-$]"), QByteArray(">\r"));
        // The first message is 261500 from QQ4DEF. Its compressed text uses CR LF line ends,
        // unlike the CR-only read answer.
        const BbsStation::Message &m = s.bbs.messages().front();
        QVERIFY(s.bbs.compressedText(m).startsWith("R:"));
        QVERIFY(s.bbs.compressedText(m).contains("\r\nFrom: QQ4DEF\r\n"));
        // Both spellings, with and without the blank and the "#", fetch the same message. The
        // block unpacks completely with variant v0, gives the compressed text, and its title is
        // the subject.
        for (const QByteArray &request : {QByteArray("F<261500"), QByteArray("F< #261500")}) {
            const QByteArray answer = s.ask(request);
            QVERIFY(answer.endsWith(prompt));
            const fbb::Unpacked unpacked = fbb::unpack(answer, lzhuf::Variant::v0);
            QCOMPARE(unpacked.status, fbb::blockstatus::complete);
            QCOMPARE(unpacked.text, s.bbs.compressedText(m));
            QCOMPARE(unpacked.title, m.subject);
        }
        const QByteArray refusal = "Msg #99 does not exist !\r";
        // The cancel frame is the byte \x18, then one byte holding the text's length (25 for this
        // text), then the text, then the prompt.
        QCOMPARE(s.ask("F<99"), "\x18" + QByteArray(1, char(refusal.size())) + refusal + prompt);
    }

    // A fault put into the next block gives the reader's matching refusal, once.
    void corruptsTheNextBlock_data() {
        QTest::addColumn<BlockFault>("fault");
        QTest::addColumn<int>("status");
        QTest::newRow("SOH") << BlockFault::badSoh << fbb::blockstatus::badSoh;
        QTest::newRow("STX 1") << BlockFault::badFirstStx << fbb::blockstatus::badFirstStx;
        QTest::newRow("STX 2") << BlockFault::badSecondStx << fbb::blockstatus::badSecondStx;
        QTest::newRow("EOT") << BlockFault::badEot << fbb::blockstatus::badEot;
        QTest::newRow("checksum") << BlockFault::checksum << fbb::blockstatus::checksumError;
    }
    void corruptsTheNextBlock() {
        QFETCH(BlockFault, fault);
        QFETCH(int, status);
        Session s;
        BbsStation::Message big;
        // 400 numbers from i*7919 % 10007, with a CR after every ninth, give a long body of varied
        // digits.
        for (int i = 0; i < 400; ++i)
            big.body += QByteArray::number(i * 7919 % 10007) + (i % 9 == 0 ? "\r" : " ");
        const qint32 number = s.bbs.post(big);
        // The identifier has to come first, or "F<" would be refused.
        s.ask("[TPK-1.80-$]");
        // The fault applies to one block only: the first fetch fails with the matching status and
        // a repeat of the same request unpacks completely.
        s.bbs.corruptNextBlock(fault);
        const QByteArray request = "F<" + QByteArray::number(number);
        QCOMPARE(fbb::unpack(s.ask(request), lzhuf::Variant::v0).status, status);
        QCOMPARE(fbb::unpack(s.ask(request), lzhuf::Variant::v0).status,
                 fbb::blockstatus::complete);
    }

    // A station that forwards: proposals answered "+" or "-" (a BID the mailbox has), the
    // accepted block taken in pieces and kept, then "FF"; after "FQ" the mailbox waits.
    void receivesAForwardedMessage() {
        Session s;
        // An identifier with "F" gets no answer; the mailbox waits for proposals.
        QVERIFY(s.ask("[KRX-1.0-ABFHM]").isEmpty());
        // 261500_QQ2BBS is a BID the mailbox already holds, so it answers "-". With nothing to
        // receive it takes its turn with "FF" at once.
        QCOMPARE(s.ask("FA P QQ1ZZZ WW QQ3ABC 261500_QQ2BBS 20\rF>"), QByteArray("FS -\rFF\r"));
        // A new BID gets "+" and no "FF"; the mailbox now waits for the block.
        QCOMPARE(s.ask("FA P QQ1ZZZ WW QQ3ABC 7_QQ1ZZZ 20\rF>"), QByteArray("FS +\r"));
        const QByteArray text = "Hello there\r\n73\r\n";
        const QByteArray block = fbb::pack(text, "Greetings", lzhuf::Variant::v0);
        s.link.take();
        // After the first 5 bytes of the block the mailbox says nothing; "FF" follows only once
        // the rest has come in.
        s.bbs.received(s.link, block.left(5));
        QVERIFY(s.link.take().isEmpty());
        s.bbs.received(s.link, block.mid(5));
        QCOMPARE(s.link.take(), QByteArray("FF\r"));
        QCOMPARE(s.bbs.forwarded().size(), std::size_t(1));
        QCOMPARE(s.bbs.forwarded().front().text, text);
        QCOMPARE(s.bbs.forwarded().front().title, QByteArray("Greetings"));
        // The BID just received is now known, so the same proposal is refused.
        QCOMPARE(s.ask("FA P QQ1ZZZ WW QQ3ABC 7_QQ1ZZZ 20\rF>"), QByteArray("FS -\rFF\r"));
        // After "FQ" the mailbox stays silent and keeps the link open.
        QVERIFY(s.ask("FQ").isEmpty());
        QVERIFY(s.link.open);
    }

    // A user without forwarding rights gets FBB's error and prompt for his identifier and for
    // every forwarding command, with or without "F" in the identifier; nothing is forwarded.
    void refusesAUserWithoutForwardingRights_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("quoted");
        // The quoted text is not always the line: "f<" is shown as "F<", a proposal only as "FA",
        // and a long line only up to its 38th "x".
        QTest::newRow("fetch identifier")
            << QByteArray("[prbykrx-1.0]") << QByteArray("[prbykrx-1.0]");
        QTest::newRow("forwarding identifier")
            << QByteArray("[prbykrx-1.0-ABFHM]") << QByteArray("[prbykrx-1.0-ABFHM]");
        QTest::newRow("F<") << QByteArray("F<5213") << QByteArray("F<5213");
        QTest::newRow("F< in lower case") << QByteArray("f<261500") << QByteArray("F<261500");
        QTest::newRow("proposal") << QByteArray("FA B QQ1ZZZ WW ALL 1_QQ1ZZZ 5")
                                  << QByteArray("FA");
        QTest::newRow("end of proposals") << QByteArray("F>") << QByteArray("F>");
        QTest::newRow("long") << QByteArray("[" + QByteArray(50, 'x') + "]")
                              << QByteArray("[" + QByteArray(38, 'x'));
    }
    void refusesAUserWithoutForwardingRights() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, quoted);
        Session s;
        // With forwarding refused even the identifier is an error, and a following "F<" is refused
        // as well.
        s.bbs.refuseForwarding(true);
        QCOMPARE(s.ask(line), "*** Error : [" + quoted + "] is not a valid command.\r" + prompt);
        QCOMPARE(s.ask("F<261500"), "*** Error : [F<261500] is not a valid command.\r" + prompt);
        QVERIFY(s.bbs.forwarded().empty());
        QVERIFY(s.link.open);
        // The refused line is still recorded in heard.
        QVERIFY(s.bbs.heard().contains(line));
    }

    // A mailbox that takes the identifier may still refuse "F<", in the same words.
    void refusesTheCompressedFetchAlone() {
        Session s;
        s.bbs.refuseCompressedFetch(true);
        // Here the identifier is taken, so only the fetch is refused, with the same error text.
        QCOMPARE(s.ask("[prbykrx-1.0]"), QByteArray(">\r"));
        QCOMPARE(s.ask("F<261500"), "*** Error : [F<261500] is not a valid command.\r" + prompt);
    }

    // A proposal answered as chosen for its BID: no block follows any answer but "+" or "H",
    // and the mailbox takes its turn ("FF") at once.
    void answersAProposalAsChosen_data() {
        QTest::addColumn<char>("answer");
        QTest::addColumn<bool>("takesBlock");
        QTest::newRow("already there") << '-' << false;
        QTest::newRow("later") << '=' << false;
        QTest::newRow("rejected") << 'R' << false;
        QTest::newRow("error") << 'E' << false;
        QTest::newRow("held") << 'H' << true;
    }
    void answersAProposalAsChosen() {
        QFETCH(char, answer);
        QFETCH(bool, takesBlock);
        Session s;
        // The chosen answer is stored for the BID in lower case, yet the test expects it for the
        // proposal of 7_QQ1ZZZ.
        s.bbs.answerProposal("7_qq1zzz", answer);
        s.ask("[KRX-1.0-ABFHM]");
        const QByteArray fs = "FS " + QByteArray(1, answer) + '\r';
        // A BID with no chosen answer still gets "+" and its block is kept, so there is one
        // forwarded message before the chosen answer is tested.
        QCOMPARE(s.ask("FA P QQ1ZZZ WW QQ3ABC 8_QQ1ZZZ 20\rF>"), QByteArray("FS +\r"));
        s.bbs.received(s.link, fbb::pack("One\r\n", "One", lzhuf::Variant::v0));
        // Only with "H" does the mailbox wait for a block; any other answer is followed by "FF"
        // straight away.
        QCOMPARE(s.ask("FA P QQ1ZZZ WW QQ3ABC 7_QQ1ZZZ 20\rF>"), takesBlock ? fs : fs + "FF\r");
        if (takesBlock) {
            s.link.take();
            s.bbs.received(s.link, fbb::pack("Two\r\n", "Two", lzhuf::Variant::v0));
            QCOMPARE(s.link.take(), QByteArray("FF\r"));
        }
        // One kept message from the first proposal, and a second one only when "H" took a block.
        QCOMPARE(s.bbs.forwarded().size(), std::size_t(takesBlock ? 2 : 1));
    }

    // A broken block is a protocol error: the mailbox says so and hangs up, keeping nothing.
    void aBrokenForwardedBlock() {
        Session s;
        s.ask("[KRX-1.0-ABFHM]");
        s.ask("FA P QQ1ZZZ WW QQ3ABC 7_QQ1ZZZ 20\rF>");
        const QByteArray block = fbb::pack("Text\r\n", "T", lzhuf::Variant::v0);
        // The accepted block arrives with a bad checksum.
        s.bbs.received(s.link, krx::tncsim::withFault(block, BlockFault::checksum));
        // The answer is a "*** " error line; the link is closed and nothing is kept.
        QVERIFY(s.link.take().startsWith("*** "));
        QVERIFY(!s.link.open);
        QVERIFY(s.bbs.forwarded().empty());
    }
};

// Runs the tests without a GUI; the moc file included below provides the Q_OBJECT code for a class
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TncBbsTest)
#include "test_tncsim_bbs.moc"
