// Autobin on one channel: the checksum, the framing lines, every variant's phases from
// records cut anywhere, and every way a transfer ends early.

#include "FileSizeLimit.h"
#include "TransferFixture.h"
#include "foundation/CodePage.h"
#include "terminal/AutobinFraming.h"
#include "terminal/ProcedureCodes.h"

#include <QtTest>

using namespace krx;
using test::TransferFixture;

// Registering these enums lets them serve as columns in the data-driven tables and be read with
// QFETCH.
Q_DECLARE_METATYPE(krx::AutobinVariant)
Q_DECLARE_METATYPE(krx::MessageAnswer)
Q_DECLARE_METATYPE(krx::MessageIcon)

namespace {

// The acknowledgement line that either side sends between the framing phases, with its carriage
// return.
const QByteArray ok = "#OK#\r";

// One exchange of a receive: the bytes heard from the other side, and the exact texts the channel
// must send back in reply, which may be none.
struct Turn {
    QByteArray heard;
    QByteArrayList said;
};

// Only the two remote variants start with a command from the other station. The others start from
// the local menu and a file dialog.
bool startedByRemote(AutobinVariant variant) {
    return variant == AutobinVariant::KrxRemote || variant == AutobinVariant::T4Remote;
}

// The command that starts a receive into this station. In the remote variants it is the other
// side's put, because there the other side sends. The default branch serves T4Remote.
QByteArray receiveWord(AutobinVariant variant) {
    switch (variant) {
    case AutobinVariant::Mailbox:
        return "BGET";
    case AutobinVariant::Krx:
        return "//BGET";
    case AutobinVariant::T4:
        return "/BGET";
    case AutobinVariant::KrxRemote:
        return "//BPUT";
    default:
        return "/BPUT";
    }
}

// The mirror of receiveWord: the command that starts a send from this station. A remote //BGET or
// /BGET makes this side the sender.
QByteArray sendWord(AutobinVariant variant) {
    switch (variant) {
    case AutobinVariant::Mailbox:
        return "BPUT";
    case AutobinVariant::Krx:
        return "//BPUT";
    case AutobinVariant::T4:
        return "/BPUT";
    case AutobinVariant::KrxRemote:
        return "//BGET";
    default:
        return "/BGET";
    }
}

// These are the columns shared by the receive and send variant tables.
void addVariantColumns() {
    QTest::addColumn<AutobinVariant>("variant");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<int>("piece");
}

// Each variant gets five rows, with records of 0 (one record), 1, 5, 64 and 256 bytes, so framing
// lines also arrive cut mid-line. For example, "KRX, records of 5" or "FBB extended, records of
// any size".
void addVariantRows(const QList<std::pair<const char *, AutobinVariant>> &variants, bool extended) {
    for (const auto &[name, variant] : variants)
        for (const int piece : {0, 1, 5, 64, 256})
            QTest::addRow("%s%s, records of %s", name, extended ? " extended" : "",
                          piece ? qPrintable(QString::number(piece)) : "any size")
                << variant << extended << piece;
}

// A transfer counts as running while any of the four autobin families is marked running, or while
// the procedure state holds any procedure at all. Both must be clear once a transfer ends.
bool isRunning(TransferFixture &f) {
    const ProcedureTable &table = f.engine->procedures();
    for (const ProcedureFamily family :
         {ProcedureFamily::AutobinReceiveMailbox, ProcedureFamily::AutobinSendMailbox,
          ProcedureFamily::AutobinReceiveTerminal, ProcedureFamily::AutobinSendTerminal})
        if (table.isRunning(family))
            return true;
    return f.engine->procedureState().Procedure != procedures::none;
}

} // namespace

