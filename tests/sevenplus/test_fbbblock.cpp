/*
 * Tests the FBB compressed-message block in several ways. It checks packing and unpacking against
 * stored vectors, and the status unpack and readFrames report for hand-built good and broken
 * blocks and for every prefix of a block. It also checks how data is split into STX blocks, and
 * the valmis and puskuriin helpers that write a received message to disk and build a block from a
 * file. Helpers at the top build message-like text, assemble blocks byte by byte with a chosen
 * checksum, and search for text whose compressed stream has a given size. Statuses are compared as
 * ints.
 */
#include "FbbVectors.h"
#include "FileSizeLimit.h"
#include "sevenplus/FbbBlock.h"
#include "sevenplus/FbbFrames.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace krx;
using lzhuf::Variant;
namespace status = fbb::blockstatus;

namespace {

// Stands for a file left by an earlier fetch. Tests check that it survives byte for byte when a
// new block fails.
const QByteArray earlierCopy = "old text";

// The message file as an earlier fetch left it.
bool writeEarlierCopy(const QString &path) {
    QFile old(path);
    // A short write counts as failure, so a test stops before relying on an incomplete earlier
    // copy.
    return old.open(QIODevice::WriteOnly) && old.write(earlierCopy) == earlierCopy.size();
}

QByteArray contentOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds message-like text of exactly size bytes from random picks out of a fixed word list, CR LF
// line ends included. The last word is cut where the size is reached, and the same seed always
// gives the same text.
QByteArray messageText(qsizetype size, quint32 seed) {
    static const char *const words[] = {"R:261211/1413Z @:OH2XYZ.FIN.EU\r\n",
                                        "the ",
                                        "packet ",
                                        "radio ",
                                        "73 de OH2ABC\r\n",
                                        "bulletin ",
                                        "\r\n"};
    QRandomGenerator gen(seed);
    QByteArray out;
    while (out.size() < size)
        out.append(words[gen.bounded(7)]);
    out.truncate(size);
    return out;
}

// Test rows store the variant as an int, and any value but 0 means v1.
Variant variantOf(int v) {
    return v == 0 ? Variant::v0 : Variant::v1;
}

// A block assembled by hand: header body as given, STX blocks, EOT with the right checksum
// plus `checksumDelta`, then `tail`.
QByteArray craft(const QByteArray &headerBody, const QList<QByteArray> &blocks,
                 int checksumDelta = 0, const QByteArray &tail = {}) {
    QByteArray out;
    // The header length is a single byte, so header bodies passed here stay under 256 bytes.
    out.append(fbb::soh).append(static_cast<char>(headerBody.size())).append(headerBody);
    unsigned sum = 0;
    for (const QByteArray &block : blocks) {
        // Only the low eight bits of the length are written, so a 256-byte block is written with
        // length 0, which the "block of 256 as length 0" row relies on.
        out.append(fbb::stx).append(static_cast<char>(block.size() & 0xFF)).append(block);
        for (char c : block)
            sum += static_cast<quint8>(c);
    }
    // The checksum makes the data bytes plus itself sum to zero mod 256. For example, data summing
    // to 0x1F3 gives (0x100 - 0x1F3) & 0xFF = 0x0D, and 0xF3 + 0x0D = 0x100. STX and length bytes
    // are not counted, and a nonzero checksumDelta breaks the sum on purpose.
    out.append(fbb::eot).append(static_cast<char>((0x100 - sum + checksumDelta) & 0xFF));
    return out + tail;
}

// Thirteen bytes: the title, a NUL, the resume offset right-aligned in six characters, and a NUL.
const QByteArray plainHeader = QByteArray("Title\0     0\0", 13);

// The data of a packed block, in the given cuts.
QList<QByteArray> cut(const QByteArray &data, QList<qsizetype> sizes) {
    // Bytes beyond the listed sizes go into one last block, so cutting 20 bytes with {5} gives
    // blocks of 5 and 15.
    QList<QByteArray> blocks;
    qsizetype at = 0;
    for (qsizetype size : sizes) {
        blocks.append(data.mid(at, size));
        at += size;
    }
    if (at < data.size())
        blocks.append(data.mid(at));
    return blocks;
}

// Random text whose compressed stream is exactly `streamSize` bytes, or empty if none of the
// candidates gives it (streams grow unevenly with their text, so a few pools are tried).
QByteArray textWithStreamSize(qsizetype streamSize, Variant variant) {
    // Tries at most 20 seeds. For each seed, prefixes from half the wanted size up to the whole
    // pool are compressed until one hits the size exactly.
    for (quint32 seed = 1; seed <= 20; ++seed) {
        const QByteArray pool = test::randomBytes(streamSize, seed);
        for (qsizetype size = streamSize / 2; size <= pool.size(); ++size) {
            const QByteArray text = pool.left(size);
            if (lzhuf::compress(text, variant).size() == streamSize)
                return text;
        }
    }
    return {};
}

} // namespace

