/*
 * Checks the lzhuf compressor and expander in both variants: byte-exact agreement with stored
 * reference streams, round trips over edge-sized and generated inputs, and rejection of truncated,
 * oversized, corrupted and random streams. Reference data comes through test::fbbVector. Generated
 * data comes from the seeded wordText and test::randomBytes. A v1 stream starts with two CRC bytes
 * over the rest of the stream, which crcOfStreams reads low byte first. The damage tests check
 * which error each variant reports, and that output never grows past what the header, the code
 * bytes or the caller allow.
 */
#include "FbbVectors.h"
#include "sevenplus/Lzhuf.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

using namespace krx;
using lzhuf::Variant;

namespace {

// Text-like input with repeats, so the match finder is exercised, not only literals.
QByteArray wordText(qsizetype size, quint32 seed) {
    // Ten fragments, chosen by gen.bounded(10) as index 0 to 9; the repeated words give the
    // compressor matches to find.
    static const char *const words[] = {"the ",     "BBS ", "packet ", "radio ",  "mail ",
                                        "forward ", "73 ",  "de ",     "OH2ABC ", "\r"};
    QRandomGenerator gen(seed);
    QByteArray out;
    while (out.size() < size)
        out.append(words[gen.bounded(10)]);
    // The last fragment may run past size, so the text is cut back to exactly size bytes; a given
    // seed always yields the same text.
    out.truncate(size);
    return out;
}

} // namespace

class TestLzhuf : public QObject {
    Q_OBJECT

private slots:
    void vectors_data();
    void vectors();
    void crcOfStreams();
    void notTheWideWindowStream();
    void roundTrip_data();
    void roundTrip();
    void truncatedAtEveryLength_data();
    void truncatedAtEveryLength();
    void lengthFarLargerThanData();
    void lengthAboveCaller();
    void corruptedCrc();
    void randomGarbage();
};

// Each of the seven inputs gives two rows, one per variant, named after the part of the input name
// before the first dot: "hello.txt" gives rows "hello.lzh0" and "hello.lzh1".
void TestLzhuf::vectors_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stream");
    QTest::addColumn<int>("variant");
    const char *const inputs[] = {"empty.txt",      "hello.txt",  "spaces_lead.txt", "msg2k_cr.txt",
                                  "text20k_cr.txt", "bin64k.bin", "rep10k.txt"};
    for (const char *input : inputs) {
        const QString base = QString::fromLatin1(input).section('.', 0, 0);
        for (int v = 0; v < 2; ++v) {
            const QString stream = base + ".lzh" + QString::number(v);
            QTest::newRow(qPrintable(stream)) << QString::fromLatin1(input) << stream << v;
        }
    }
}

void TestLzhuf::vectors() {
    QFETCH(QString, input);
    QFETCH(QString, stream);
    QFETCH(int, variant);
    // A missing vector fails here with its name, rather than as a puzzling comparison against
    // empty data later.
    QVERIFY2(QFile::exists(test::fbbVectorPath(input)), qPrintable("missing vector " + input));
    QVERIFY2(QFile::exists(test::fbbVectorPath(stream)), qPrintable("missing vector " + stream));
    const QByteArray plain = test::fbbVector(input);
    const QByteArray reference = test::fbbVector(stream);
    QVERIFY(!reference.isEmpty());
    const auto v = variant == 0 ? Variant::v0 : Variant::v1;

    // The compressor must reproduce the stored stream byte for byte, and expanding that stream
    // must give back the plain input with no error.
    QCOMPARE(lzhuf::compress(plain, v), reference);
    const lzhuf::ExpandResult expanded = lzhuf::expand(reference, v);
    QCOMPARE(expanded.error, lzhuf::Error::none);
    QCOMPARE(expanded.data, plain);
}

void TestLzhuf::crcOfStreams() {
    // The check value of CRC-16/XMODEM, and the CRC read from a version-1 vector.
    QCOMPARE(lzhuf::crc16("123456789", 9), quint16(0x31C3));
    const QByteArray hello = test::fbbVector("hello.lzh1");
    QVERIFY(hello.size() > 2);
    // Bytes 0 and 1 hold the CRC of everything after them, low byte first, so 0x8086 is stored as
    // 0x86 then 0x80.
    QCOMPARE(lzhuf::crc16(hello.constData() + 2, hello.size() - 2), quint16(0x8086));
    QCOMPARE(quint8(hello[0]), quint8(0x86));
    QCOMPARE(quint8(hello[1]), quint8(0x80));
}