class AutobinTest : public QObject {
    Q_OBJECT

private slots:
    void checksumKnownAnswers_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("checksum");
        QTest::newRow("nothing") << QByteArray() << 0;
        // A single byte gives its own value, 65 for "A".
        QTest::newRow("one byte is shifted in below") << QByteArray("A") << 65;
        // 0x31C3 would be CRC-16/XMODEM, the checksum of compressed forwarding.
        QTest::newRow("123456789") << QByteArray("123456789") << 0xBEEF;
        QByteArray every;
        for (int value = 0; value < 256; ++value)
            every += char(value);
        QTest::newRow("every byte value") << every << 13308;
        QTest::newRow("zeros stay zero") << QByteArray(1024, '\0') << 0;
    }
    // The same known answers are checked once in a single call and once through the incremental
    // interface.
    void checksumKnownAnswers() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, checksum);
        QCOMPARE(AutobinChecksum::of(bytes), quint16(checksum));
        // Block by block as a file is read, the same.
        AutobinChecksum pieces;
        // The bytes are fed in seven-byte slices, with a shorter last one, so the value must carry
        // across add calls and match the single-call result.
        for (qsizetype at = 0; at < bytes.size(); at += 7)
            pieces.add(bytes.mid(at, 7));
        QCOMPARE(pieces.value(), quint16(checksum));
    }

    void announcements_data() {
        QTest::addColumn<QByteArray>("line");
        // The rows show three rules. Blanks around the size are allowed, the announcement may
        // follow other text, and the size must fit a signed 32-bit value: 2147483647 is kept and
        // 2147483648 is rejected.
        QTest::addColumn<qint64>("size"); // -1: no usable size
        QTest::addColumn<bool>("extended");
        QTest::newRow("plain") << QByteArray("#BIN#450") << qint64(450) << false;
        QTest::newRow("extended") << QByteArray("#BIN#1500#|12345#name") << qint64(1500) << true;
        QTest::newRow("extended with a date")
            << QByteArray("#BIN#7#|1#$5F3A#a.zip") << qint64(7) << true;
        QTest::newRow("blanks around the size") << QByteArray("#BIN# 12 ") << qint64(12) << false;
        QTest::newRow("after other text") << QByteArray("ok #BIN#3") << qint64(3) << false;
        QTest::newRow("empty file") << QByteArray("#BIN#0") << qint64(0) << false;
        QTest::newRow("not a number") << QByteArray("#BIN#12x") << qint64(-1) << false;
        QTest::newRow("negative") << QByteArray("#BIN#-5") << qint64(-1) << false;
        QTest::newRow("nothing") << QByteArray("#BIN#") << qint64(-1) << false;
        QTest::newRow("beyond the meter") << QByteArray("#BIN#2147483648") << qint64(-1) << false;
        QTest::newRow("largest") << QByteArray("#BIN#2147483647") << qint64(2147483647) << false;
    }
    void announcements() {
        QFETCH(QByteArray, line);
        QFETCH(qint64, size);
        QFETCH(bool, extended);
        const autobin::Announcement announcement = autobin::announcementIn(line);
        // value_or(-1) lets a rejected size compare equal to the -1 rows.
        QCOMPARE(announcement.size.value_or(-1), size);
        QCOMPARE(announcement.extended, extended);
    }

    void checksumLinesAndRefusals() {
        using namespace autobin;
        // A checksum line counts only with its own mark, BIN-TX for the sender and BIN-RX for the
        // receiver, and only for a number from 0 to 65535. Blanks around the number are allowed.
        QCOMPARE(checksumAfter("BIN-TX OK #48879", senderChecksumMark), quint16(48879));
        QCOMPARE(checksumAfter("BIN-RX OK # 7 ", receiverChecksumMark), quint16(7));
        QCOMPARE(checksumAfter("BIN-TX OK #65536", senderChecksumMark), std::nullopt);
        QCOMPARE(checksumAfter("BIN-TX OK #x1", senderChecksumMark), std::nullopt);
        QCOMPARE(checksumAfter("BIN-RX OK #1", senderChecksumMark), std::nullopt);
        // A refusal is the text after ***, with the blank after the stars kept. The rows show that
        // up to two leading blanks are allowed and three are not.
        QCOMPARE(refusalIn("*** file not found"), QByteArray(" file not found"));
        QCOMPARE(refusalIn("  ***x"), QByteArray("x"));
        QCOMPARE(refusalIn("   *** late"), std::nullopt);
        QCOMPARE(refusalIn("no stars"), std::nullopt);
    }

    void framingLinesComeWholeFromAnyCut() {
        autobin::FramingLines lines;
        // A line without its end is held back and shown by partial() until the rest arrives.
        lines.add("#O");
        QCOMPARE(lines.next(), std::nullopt);
        QCOMPARE(lines.partial(), QByteArray("#O"));
        lines.add("K#\r\nBIN-TX");
        // "\r\n" ends a single line, with no empty line after it. "\r" alone also ends a line.
        QCOMPARE(lines.next(), QByteArray("#OK#"));
        QCOMPARE(lines.next(), std::nullopt);
        lines.add(" OK #5\rrest");
        QCOMPARE(lines.next(), QByteArray("BIN-TX OK #5"));
        // takeRest hands back the bytes after the last whole line, which are not yet a line.
        QCOMPARE(lines.takeRest(), QByteArray("rest"));
        // Text that never ends a line is held only up to a bound.
        lines.add(QByteArray(5000, 'x'));
        QVERIFY(lines.partial().size() <= autobin::FramingLines::maxLine);
    }

    void receivesAFileInEveryVariant_data() {
        addVariantColumns();
        using V = AutobinVariant;
        // Every variant is received with a plain announcement. Only the mailbox also gets the
        // extended announcement rows.
        addVariantRows({{"FBB", V::Mailbox},
                        {"KRX", V::Krx},
                        {"T4", V::T4},
                        {"remote //BPUT", V::KrxRemote},
                        {"remote /BPUT", V::T4Remote}},
                       false);
        addVariantRows({{"FBB", V::Mailbox}}, true);
    }
    void receivesAFileInEveryVariant() {
        QFETCH(AutobinVariant, variant);
        QFETCH(bool, extended);
        QFETCH(int, piece);
        TransferFixture f([](Settings &s) { s.paclen = 200; });
        const QByteArray data = TransferFixture::binary(450);
        const QByteArray crc = TransferFixture::checksumOf(data);
        const QByteArray senderChecksum = "BIN-TX OK #" + crc + "\r";
        QString target;
        QList<Turn> turns;
        // For a remote put, the other side's command alone starts the receive, and nothing is said
        // back until the announcement arrives. The file lands in the public folder under the name
        // the other side gave.
        if (startedByRemote(variant)) {
            f.hear(receiveWord(variant) + " got.bin\r");
            QCOMPARE(f.send.texts, QByteArrayList{});
            target = f.pubPath("got.bin");
            // For a remote receive, #OK# answers the announcement. The data followed by the other
            // side's #OK# makes this side report its own checksum with BIN-RX.
            turns = {{"#BIN#450\r", {ok}}, {data + ok, {"BIN-RX OK #" + crc + "\r"}}};
        } else {
            target = f.homePath("got.bin");
            // For a local start, the scripted file dialog picks the target. The start command goes
            // out with the file name, and the menu entry of the variant is checked.
            f.prompter.fileNext(target);
            f.files.StartAutobinReceive(variant);
            QCOMPARE(f.send.texts, QByteArrayList{receiveWord(variant) + " got.bin\r"});
            QCOMPARE(f.files.checkedEntry(FileTransfers::Direction::Receive), variant);
            // There are three shapes. With an extended announcement, the sender's checksum line
            // follows the data in the same exchange. T4 ends with the data and has no checksum
            // line. The rest answer the data with #OK# and then take the sender's checksum without
            // a reply.
            const QByteArray announcement =
                extended ? "#BIN#450#|" + crc + "#got.bin\r" : QByteArray("#BIN#450\r");
            if (extended) // the checksum line comes right after the last byte
                turns = {{announcement, {ok}}, {data + senderChecksum, {ok}}};
            else if (variant == AutobinVariant::T4)
                turns = {{announcement, {ok}}, {data, {ok}}};
            else
                turns = {{announcement, {ok}}, {data, {ok}}, {senderChecksum, {}}};
        }
        // Clearing here drops the start command, so each turn is compared only with what that turn
        // caused.
        f.send.clear();
        for (const Turn &turn : turns) {
            QVERIFY(!QFile::exists(target)); // never under its name before it is whole
            // The turn's bytes arrive cut into records of `piece` bytes.
            f.hear(turn.heard, piece);
            if (&turn == &turns.front())
                QCOMPARE(f.engine->meter().caption(), QString("Autobin receiving got.bin"));
            QCOMPARE(f.send.texts, turn.said);
            f.send.clear();
        }
        QCOMPARE(TransferFixture::contentOf(target), data);
        QCOMPARE(TransferFixture::entries(QFileInfo(target).path()).count("got.bin"), 1);
        // After the last turn no procedure, open meter or checked menu entry may remain.
        QVERIFY(!isRunning(f));
        QVERIFY(!f.engine->meter().isOpen());
        QCOMPARE(f.files.checkedEntry(FileTransfers::Direction::Receive), AutobinVariant::None);
        QCOMPARE(f.boxTexts(), QStringList{});
        // binary() places the words "BIN-RX OK #2" inside the data, so finding them in the pane
        // would mean that data was shown as text.
        QVERIFY(f.rxLines().contains("File got.bin received: 450 bytes, speed 0 cps"));
        // The bytes of the data phase are not for the pane.
        for (const QByteArray &line : f.rxLines())
            QVERIFY2(!line.contains("BIN-RX OK #2"), line.constData());
    }

    void sendsAFileInEveryVariant_data() {
        addVariantColumns();
        using V = AutobinVariant;
        // Sends have no extended rows.
        addVariantRows({{"FBB", V::Mailbox},
                        {"KRX", V::Krx},
                        {"T4", V::T4},
                        {"remote //BGET", V::KrxRemote},
                        {"remote /BGET", V::T4Remote}},
                       false);
    }
    // With PACLEN 200 a 450-byte file goes out as 200, 126 and 124 bytes: the first chunk
    // at the receiver's go-ahead, the last two sharing what is left.
    void sendsAFileInEveryVariant() {
        QFETCH(AutobinVariant, variant);
        QFETCH(int, piece);
        TransferFixture f([](Settings &s) { s.paclen = 200; });
        const QByteArray data = TransferFixture::binary(450);
        const QByteArray crc = TransferFixture::checksumOf(data);
        const bool remote = startedByRemote(variant);
        // A remote fetch reads from the public folder. A local send reads wherever the dialog
        // points.
        const QString source = remote ? f.pubPath("up.bin") : f.homePath("up.bin");
        f.home.write(remote ? "pub/up.bin" : "up.bin", data);
        if (remote) {
            f.hear(sendWord(variant) + " up.bin\r");
            // A remote fetch is answered at once with the size announcement, and nothing more.
            QCOMPARE(f.send.texts, QByteArrayList{"#BIN#450\r"});
        } else {
            f.prompter.fileNext(source);
            f.files.StartAutobinSend(variant);
            // A local send puts out the start command, with the name upper-cased, and the
            // announcement in the same call.
            QCOMPARE(f.send.texts, (QByteArrayList{sendWord(variant) + " UP.BIN\r", "#BIN#450\r"}));
            QCOMPARE(f.files.checkedEntry(FileTransfers::Direction::Send), variant);
        }
        QVERIFY(f.engine->meter().isOpen());
        QCOMPARE(f.engine->meter().caption(), QString("Autobin transmission up.bin"));
        f.send.clear();
        f.polls(2); // nothing goes before the go-ahead
        QVERIFY(f.send.bytesSent.isEmpty());
        // The go-ahead releases the first chunk of PACLEN bytes within the same call.
        f.hear(ok, piece);
        QCOMPARE(f.send.bytesSent, QByteArrayList{data.left(200)});
        f.polls(2);
        QCOMPARE(f.send.bytesSent,
                 (QByteArrayList{data.left(200), data.mid(200, 126), data.mid(326, 124)}));
        // After the last byte, a local send adds #OK#. A remote fetch adds nothing.
        const QByteArrayList afterData = remote ? QByteArrayList{} : QByteArrayList{ok};
        QCOMPARE(f.send.texts, afterData);
        f.send.clear();
        // The closing words differ by variant. A mailbox's BIN-RX line ends the send with no
        // reply. After a remote fetch, the other side's #OK# makes this side report its checksum
        // with BIN-TX. A local KRX or T4 send answers the receiver's BIN-RX line with its own.
        if (variant == AutobinVariant::Mailbox) {
            f.hear("BIN-RX OK #" + crc + "\r", piece);
            QCOMPARE(f.send.texts, QByteArrayList{});
        } else if (remote) {
            f.hear(ok, piece);
            QCOMPARE(f.send.texts, QByteArrayList{"BIN-TX OK #" + crc + "\r"});
        } else {
            f.hear("BIN-RX OK #" + crc + "\r", piece);
            QCOMPARE(f.send.texts, QByteArrayList{"BIN-RX OK #" + crc + "\r"});
        }
        QVERIFY(!isRunning(f));
        QVERIFY(!f.engine->meter().isOpen());
        QCOMPARE(f.boxTexts(), QStringList{});
        // After the other side's last words, on the line they left open.
        const QByteArrayList lines = f.rxLines();
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [](const QByteArray &line) {
                                 return line.endsWith(
                                     "File up.bin transmited: 450 bytes, speed 0 cps");
                             }),
                 lines.join('|').constData());
        // The send leaves the source file unchanged.
        QCOMPARE(TransferFixture::contentOf(source), data);
    }

    void aChecksumThatDiffersIsReportedAndTheFileKept_data() {
        QTest::addColumn<AutobinVariant>("variant");
        QTest::newRow("FBB") << AutobinVariant::Mailbox;
        QTest::newRow("KRX") << AutobinVariant::Krx;
    }
    void aChecksumThatDiffersIsReportedAndTheFileKept() {
        QFETCH(AutobinVariant, variant);
        TransferFixture f;
        const QByteArray data = TransferFixture::binary(300);
        f.prompter.fileNext(f.homePath("a.bin"));
        f.files.StartAutobinReceive(variant);
        f.hear("#BIN#300\r");
        f.hear(data);
        // Flipping the lowest bit of the right checksum gives a sender checksum that differs by
        // one.
        f.hear("BIN-TX OK #" + QByteArray::number(AutobinChecksum::of(data) ^ 1) + "\r");
        QVERIFY(!isRunning(f));
        // This is still empty right after the wire path returns. The box appears only once boxes()
        // has run the event loop.
        QVERIFY(f.prompter.shown.empty());
        QCOMPARE(f.boxTexts(), QStringList{"Checksum error"});
        QCOMPARE(TransferFixture::contentOf(f.homePath("a.bin")), data);
    }

    void aSendWhoseChecksumDiffersIsReported_data() {
        QTest::addColumn<AutobinVariant>("variant");
        QTest::newRow("FBB") << AutobinVariant::Mailbox;
        QTest::newRow("KRX") << AutobinVariant::Krx;
    }
    void aSendWhoseChecksumDiffersIsReported() {
        QFETCH(AutobinVariant, variant);
        TransferFixture f;
        f.home.write("up.bin", "12345");
        f.prompter.fileNext(f.homePath("up.bin"));
        f.files.StartAutobinSend(variant);
        f.hear(ok);
        // A receiver checksum of 1, which the test expects to differ from that of "12345", ends
        // the send with a box.
        f.hear("BIN-RX OK #1\r");
        QVERIFY(!isRunning(f));
        QCOMPARE(f.boxTexts(), QStringList{"Checksum error"});
    }

    void aMailboxBackAtItsPromptWithoutAChecksumHasAnswered() {
        TransferFixture f;
        const QByteArray data = TransferFixture::binary(100);
        f.prompter.fileNext(f.homePath("a.bin"));
        f.files.StartAutobinReceive(AutobinVariant::Mailbox);
        f.hear("#BIN#100\r");
        f.hear(data);
        // The mailbox going back to its prompt after the data ends the transfer. The file is kept,
        // and a box says that it could not be checked.
        f.hear("(1) QQ2BBS BBS (H for help) >\r");
        QVERIFY(!isRunning(f));
        QCOMPARE(f.boxTexts(),
                 QStringList{"The other station gave no checksum: the file a.bin could not be "
                             "checked."});
        QCOMPARE(TransferFixture::contentOf(f.homePath("a.bin")), data);
    }

    // The last record of a file ends the procedure; what it holds is data, not a command.
    void theLastDataOfAFileIsNoCommand() {
        TransferFixture f;
        f.prompter.fileNext(f.homePath("got.bin"));
        f.files.StartAutobinReceive(AutobinVariant::T4);
        f.hear("#BIN#12\r");
        // The twelve announced bytes look like two remote commands. As the final data they go into
        // the file, and no command is sent.
        f.hear("//bye\r//dir\r");
        QVERIFY(!isRunning(f));
        QCOMPARE(TransferFixture::contentOf(f.homePath("got.bin")), QByteArray("//bye\r//dir\r"));
        QCOMPARE(f.send.commands, QByteArrayList{});
        // The last text sent is the receiver's #OK# for the data.
        QCOMPARE(f.send.texts.last(), QByteArray("#OK#\r"));
    }

    void noticesInFinnish() {
        TransferFixture f([](Settings &s) { s.language = Language::Finnish; });
        f.prompter.fileNext(f.homePath("a.bin"));
        f.files.StartAutobinReceive(AutobinVariant::T4);
        f.hear("#BIN#3\r");
        QCOMPARE(f.engine->meter().caption(), QString("Autobin vastaanotto a.bin"));
        f.hear("abc");
        // rxLines holds bytes, so the expected Finnish text goes through stringToAnsi before the
        // comparison.
        QVERIFY(f.rxLines().contains(stringToAnsi(u"Tiedosto a.bin vastaanotettu: 3 tavua, "
                                                  u"nopeus 0 cps")));
        f.home.write("b.bin", "xyz");
        f.prompter.fileNext(f.homePath("b.bin"));
        f.files.StartAutobinSend(AutobinVariant::T4);
        QCOMPARE(f.engine->meter().caption(), QString("Autobin lähetys b.bin"));
        f.hear("#OK#\r");
        // The send ends with the Finnish checksum error box, which is checked at the end.
        f.hear("BIN-RX OK #1\r");
        QVERIFY(f.rxLines().contains(stringToAnsi(u"Tiedosto b.bin lähetetty: 3 tavua, "
                                                  u"nopeus 0 cps")));
        QCOMPARE(f.boxTexts(), QStringList{"Tarkistussumma virhe"});
    }

    void emptyFileTravels() {
        TransferFixture f;
        f.prompter.fileNext(f.homePath("empty"));
        f.files.StartAutobinReceive(AutobinVariant::Krx);
        f.send.clear();
        f.hear("#BIN#0\r");
        // With size 0 the receiver answers the announcement and the empty data together, so two
        // #OK# go out in one call.
        QCOMPARE(f.send.texts, (QByteArrayList{ok, ok}));
        // The empty file's checksum is 0, which matches the known answer for no bytes.
        f.hear("BIN-TX OK #0\r");
        QVERIFY(!isRunning(f));
        QCOMPARE(TransferFixture::contentOf(f.homePath("empty")), QByteArray());
        QCOMPARE(f.boxTexts(), QStringList{});
    }

    void refusalsEndTheTransfer_data() {
        QTest::addColumn<AutobinVariant>("variant");
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QByteArray>("heard");
        // The expected box holds the refusal text without the stars and the blank. When there is
        // no *** line, it holds the words heard before the mailbox prompt.
        QTest::addColumn<QString>("box");
        QTest::newRow("FBB receive, *** line")
            << AutobinVariant::Mailbox << true << QByteArray("*** file not found\r")
            << "file not found";
        QTest::newRow("FBB receive, FBB's own refusal and its prompt")
            << AutobinVariant::Mailbox << true
            << QByteArray("*** Error : Not found !\r(1) QQ2BBS BBS (H for help) >\r")
            << "Error : Not found !";
        QTest::newRow("FBB receive, only its prompt after other words")
            << AutobinVariant::Mailbox << true
            << QByteArray("File does not exist.\r(1) QQ2BBS BBS (H for help) >\r")
            << "File does not exist.";
        QTest::newRow("KRX receive, the other program's error")
            << AutobinVariant::Krx << true
            << QByteArray("*** Error: File got.bin does not exists\r")
            << "Error: File got.bin does not exists";
        QTest::newRow("FBB send")
            << AutobinVariant::Mailbox << false
            << QByteArray("*** Error : It is impossible to create the file UP.BIN.\r")
            << "Error : It is impossible to create the file UP.BIN.";
        QTest::newRow("KRX send, split")
            << AutobinVariant::Krx << false << QByteArray("*** Error: File UP.BIN already exixts\r")
            << "Error: File UP.BIN already exixts";
    }
    void refusalsEndTheTransfer() {
        QFETCH(AutobinVariant, variant);
        QFETCH(bool, receive);
        QFETCH(QByteArray, heard);
        QFETCH(QString, box);
        TransferFixture f;
        f.home.write("up.bin", "payload");
        if (receive) {
            f.prompter.fileNext(f.homePath("got.bin"));
            f.files.StartAutobinReceive(variant);
        } else {
            f.prompter.fileNext(f.homePath("up.bin"));
            f.files.StartAutobinSend(variant);
        }
        // The refusal is heard in three-byte records, so its line arrives cut.
        f.hear(heard, 3);
        QVERIFY(!isRunning(f));
        QVERIFY(f.prompter.shown.empty()); // the box waits until the wire path has returned
        const std::vector<test::ScriptedPrompter::Shown> boxes = f.boxes();
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes.front().caption, QString("BBS error"));
        QCOMPARE(boxes.front().text, box);
        // Only pub and the prepared up.bin remain, so a refused receive leaves no got.bin behind.
        QCOMPARE(TransferFixture::entries(f.home.path()), (QStringList{"pub", "up.bin"}));
        // A refused send leaves its source as it was.
        QCOMPARE(TransferFixture::contentOf(f.homePath("up.bin")), QByteArray("payload"));
        QVERIFY(!f.engine->meter().isOpen());
    }

    void anAnnouncedSizeThatIsNoNumberStopsTheReceive() {
        TransferFixture f;
        f.prompter.fileNext(f.homePath("got.bin"));
        f.files.StartAutobinReceive(AutobinVariant::Krx);
        f.send.clear();
        // A size that is not a number makes the receiver send #ABORT#, show the bad size in
        // quotes, and create no file.
        f.hear("#BIN#12x\r");
        QVERIFY(!isRunning(f));
        QCOMPARE(f.send.texts, QByteArrayList{"#ABORT#\r"});
        QCOMPARE(f.boxTexts(), QStringList{"The announced size \"12x\" is not usable: the "
                                           "transfer was stopped."});
        QCOMPARE(TransferFixture::entries(f.home.path()), QStringList{"pub"});
    }

    void theReceiverMaySayNoAtAnyTimeOfASend_data() {
        QTest::addColumn<AutobinVariant>("variant");
        QTest::addColumn<bool>("duringData");
        QTest::addColumn<QByteArray>("notice");
        QTest::newRow("FBB, during the data")
            << AutobinVariant::Mailbox << true << QByteArray("File %1 tranmmission canceled");
        QTest::newRow("KRX, during the data")
            << AutobinVariant::Krx << true << QByteArray("File up.bin transmission canceled");
        QTest::newRow("KRX, before the data")
            << AutobinVariant::Krx << false << QByteArray("File up.bin transmission canceled");
    }
    void theReceiverMaySayNoAtAnyTimeOfASend() {
        QFETCH(AutobinVariant, variant);
        QFETCH(bool, duringData);
        QFETCH(QByteArray, notice);
        TransferFixture f([](Settings &s) { s.paclen = 100; });
        const QByteArray data = TransferFixture::binary(1000);
        f.home.write("up.bin", data);
        f.prompter.fileNext(f.homePath("up.bin"));
        f.files.StartAutobinSend(variant);
        if (duringData) {
            // With PACLEN 100, the go-ahead and one poll put part of the 1000 bytes out before
            // #ABORT# is heard.
            f.hear(ok);
            f.polls(1);
        }
        f.hear("#ABORT#\r");
        QVERIFY(!isRunning(f));
        notice.replace("%1", QDir::toNativeSeparators(f.homePath("up.bin")).toLatin1());
        QVERIFY2(f.rxLines().contains(notice), f.rxLines().join('|').constData());
        const qsizetype sent = f.send.bytesSent.size();
        // Polls after the abort must release no further chunks.
        f.polls(3);
        QCOMPARE(f.send.bytesSent.size(), sent); // nothing more goes
        QCOMPARE(TransferFixture::contentOf(f.homePath("up.bin")), data);
    }

    void linkLossRemovesAPartialFileAndLeavesASourceAlone_data() {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QByteArray>("event");
        QTest::newRow("receive, DISCONNECTED") << true << QByteArray("(1) DISCONNECTED fm QQ5KRX");
        QTest::newRow("receive, LINK FAILURE")
            << true << QByteArray("(1) LINK FAILURE with QQ5KRX");
        QTest::newRow("send, DISCONNECTED") << false << QByteArray("(1) DISCONNECTED fm QQ5KRX");
    }
    void linkLossRemovesAPartialFileAndLeavesASourceAlone() {
        QFETCH(bool, receive);
        QFETCH(QByteArray, event);
        TransferFixture f([](Settings &s) { s.paclen = 100; });
        const QByteArray data = TransferFixture::binary(1000);
        f.home.write("up.bin", data);
        // got.bin already holds older text. Its unchanged content afterwards shows that the
        // cut-off receive did not replace it.
        f.home.write("got.bin", "the copy kept from before");
        if (receive) {
            f.prompter.fileNext(f.homePath("got.bin"));
            f.files.StartAutobinReceive(AutobinVariant::Krx);
            f.hear("#BIN#1000\r");
            f.hear(data.left(600));
        } else {
            f.prompter.fileNext(f.homePath("up.bin"));
            f.files.StartAutobinSend(AutobinVariant::Krx);
            f.hear(ok);
            f.polls(2);
        }
        // A link-status record about the lost link ends the transfer. The channel goes
        // Disconnected, the meter closes, and no box is shown.
        f.linkStatus(event);
        QVERIFY(!isRunning(f));
        QCOMPARE(f.engine->linkState(), LinkState::Disconnected);
        QVERIFY(!f.engine->meter().isOpen());
        QCOMPARE(TransferFixture::entries(f.home.path()),
                 (QStringList{"got.bin", "pub", "up.bin"}));
        QCOMPARE(TransferFixture::contentOf(f.homePath("got.bin")),
                 QByteArray("the copy kept from before"));
        QCOMPARE(TransferFixture::contentOf(f.homePath("up.bin")), data);
        QCOMPARE(f.boxTexts(), QStringList{});
    }

    void theCancelQuestionEndsATransferOnlyOnYes_data() {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<MessageAnswer>("answer");
        QTest::newRow("receive, Yes") << true << MessageAnswer::Yes;
        QTest::newRow("receive, No") << true << MessageAnswer::No;
        QTest::newRow("send, Yes") << false << MessageAnswer::Yes;
        QTest::newRow("send, No") << false << MessageAnswer::No;
    }
    void theCancelQuestionEndsATransferOnlyOnYes() {
        QFETCH(bool, receive);
        QFETCH(MessageAnswer, answer);
        TransferFixture f([](Settings &s) { s.paclen = 100; });
        const QByteArray data = TransferFixture::binary(1000);
        f.home.write("up.bin", data);
        if (receive) {
            f.prompter.fileNext(f.homePath("got.bin"));
            f.files.StartAutobinReceive(AutobinVariant::Krx);
            f.hear("#BIN#1000\r");
            f.hear(data.left(300));
        } else {
            f.prompter.fileNext(f.homePath("up.bin"));
            f.files.StartAutobinSend(AutobinVariant::Krx);
            f.hear(ok);
        }
        f.send.clear();
        // Starting the same direction again while a transfer runs asks whether to cancel it. The
        // question uses YesNoDefaultNo, so an unscripted answer would be No.
        f.prompter.answerNext(answer);
        if (receive)
            f.files.StartAutobinReceive(AutobinVariant::Krx);
        else
            f.files.StartAutobinSend(AutobinVariant::Krx);
        QVERIFY(f.send.texts.isEmpty()); // the question waits for the event loop
        const std::vector<test::ScriptedPrompter::Shown> boxes = f.boxes();
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes.front().caption, QString("Canceling ?"));
        QCOMPARE(boxes.front().text, receive
                                         ? QString("Autobin receiving in action, Canceling ?")
                                         : QString("Autobin transmission in action, Canceling ?"));
        QCOMPARE(boxes.front().buttons, MessageButtons::YesNoDefaultNo);
        const bool cancelled = answer == MessageAnswer::Yes;
        QCOMPARE(isRunning(f), !cancelled);
        if (receive)
            QCOMPARE(f.send.texts, cancelled ? QByteArrayList{"#ABORT#\r"} : QByteArrayList{});
        else
            QCOMPARE(f.send.commands, cancelled ? QByteArrayList{"d"} : QByteArrayList{});
        if (cancelled)
            QCOMPARE(TransferFixture::entries(f.home.path()), (QStringList{"pub", "up.bin"}));
        QCOMPARE(TransferFixture::contentOf(f.homePath("up.bin")), data);
    }

    // The cancel question waits for the event loop. The transfer completes before the question
    // runs, so it is dropped without a box or an abort, even with Yes scripted.
    void aQuestionLeftOpenWhenTheTransferEndsIsNeverAsked() {
        TransferFixture f;
        f.prompter.fileNext(f.homePath("got.bin"));
        f.files.StartAutobinReceive(AutobinVariant::Krx);
        f.hear("#BIN#10\r");
        f.prompter.answerNext(MessageAnswer::Yes);
        f.files.StartAutobinReceive(AutobinVariant::Krx);
        f.hear("0123456789");
        f.hear("BIN-TX OK #" + TransferFixture::checksumOf("0123456789") + "\r");
        f.send.clear();
        QCOMPARE(f.boxTexts(), QStringList{});
        QVERIFY(f.send.texts.isEmpty());
        QCOMPARE(TransferFixture::contentOf(f.homePath("got.bin")), QByteArray("0123456789"));
    }

    void theMenusStartOnlyWhenTheChannelIsFree_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("box");
        QTest::addColumn<MessageIcon>("icon");
        QTest::newRow("another autobin runs")
            << "remote put"
            << "One of autobin function already in action. Select other channel."
            << MessageIcon::None;
        QTest::newRow("another procedure runs")
            << "plain fetch"
            << "One of automatic function in action. Select other channel." << MessageIcon::None;
        QTest::newRow("no link") << "disconnected"
                                 << "No connection exists" << MessageIcon::Information;
    }
    void theMenusStartOnlyWhenTheChannelIsFree() {
        QFETCH(QString, situation);
        QFETCH(QString, box);
        QFETCH(MessageIcon, icon);
        TransferFixture f;
        // An autobin started by a remote put, another procedure set directly in the state, or a
        // lost link must each show a box before any file dialog opens.
        if (situation == "remote put")
            f.hear("//BPUT x.bin\r");
        else if (situation == "plain fetch")
            f.engine->procedureState().Procedure = procedures::plainFetchReceive;
        else
            f.setLinkState(LinkState::Disconnected);
        // This is kept to show that the refused start leaves the procedure state as it was.
        const int procedure = f.engine->procedureState().Procedure;
        f.send.clear();
        f.prompter.fileNext(f.homePath("got.bin"));
        f.files.StartAutobinReceive(AutobinVariant::Krx);
        const std::vector<test::ScriptedPrompter::Shown> boxes = f.boxes();
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes.front().text, box);
        QCOMPARE(boxes.front().icon, icon);
        QVERIFY(f.prompter.fileDialogs.empty());
        QVERIFY(f.send.texts.isEmpty());
        QCOMPARE(f.engine->procedureState().Procedure, procedure);
    }

    void theDialogsOpenInThePublicFolder() {
        TransferFixture f([](Settings &s) { s.language = Language::Finnish; });
        f.files.StartAutobinReceive(AutobinVariant::Mailbox); // cancelled: nothing happens
        f.files.StartAutobinSend(AutobinVariant::Mailbox);
        // No file is scripted, so both dialogs return none and neither transfer starts. Only their
        // captions and the folder they open in are checked.
        QCOMPARE(f.prompter.fileDialogs.size(), std::size_t(2));
        QCOMPARE(f.prompter.fileDialogs[0].caption, QString("Autobin vastaanotto"));
        QCOMPARE(f.prompter.fileDialogs[1].caption, QString("Autobin lähetys"));
        for (const auto &dialog : f.prompter.fileDialogs)
            QCOMPARE(dialog.folder, f.home.path() + "/pub");
        QVERIFY(f.send.texts.isEmpty());
        QCOMPARE(f.engine->procedureState().Procedure, 0);
    }

    void aFullDiskStopsTheReceiveWithTheFileRemoved() {
        TransferFixture f;
        const QByteArray data = TransferFixture::binary(100 * 1024);
        f.hear("//BPUT big.bin\r");
        f.hear("#BIN#102400\r");
        f.send.clear();
        {
            // The limit holds only inside the braces, while the 100 KiB of data is heard in
            // 256-byte records.
            test::FileSizeLimit limit(40 * 1024);
            f.hear(data, 256);
        }
        QVERIFY(!isRunning(f));
        QCOMPARE(f.send.texts, QByteArrayList{"#ABORT#\r"});
        // pubPath({}) is the public folder itself, which must be empty afterwards.
        QCOMPARE(TransferFixture::entries(f.pubPath({})), QStringList{});
        const QStringList boxes = f.boxTexts();
        QCOMPARE(boxes.size(), 1);
        // Exactly one box says that the file cannot be used, and it names the file.
        QVERIFY2(boxes.front().startsWith("The file cannot be used: "), qPrintable(boxes.front()));
        QVERIFY2(boxes.front().contains("big.bin"), qPrintable(boxes.front()));
    }

    void silenceEndsATransfer_data() {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<bool>("signOfLife");
        QTest::newRow("receive, nothing heard") << true << false;
        QTest::newRow("receive, a word heard meanwhile") << true << true;
        QTest::newRow("send, nothing heard") << false << false;
        QTest::newRow("send, a word heard meanwhile") << false << true;
    }
    void silenceEndsATransfer() {
        QFETCH(bool, receive);
        QFETCH(bool, signOfLife);
        TransferFixture f;
        f.home.write("pub/up.bin", "payload");
        f.hear(receive ? "//BPUT got.bin\r" : "//BGET up.bin\r");
        QVERIFY(isRunning(f));
        f.send.clear();
        if (signOfLife) {
            // A partial line heard after silenceMs - 1000 restarts the wait. The next advance of
            // silenceMs - 1000 then leaves the transfer running, and 1000 more ends it.
            f.clock.advance(AutobinTransfer::silenceMs - 1000);
            f.hear(receive ? "#BIN#" : "#"); // a sign of life, not yet a line
        }
        f.clock.advance(AutobinTransfer::silenceMs - 1000);
        QVERIFY(isRunning(f));
        f.clock.advance(1000);
        QVERIFY(!isRunning(f));
        // A receive that ends on silence sends #ABORT#. A send that ends on silence sends nothing.
        QCOMPARE(f.send.texts, receive ? QByteArrayList{"#ABORT#\r"} : QByteArrayList{});
        QCOMPARE(f.boxTexts().size(), 1);
        QCOMPARE(TransferFixture::entries(f.pubPath({})), QStringList{"up.bin"});
        // The channel takes commands again.
        f.hear("//dir\r");
        // The channel answers //dir again with the public folder listing: up.bin padded, then its
        // size of 7.
        QCOMPARE(f.send.texts.last(), QByteArray("up.bin        7\r"));
    }
};

// QTEST_GUILESS_MAIN builds a main that runs AutobinTest under a QCoreApplication, which provides
// the event loop the tests process.
QTEST_GUILESS_MAIN(AutobinTest)
#include "test_autobin.moc"