class TestFbbBlock : public QObject {
    Q_OBJECT

private slots:
    void vectors_data();
    void vectors();
    void resumedBlockIsRead();
    void resumedBlockIsRefused();
    void statusOfCraftedBlocks_data();
    void statusOfCraftedBlocks();
    void scannerSettlesAsReadFramesDoes_data() { statusOfCraftedBlocks_data(); }
    void scannerSettlesAsReadFramesDoes();
    void everyPrefixIsIncomplete_data();
    void everyPrefixIsIncomplete();
    void blockEdges_data();
    void blockEdges();
    void roundTrip_data();
    void roundTrip();
    void streamAtBlockEdges_data();
    void streamAtBlockEdges();
    void sentTitle_data();
    void sentTitle();
    void valmisWritesOnlyWholeMessages();
    void valmisKeepsFileOnError();
    void valmisReportsWriteFailure();
    void valmisReportsAFullDisk();
    void puskuriinReadsTheFile();
    void puskuriinReportsMissingFile();
};

void TestFbbBlock::vectors_data() {
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<int>("variant");
    QTest::newRow("B hello") << "frame_B_hello.bin"
                             << "hello.txt" << QByteArray("Hello") << 0;
    QTest::newRow("B1 hello") << "frame_B1_hello.bin"
                              << "hello.txt" << QByteArray("Hello") << 1;
    QTest::newRow("B1 msg2k") << "frame_B1_msg2k.bin"
                              << "msg2k_cr.txt" << QByteArray("Test bulletin") << 1;
    QTest::newRow("B1 text20k") << "frame_B1_text20k.bin"
                                << "text20k_cr.txt" << QByteArray("Random text 20k") << 1;
}

void TestFbbBlock::vectors() {
    QFETCH(QString, frame);
    QFETCH(QString, input);
    QFETCH(QByteArray, title);
    QFETCH(int, variant);
    QVERIFY2(QFile::exists(test::fbbVectorPath(frame)), qPrintable("missing vector " + frame));
    QVERIFY2(QFile::exists(test::fbbVectorPath(input)), qPrintable("missing vector " + input));
    const QByteArray block = test::fbbVector(frame);
    const QByteArray text = test::fbbVector(input);

    // pack must reproduce the stored block exactly, not just produce something that unpack
    // accepts.
    QCOMPARE(fbb::pack(text, title, variantOf(variant)), block);
    const fbb::Unpacked unpacked = fbb::unpack(block, variantOf(variant));
    QCOMPARE(unpacked.status, status::complete);
    QCOMPARE(unpacked.title, title);
    QCOMPARE(unpacked.text, text);
}

void TestFbbBlock::resumedBlockIsRead() {
    // "   200" in the header, a 6-byte first block with CRC and length, then the rest.
    const QByteArray block = test::fbbVector("frame_B1_msg2k_resume200.bin");
    const QByteArray stream = test::fbbVector("msg2k_cr.lzh1");
    QVERIFY(!block.isEmpty());
    QVERIFY(stream.size() > 200);
    const fbb::Frames frames = fbb::readFrames(block);
    QCOMPARE(frames.status, status::complete);
    QCOMPARE(frames.offset, qint64(200));
    QCOMPARE(frames.title, QByteArray("Test bulletin"));
    // The data is the first six stream bytes followed by the stream from offset 200 on, and
    // frameSize covers the whole block.
    QCOMPARE(frames.data, stream.left(6) + stream.mid(200));
    QCOMPARE(frames.frameSize, block.size());
}