// This stored stream of the same text must differ from v0 output, and v0 must not expand it back
// to the text.
void TestLzhuf::notTheWideWindowStream() {
    const QByteArray plain = test::fbbVector("text20k_cr.txt");
    const QByteArray wide = test::fbbVector("text20k_cr.N4096-negative.lzh0");
    QVERIFY(!plain.isEmpty());
    QVERIFY(!wide.isEmpty());
    QVERIFY(lzhuf::compress(plain, Variant::v0) != wide);
    QVERIFY(lzhuf::expand(wide, Variant::v0).data != plain);
}

void TestLzhuf::roundTrip_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("x");
    QTest::newRow("one zero byte") << QByteArray(1, '\0');
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    QTest::newRow("all byte values") << all;
    QTest::newRow("all byte values twice") << all + all;
    QTest::newRow("run of zeros") << QByteArray(50000, '\0');
    QTest::newRow("run of spaces") << QByteArray(7000, ' ');
    QTest::newRow("random 100k") << test::randomBytes(100000, 4711);
    QTest::newRow("words 200k") << wordText(200000, 99);
    // Sizes just below, at and above 2048, and just past 4096, each as random bytes and as text,
    // so the compressor crosses those sizes in both kinds of data.
    for (qsizetype size : {2047, 2048, 2049, 2048 - 60, 2048 + 60, 4096 + 1}) {
        QTest::newRow(qPrintable(QString("random %1").arg(size))) << test::randomBytes(size, 7);
        QTest::newRow(qPrintable(QString("words %1").arg(size))) << wordText(size, 8);
    }
}

void TestLzhuf::roundTrip() {
    QFETCH(QByteArray, input);
    for (Variant v : {Variant::v0, Variant::v1}) {
        const QByteArray stream = lzhuf::compress(input, v);
        // Even empty input yields a header: at least 4 bytes for v0 and 6 for v1.
        QCOMPARE(stream.size() >= (v == Variant::v1 ? 6 : 4), true);
        const lzhuf::ExpandResult expanded = lzhuf::expand(stream, v);
        QCOMPARE(expanded.error, lzhuf::Error::none);
        QCOMPARE(expanded.data, input);
    }
}

void TestLzhuf::truncatedAtEveryLength_data() {
    QTest::addColumn<int>("variant");
    QTest::newRow("v0") << 0;
    QTest::newRow("v1") << 1;
}

void TestLzhuf::truncatedAtEveryLength() {
    QFETCH(int, variant);
    const auto v = variant == 0 ? Variant::v0 : Variant::v1;
    const QByteArray full = lzhuf::compress(wordText(600, 3), v);
    QVERIFY(full.size() > 20);
    // Every proper prefix, from 0 bytes to one short of the full stream, must be rejected, and
    // partial output never exceeds the 600 bytes of the text.
    for (qsizetype cut = 0; cut < full.size(); ++cut) {
        const lzhuf::ExpandResult r = lzhuf::expand(full.left(cut), v);
        QVERIFY2(!r.ok(), qPrintable(QString("accepted a stream cut at %1").arg(cut)));
        QVERIFY(r.data.size() <= 600);
        // From 6 bytes on, a cut v1 stream fails its CRC check; shorter cuts may fail with another
        // error.
        if (v == Variant::v1 && cut >= 6)
            QCOMPARE(r.error, lzhuf::Error::crcMismatch);
    }
}