void TestFbbBlock::resumedBlockIsRefused() {
    // Nothing was kept to resume from, so a block that starts later cannot be used; this is
    // known as soon as the header is in.
    const QByteArray block = test::fbbVector("frame_B1_msg2k_resume200.bin");
    QVERIFY(block.size() > 30);
    // unpack refuses what readFrames accepted, reporting the same badSoh it gives for a malformed
    // header.
    QCOMPARE(fbb::unpack(block, Variant::v1).status, status::badSoh);
    QCOMPARE(fbb::unpack(block.left(30), Variant::v1).status, status::badSoh);
}

void TestFbbBlock::statusOfCraftedBlocks_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("expected");
    const QByteArray v0 = lzhuf::compress("hello world", Variant::v0);
    const QByteArray v1 = lzhuf::compress("hello world", Variant::v1);
    // The compressed random data must exceed 300 bytes so that the 256 + 200 cut leaves a full
    // 256-byte block and a remainder. statusOfCraftedBlocks recognizes that row's unpacked text by
    // its size of 600.
    const QByteArray big = lzhuf::compress(test::randomBytes(600, 5), Variant::v0);
    QVERIFY(big.size() > 300);

    QTest::newRow("whole") << craft(plainHeader, {v0}) << 0 << status::complete;
    QTest::newRow("whole B1") << craft(plainHeader, {v1}) << 1 << status::complete;
    QTest::newRow("text after EOT")
        << craft(plainHeader, {v0}, 0, "\r\nOH2XYZ BBS>\r\n") << 0 << status::complete;
    // The offset field may be unpadded or zero-padded, as long as it has at most six digits and
    // reads as zero.
    QTest::newRow("offset unpadded") << craft(QByteArray("T\0"
                                                         "0\0",
                                                         4),
                                              {v0})
                                     << 0 << status::complete;
    QTest::newRow("offset zeros") << craft(QByteArray("T\0"
                                                      "000000\0",
                                                      9),
                                           {v0})
                                  << 0 << status::complete;
    QTest::newRow("empty title") << craft(QByteArray("\0"
                                                     "0\0",
                                                     3),
                                          {v0})
                                 << 0 << status::complete;
    QTest::newRow("block of 256 as length 0")
        << craft(plainHeader, cut(big, {256, 200})) << 0 << status::complete;
    QTest::newRow("small blocks") << craft(plainHeader, cut(v1, {1, 2, 3})) << 1
                                  << status::complete;

    // Drops SOH, the length byte and the header, so the block starts at its first STX.
    QTest::newRow("STX first") << craft(plainHeader, {v0}).mid(2 + plainHeader.size()) << 0
                               << status::badSoh;
    QTest::newRow("CAN") << test::fbbVector("frame_CAN_nomsg.bin") << 0 << status::badSoh;
    QTest::newRow("header length 2") << craft(QByteArray("\0\0", 2), {v0}) << 0 << status::badSoh;
    QTest::newRow("no NUL in header") << craft("Title 0", {v0}) << 0 << status::badSoh;
    QTest::newRow("header not NUL-ended") << craft(QByteArray("T\0"
                                                              "0x",
                                                              4),
                                                   {v0})
                                          << 0 << status::badSoh;
    // With no NUL after the title, the single NUL leaves no separate offset field.
    QTest::newRow("only the title's NUL")
        << craft(QByteArray("Title 0\0", 8), {v0}) << 0 << status::badSoh;
    QTest::newRow("empty offset") << craft(QByteArray("T\0\0", 3), {v0}) << 0 << status::badSoh;
    QTest::newRow("offset not digits")
        << craft(QByteArray("T\0 -1\0", 6), {v0}) << 0 << status::badSoh;
    // Seven digits are refused even though the value is zero, and any nonzero offset is refused by
    // unpack in the next row.
    QTest::newRow("offset 7 digits") << craft(QByteArray("T\0"
                                                         "0000000\0",
                                                         10),
                                              {v0})
                                     << 0 << status::badSoh;
    QTest::newRow("offset not 0") << craft(QByteArray("T\0     5\0", 9), {v0}) << 0
                                  << status::badSoh;

    // With no data blocks, EOT sits where the first STX belongs.
    QByteArray eotFirst = craft(plainHeader, {});
    QTest::newRow("EOT right after header") << eotFirst << 0 << status::badFirstStx;
    QByteArray wrongFirst = craft(plainHeader, {v0});
    // Index 2 + header size is the first byte after SOH, the length byte and the header body,
    // which is the first STX.
    wrongFirst[2 + plainHeader.size()] = 'A';
    QTest::newRow("text instead of first STX") << wrongFirst << 0 << status::badFirstStx;

    QByteArray wrongSecond = craft(plainHeader, cut(v0, {5}));
    // The header takes 2 + 13 bytes and the first block 2 + 5, so index 22 is the second STX,
    // replaced here by CAN (0x18).
    wrongSecond[2 + plainHeader.size() + 2 + 5] = '\x18';
    QTest::newRow("CAN instead of second STX") << wrongSecond << 0 << status::badSecondStx;
    QByteArray wrongThird = craft(plainHeader, cut(v0, {5, 3}));
    // The third STX comes a further 2 + 3 bytes on, and a wrong STX after the first one reports as
    // badSecondStx.
    wrongThird[2 + plainHeader.size() + 2 + 5 + 2 + 3] = '\r';
    QTest::newRow("CR instead of third STX") << wrongThird << 0 << status::badSecondStx;

    // craft computes the checksum over the shortened data, so the framing is intact and only the
    // stream itself is at fault.
    QTest::newRow("stream shorter than its header")
        << craft(plainHeader, {QByteArray("\x05\x00", 2)}) << 0 << status::badEot;
    QTest::newRow("stream cut short")
        << craft(plainHeader, {v0.left(v0.size() - 2)}) << 0 << status::badEot;
    QTest::newRow("B block read as B1") << craft(plainHeader, {v0}) << 1 << status::checksumError;
    QTest::newRow("B1 stream cut short")
        << craft(plainHeader, {v1.left(v1.size() - 1)}) << 1 << status::checksumError;

    QTest::newRow("checksum off by one")
        << craft(plainHeader, {v0}, 1) << 0 << status::checksumError;
    QByteArray badCrc = v1;
    badCrc[0] = static_cast<char>(badCrc[0] ^ 0x01);
    QTest::newRow("CRC wrong, checksum right")
        << craft(plainHeader, {badCrc}) << 1 << status::checksumError;
}

void TestFbbBlock::statusOfCraftedBlocks() {
    QFETCH(QByteArray, block);
    QFETCH(int, variant);
    QFETCH(int, expected);
    QVERIFY(!block.isEmpty());
    const fbb::Unpacked unpacked = fbb::unpack(block, variantOf(variant));
    QCOMPARE(unpacked.status, expected);
    // Successful rows unpack either the hello world text or the 600 random bytes. Every failing
    // status must come with empty text.
    if (expected == status::complete)
        QVERIFY(unpacked.text.startsWith("hello world") || unpacked.text.size() == 600);
    else
        QVERIFY(unpacked.text.isEmpty());
}

// Fed one more byte at a time, the scanner says a block is settled exactly when reading the
// bytes so far whole gives a result other than "wait for more".
void TestFbbBlock::scannerSettlesAsReadFramesDoes() {
    QFETCH(QByteArray, block);
    // One scanner is reused for every prefix, so any state it keeps between calls must stay in
    // step with readFrames reading the whole prefix. The variant column of the shared rows is not
    // used, since neither call takes a variant.
    fbb::FrameScanner scanner;
    for (qsizetype size = 0; size <= block.size(); ++size) {
        const QByteArrayView prefix = QByteArrayView(block).first(size);
        const int got = fbb::readFrames(prefix).status;
        // Three statuses mean "wait for more"; anything else, success or error, counts as settled.
        const bool waits = got == status::inHeader || got == status::inData || got == status::atEnd;
        QVERIFY2(scanner.settled(prefix) == !waits,
                 qPrintable(
                     QString("prefix %1 of %2 reads as %3").arg(size).arg(block.size()).arg(got)));
    }
}