void TestLzhuf::lengthFarLargerThanData() {
    QByteArray stream = lzhuf::compress(QByteArray("hello"), Variant::v0);
    // 0x7FFFFFFF bytes cannot come from 6 code bytes.
    stream[0] = '\xFF';
    stream[1] = '\xFF';
    stream[2] = '\xFF';
    stream[3] = '\x7F';
    lzhuf::ExpandResult r = lzhuf::expand(stream, Variant::v0);
    // The length is rejected before any decoding, so no byte is produced.
    QCOMPARE(r.error, lzhuf::Error::absurdLength);
    QVERIFY(r.data.isEmpty());

    // Within the ratio but beyond what the bits hold: decoding must stop at the end of input.
    stream[0] = static_cast<char>(200);
    // The length becomes 200 (C8 00 00 00). The 6 code bytes run out first, giving truncated
    // output that starts with "hello" and stays under 200 bytes.
    stream[1] = 0;
    stream[2] = 0;
    stream[3] = 0;
    r = lzhuf::expand(stream, Variant::v0);
    QCOMPARE(r.error, lzhuf::Error::truncated);
    QVERIFY(r.data.startsWith("hello"));
    QVERIFY(r.data.size() < 200);
}

void TestLzhuf::lengthAboveCaller() {
    const QByteArray stream = lzhuf::compress(QByteArray(5000, 'a'), Variant::v1);
    // The third argument caps the length the stream may announce. Here the stream announces 5000,
    // so a cap of 4999 is rejected and a cap of exactly 5000 is accepted.
    QCOMPARE(lzhuf::expand(stream, Variant::v1, 4999).error, lzhuf::Error::absurdLength);
    QCOMPARE(lzhuf::expand(stream, Variant::v1, 5000).data, QByteArray(5000, 'a'));
}

void TestLzhuf::corruptedCrc() {
    QByteArray stream = lzhuf::compress(wordText(1000, 5), Variant::v1);
    // The 0x10 bit of the middle byte is flipped. For a 1000-byte text this byte lies well past
    // the two CRC bytes.
    stream[stream.size() / 2] = static_cast<char>(stream[stream.size() / 2] ^ 0x10);
    QCOMPARE(lzhuf::expand(stream, Variant::v1).error, lzhuf::Error::crcMismatch);
}

void TestLzhuf::randomGarbage() {
    QRandomGenerator gen(2024);
    int failures = 0;
    for (int round = 0; round < 2000; ++round) {
        // Between 1 and 299 bytes. Below 4 bytes, codeBytes is negative and the bound clamps to 0,
        // so no output at all is allowed.
        QByteArray garbage = test::randomBytes(gen.bounded(1, 300), gen.generate());
        const lzhuf::ExpandResult r = lzhuf::expand(garbage, Variant::v0);
        const qsizetype codeBytes = garbage.size() - 4;
        QVERIFY(r.data.size() <= qMax<qsizetype>(0, codeBytes) * lzhuf::maxRatio);
        if (!r.ok())
            ++failures;
        const lzhuf::ExpandResult r1 = lzhuf::expand(garbage, Variant::v1);
        QVERIFY(!r1.ok()); // a random CRC fits with chance 1/65536 per round; seed is fixed
    }
    // Random headers almost always claim more than the bits hold.
    QVERIFY(failures > 1900);

    // Headers that pass the ratio check, so the decoder really walks garbage bits.
    int decoded = 0;
    for (int round = 0; round < 2000; ++round) {
        // At least 5 bytes, so there is at least one code byte. The length is drawn from 0 to 48
        // per code byte and written low byte first into bytes 0 to 3.
        QByteArray garbage = test::randomBytes(gen.bounded(5, 300), gen.generate());
        const auto codeBytes = static_cast<quint32>(garbage.size() - 4);
        const quint32 length = gen.bounded(codeBytes * 48 + 1);
        for (int i = 0; i < 4; ++i)
            garbage[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
        const lzhuf::ExpandResult r = lzhuf::expand(garbage, Variant::v0);
        if (r.ok()) {
            QCOMPARE(r.data.size(), qsizetype(length));
            ++decoded;
        } else {
            // A failing stream here may only be truncated, never rejected for its length, and it
            // holds fewer bytes than announced.
            QCOMPARE(r.error, lzhuf::Error::truncated);
            QVERIFY(r.data.size() < qsizetype(length));
        }
    }
    // Short lengths decode from any bits, long ones run out of bits: both paths are taken.
    QVERIFY(decoded > 0);
    QVERIFY(decoded < 2000);
}

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(TestLzhuf)
#include "test_lzhuf.moc"