void TestFbbBlock::everyPrefixIsIncomplete_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("headerEnd"); // bytes of SOH, length and header body
    // 15 is SOH and the length byte (2) plus Hello, its NUL, the six-digit offset and a NUL (13).
    QTest::newRow("B hello") << test::fbbVector("frame_B_hello.bin") << 0 << 15;
    QTest::newRow("B1 msg2k") << test::fbbVector("frame_B1_msg2k.bin") << 1 << 2 + 13 + 1 + 6 + 1;
    // Title E gives 2 + 1 + NUL + 6 + NUL = 11 bytes before the first STX.
    QTest::newRow("B empty text") << fbb::pack({}, "E", Variant::v0) << 0 << 2 + 1 + 1 + 6 + 1;
    QTest::newRow("256-byte blocks")
        << craft(plainHeader,
                 cut(lzhuf::compress(test::randomBytes(900, 9), Variant::v0), {256, 256, 256}))
        << 0 << 2 + int(plainHeader.size());
}

void TestFbbBlock::everyPrefixIsIncomplete() {
    QFETCH(QByteArray, block);
    QFETCH(int, variant);
    QFETCH(int, headerEnd);
    QVERIFY(block.size() > headerEnd + 4);
    QCOMPARE(fbb::unpack(block, variantOf(variant)).status, status::complete);
    // Only proper prefixes are tried, since the whole block was checked complete above.
    for (qsizetype size = 0; size < block.size(); ++size) {
        const int got = fbb::unpack(QByteArrayView(block).first(size), variantOf(variant)).status;
        // A prefix shorter than the header gives inHeader, one missing only the final checksum
        // byte gives atEnd, and anything in between gives inData. For B hello, prefixes of 0 to 14
        // bytes are inHeader.
        const int expected = size < headerEnd           ? status::inHeader
                             : size == block.size() - 1 ? status::atEnd
                                                        : status::inData;
        QVERIFY2(got == expected, qPrintable(QString("prefix %1 of %2 gave %3, expected %4")
                                                 .arg(size)
                                                 .arg(block.size())
                                                 .arg(got)
                                                 .arg(expected)));
    }
}

void TestFbbBlock::blockEdges_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("blockSizes");
    QTest::newRow("1") << 1 << QList<int>{1};
    QTest::newRow("249") << 249 << QList<int>{249};
    QTest::newRow("250") << 250 << QList<int>{250};
    QTest::newRow("251") << 251 << QList<int>{250, 1};
    QTest::newRow("256") << 256 << QList<int>{250, 6};
    QTest::newRow("500") << 500 << QList<int>{250, 250};
    QTest::newRow("501") << 501 << QList<int>{250, 250, 1};
}

void TestFbbBlock::blockEdges() {
    QFETCH(int, size);
    QFETCH(QList<int>, blockSizes);
    // The seed equals the size, so each row's data stays the same between runs.
    const QByteArray data = test::randomBytes(size, quint32(size));
    const QByteArray block = fbb::writeFrames("Edge", data);

    QList<int> written;
    // 2 plus the header length byte skips SOH, the length and the header body to reach the first
    // STX. The loop then hops from STX to STX by each block's length byte.
    qsizetype at = 2 + quint8(block[1]);
    while (at < block.size() && block[at] == fbb::stx) {
        written.append(quint8(block[at + 1]));
        at += 2 + quint8(block[at + 1]);
    }
    QCOMPARE(written, blockSizes);
    // Exactly two bytes, EOT and the checksum, must follow the last block. For example, 256 bytes
    // of data are written as blocks of 250 and 6.
    QCOMPARE(at, block.size() - 2);
    QCOMPARE(block[at], fbb::eot);

    const fbb::Frames frames = fbb::readFrames(block);
    QCOMPARE(frames.status, status::complete);
    // writeFrames is given raw data here, so readFrames must hand it back unchanged with offset 0.
    QCOMPARE(frames.data, data);
    QCOMPARE(frames.title, QByteArray("Edge"));
    QCOMPARE(frames.offset, qint64(0));
}

void TestFbbBlock::roundTrip_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("x");
    // Sizes around 250 and 256 put the text's end at the block-size and length-byte limits, and
    // 30000 spans many blocks.
    for (qsizetype size : {249, 250, 251, 256, 2048, 30000})
        QTest::newRow(qPrintable(QString("message %1").arg(size))) << messageText(size, 3);
    for (qsizetype size : {249, 250, 251, 256, 5000})
        QTest::newRow(qPrintable(QString("random %1").arg(size))) << test::randomBytes(size, 4);
}

void TestFbbBlock::roundTrip() {
    QFETCH(QByteArray, text);
    // Each text is packed and unpacked with both variants, including the empty text.
    for (Variant v : {Variant::v0, Variant::v1}) {
        const QByteArray block = fbb::pack(text, "Round trip", v);
        const fbb::Unpacked unpacked = fbb::unpack(block, v);
        QCOMPARE(unpacked.status, status::complete);
        QCOMPARE(unpacked.title, QByteArray("Round trip"));
        QCOMPARE(unpacked.text, text);
    }
}

void TestFbbBlock::streamAtBlockEdges_data() {
    QTest::addColumn<int>("streamSize");
    QTest::addColumn<int>("variant");
    for (int v : {0, 1})
        for (int size : {249, 250, 251, 256})
            QTest::newRow(qPrintable(QString("B%1 stream %2").arg(v).arg(size))) << size << v;
}

void TestFbbBlock::streamAtBlockEdges() {
    QFETCH(int, streamSize);
    QFETCH(int, variant);
    // The sizes are of the compressed stream, not of the text, so the block edges fall at a known
    // place in the STX framing.
    const QByteArray text = textWithStreamSize(streamSize, variantOf(variant));
    QVERIFY2(!text.isEmpty(), "no text found with that stream size");
    const QByteArray block = fbb::pack(text, "T", variantOf(variant));
    const qsizetype blocks = (streamSize + fbb::dataPerBlock - 1) / fbb::dataPerBlock;
    // Title T gives 11 header bytes (2 + 1 + NUL + 6 + NUL), plus two per block for STX and
    // length, the stream, and EOT plus checksum. blocks is streamSize divided by dataPerBlock,
    // rounded up.
    QCOMPARE(block.size(), 2 + 1 + 1 + 6 + 1 + 2 * blocks + streamSize + 2);
    const fbb::Unpacked unpacked = fbb::unpack(block, variantOf(variant));
    QCOMPARE(unpacked.status, status::complete);
    QCOMPARE(unpacked.text, text);
}

void TestFbbBlock::sentTitle_data() {
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("plain") << QByteArray("Test bulletin") << QByteArray("Test bulletin");
    QTest::newRow("80") << QByteArray(80, 't') << QByteArray(80, 't');
    QTest::newRow("over 80 is cut") << QByteArray(200, 'u') << QByteArray(80, 'u');
    QTest::newRow("stops before NUL") << QByteArray("ab\0cd", 5) << QByteArray("ab");
    QTest::newRow("8-bit") << QByteArray("K\xe4ytt\xf6") << QByteArray("K\xe4ytt\xf6");
}

void TestFbbBlock::sentTitle() {
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, sent);
    const QByteArray block = fbb::pack("text", title, Variant::v0);
    // The header length byte is the sent title plus 8, for its NUL, the six-digit offset and the
    // closing NUL, so an 80-byte title gives 88.
    QCOMPARE(quint8(block[1]), quint8(sent.size() + 8));
    const fbb::Unpacked unpacked = fbb::unpack(block, Variant::v0);
    QCOMPARE(unpacked.status, status::complete);
    QCOMPARE(unpacked.title, sent);
}

void TestFbbBlock::valmisWritesOnlyWholeMessages() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("12.txt");
    const QByteArray text = messageText(3000, 8);
    const QByteArray frames = fbb::pack(text, "Whole", Variant::v0);
    const QByteArray block = frames + "\rBBS>\r";
    // Arrives in records of 40 bytes; the file appears only when the block is whole.
    for (qsizetype size = 40; size < frames.size(); size += 40) {
        const ValmisResult partial = valmis(QByteArrayView(block).first(size), path, Variant::v0);
        QVERIFY(partial.status >= status::inHeader && partial.status <= status::atEnd);
        QVERIFY(!QFile::exists(path));
    }
    // The whole block plus the trailing prompt completes. Afterwards the directory must hold only
    // the message file, with no leftover temporary.
    const ValmisResult result = valmis(block, path, Variant::v0);
    QCOMPARE(result.status, status::complete);
    QCOMPARE(result.title, QByteArray("Whole"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), text);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"12.txt"});
}

void TestFbbBlock::valmisKeepsFileOnError() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("12.txt");
    QVERIFY(writeEarlierCopy(path));
    const QByteArray block = fbb::pack(messageText(500, 1), "Bad", Variant::v1);
    QByteArray damaged = block;
    // XOR with 0x40 flips one bit of the final byte, the checksum, so the frames stay intact but
    // the sum is wrong.
    damaged[block.size() - 1] = static_cast<char>(damaged[block.size() - 1] ^ 0x40);
    QCOMPARE(valmis(damaged, path, Variant::v1).status, status::checksumError);
    QCOMPARE(contentOf(path), earlierCopy);
}

void TestFbbBlock::valmisReportsWriteFailure() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The parent directory does not exist, so writing must fail, and the title read from the block
    // is still reported.
    const QString path = dir.filePath("missing/12.txt");
    const ValmisResult result = valmis(fbb::pack("text", "T", Variant::v0), path, Variant::v0);
    QCOMPARE(result.status, status::writeFailed);
    QCOMPARE(result.title, QByteArray("T"));
}

// A disk that takes no more (here a file size limit) while a message well under Qt's write
// buffer is written: the failure is reported and the copy from an earlier fetch stays whole.
void TestFbbBlock::valmisReportsAFullDisk() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("12.txt");
    QVERIFY(writeEarlierCopy(path));
    const QByteArray text = messageText(3000, 8);
    const QByteArray block = fbb::pack(text, "Whole", Variant::v0);
    ValmisResult result;
    {
        // The limit lives only in this scope, so the checks below run with writing allowed again.
        // The limit of 1000 bytes is below the 3000-byte message.
        const test::FileSizeLimit limit(1000);
        result = valmis(block, path, Variant::v0);
    }
    QCOMPARE(result.status, status::writeFailed);
    QCOMPARE(contentOf(path), earlierCopy);
    // No partial or temporary file may be left beside the kept copy.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"12.txt"});
}

void TestFbbBlock::puskuriinReadsTheFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("temp.txt");
    const QByteArray text = test::fbbVector("msg2k_cr.txt");
    QVERIFY(!text.isEmpty());
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const PuskuriinResult result = puskuriin(path, "Test bulletin", Variant::v1);
    QVERIFY(result.ok());
    // The text read back from the file must pack to the stored vector byte for byte.
    QCOMPARE(result.block, test::fbbVector("frame_B1_msg2k.bin"));
}

void TestFbbBlock::puskuriinReportsMissingFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file was never created, so the result is not ok and carries no block.
    const PuskuriinResult result = puskuriin(dir.filePath("temp.txt"), "T", Variant::v0);
    QVERIFY(!result.ok());
    QVERIFY(result.block.isEmpty());
}

QTEST_GUILESS_MAIN(TestFbbBlock)
#include "test_fbbblock.moc"
