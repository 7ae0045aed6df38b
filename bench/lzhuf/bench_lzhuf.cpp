// LZHUF figures on 1 MB of BBS-like mail: compression and expansion speed and the compressed
// size, for the whole corpus as one stream and cut into 2 KB messages as forwarding sends them.
// With --reference, another LZHUF program is run on the same corpus and shown beside ours.

#include "sevenplus/Lzhuf.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace krx;

namespace {

constexpr qsizetype corpusSize = 1 << 20;
// The corpus is exactly 1 << 20 = 1,048,576 bytes, so cutting it at 2048 gives 512 full messages
// with no short last piece.
constexpr qsizetype messageSize = 2048;
// Each figure is the least CPU time of several runs: at least minRuns, more while under minSeconds.
constexpr int minRuns = 3;
// Caps the run count when each run is so quick that minSeconds would take too many repetitions.
constexpr int maxRuns = 50;
constexpr double minSeconds = 1.0;

// A fixed linear congruential generator, so the corpus is the same everywhere.
class Lcg {
public:
    explicit Lcg(quint32 seed) : state_(seed) {}
    // Steps the 32-bit state (wrapping mod 2^32) and returns its upper 16 bits reduced mod n, so
    // below(10) yields 0..9; n must not be zero.
    quint32 below(quint32 n) {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 16) % n;
    }

private:
    quint32 state_;
};

// Pads to two characters, e.g. 7 gives "07" and 12 stays "12"; values of 100 or more are not cut.
QByteArray twoDigits(quint32 value) {
    return QByteArray::number(value).rightJustified(2, '0');
}

// Messages as a BBS forwards them: routing lines, From/To, a body of varied words, a
// signature, CR LF line ends.
QByteArray bbsCorpus() {
    // The draws below use the fixed bounds 10 and 5, so these arrays must keep exactly 10 and 5
    // entries or the bounds must change with them.
    static const char *const calls[] = {"OH2ABC", "OH2XYZ", "F6FBB",  "DL1ZZZ", "G4ABC",
                                        "SM5DEF", "LA1B",   "OZ7GHI", "ES1JKL", "K1MNO"};
    static const char *const bbses[] = {"OH2XYZ.FIN.EU", "F6FBB.FMLR.FRA.EU", "DB0ABC.#BAY.DEU.EU",
                                        "GB7ABC.#32.GBR.EU", "SK5DEF.SVN.SWE.EU"};
    static const char *const words[] = {
        "the",        "packet",  "radio",    "bulletin", "antenna", "band",    "propagation",
        "station",    "contest", "meeting",  "club",     "QSO",     "QSL",     "frequency",
        "repeater",   "node",    "forward",  "mailbox",  "weather", "solar",   "flux",
        "index",      "tonight", "tomorrow", "please",   "thanks",  "report",  "signal",
        "73",         "de",      "and",      "with",     "from",    "for",     "on",
        "HF",         "VHF",     "UHF",      "2m",       "70cm",    "144.800", "APRS",
        "digipeater", "battery", "power",    "watts",    "dipole",  "yagi",    "beacon",
        "net",        "Sunday",  "at",       "UTC",      "is",      "a",       "we",
        "will",       "test",    "new",      "software", "version", "update",  "link"};
    constexpr quint32 wordCount = sizeof(words) / sizeof(words[0]);
    Lcg random(1990);
    QByteArray out;
    // The last message overshoots corpusSize before the truncate, and the extra 4096 bytes of
    // headroom is meant to absorb that.
    out.reserve(corpusSize + 4096);
    int number = 10000;
    // Appends whole messages until the size is reached, so the final message is usually cut off
    // partway by the truncate below.
    while (out.size() < corpusSize) {
        const char *from = calls[random.below(10)];
        const char *bbs = bbses[random.below(5)];
        // Writes one to four routing lines per message, numbered number, number+1, and so on, with
        // each draw in a fixed order so the corpus is reproducible.
        for (quint32 hop = 0, hops = 1 + random.below(4); hop < hops; ++hop) {
            // Each draw in its own statement: argument order would differ between compilers.
            const QByteArray month = twoDigits(1 + random.below(12));
            const QByteArray day = twoDigits(1 + random.below(28));
            const QByteArray hour = twoDigits(random.below(24));
            const QByteArray minute = twoDigits(random.below(60));
            const char *via = bbses[random.below(5)];
            // Produces lines of the form "R:26MMDD/HHMMZ @:BBS #:N".
            out.append("R:26" + month + day + '/' + hour + minute + "Z @:" + via +
                       " #:" + QByteArray::number(number + int(hop)) + "\r\n");
        }
        const char *to = calls[random.below(10)];
        const char *toBbs = bbses[random.below(5)];
        out.append(QByteArray("\r\nFrom: ") + from + '@' + bbs + "\r\nTo  : " + to + '@' + toBbs +
                   "\r\n\r\n");
        // Writes 5 to 44 body lines, each with at least 50 to 74 characters of words.
        for (quint32 line = 0, lines = 5 + random.below(40); line < lines; ++line) {
            QByteArray text;
            // The length limit is drawn again at every check of the condition, so it shifts as
            // words are added, and each check consumes a draw.
            while (text.size() < 50 + qsizetype(random.below(25)))
                text.append(words[random.below(wordCount)]).append(' ');
            // Capitalises only the first letter of the line; non-letters such as "73" or "2m" are
            // left as they are.
            text[0] = static_cast<char>(QChar::toUpper(uchar(text[0])));
            // Trimming removes the trailing space left after the last word; about one line in
            // three ends with a full stop.
            out.append(text.trimmed()).append(random.below(3) == 0 ? ".\r\n" : "\r\n");
        }
        out.append(QByteArray("\r\n73 de ") + from + "\r\n");
        ++number;
    }
    // Cuts the corpus to exactly corpusSize bytes, so every run compresses the same amount.
    out.truncate(corpusSize);
    return out;
}

struct Figures {
    qsizetype plainBytes = 0;
    qsizetype packedBytes = 0;
    double compressSeconds = 0;
    double expandSeconds = 0;
    bool roundTrip = false;
};

// CPU seconds, so the figures hold on a machine busy with other work.
double ownCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// What the finished child processes (the reference program) have used.
double childCpuSeconds() {
    rusage usage{};
    // Counts only children that have ended and been waited for; runReference always waits or
    // kills, so each run's time is included once the call returns.
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The least CPU time of `work` over the runs, read from `clock`.
template <typename Work> double bestSeconds(double (*clock)(), Work work) {
    double best = 1e9;
    double total = 0;
    // Runs at least minRuns times, then continues while the total stays under minSeconds, up to
    // maxRuns. For example, 0.1 s runs repeat 10 times, 0.5 s runs 3 times, and 0.01 s runs stop
    // at 50.
    for (int run = 0; run < maxRuns && (run < minRuns || total < minSeconds); ++run) {
        const double before = clock();
        work();
        // The floor of 1e-6 s keeps the MB/s division in print from dividing by zero.
        const double seconds = std::max(clock() - before, 1e-6);
        best = std::min(best, seconds);
        total += seconds;
    }
    return best;
}

Figures ownFigures(const QList<QByteArray> &pieces, lzhuf::Variant variant) {
    Figures figures;
    QList<QByteArray> streams;
    figures.compressSeconds = bestSeconds(ownCpuSeconds, [&] {
        // Clearing first keeps only the last run's streams, so the sizes and the expansion work
        // from a single set.
        streams.clear();
        for (const QByteArray &piece : pieces)
            streams.append(lzhuf::compress(piece, variant));
    });
    QList<QByteArray> expanded;
    figures.expandSeconds = bestSeconds(ownCpuSeconds, [&] {
        expanded.clear();
        for (const QByteArray &stream : streams)
            expanded.append(lzhuf::expand(stream, variant).data);
    });
    for (const QByteArray &piece : pieces)
        figures.plainBytes += piece.size();
    for (const QByteArray &stream : streams)
        figures.packedBytes += stream.size();
    // The round trip compares the lists piece by piece, so both the count and the order of the
    // pieces must match.
    figures.roundTrip = expanded == pieces;
    return figures;
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // A short write also counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    // An unreadable file reads as empty, which never equals the 1 MB corpus, so the round-trip
    // check fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs `program mode input output`; false when it fails or takes over a minute.
bool runReference(const QString &program, const char *mode, const QString &input,
                  const QString &output) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {QString::fromLatin1(mode), input, output});
    if (!process.waitForFinished(60000)) {
        // Kills the hung reference program and waits briefly, so it does not outlive the temporary
        // directory.
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The reference program on the whole corpus, timed including its start-up, and how its
// stream and ours read in the other codec.
Figures referenceFigures(const QString &program, const QByteArray &corpus, bool &ran) {
    Figures figures;
    ran = false;
    QTemporaryDir dir;
    const QString plain = dir.filePath("corpus.txt");
    const QString packed = dir.filePath("corpus.lzh");
    const QString unpacked = dir.filePath("corpus.out");
    if (!dir.isValid() || !writeFile(plain, corpus))
        return figures;
    bool ok = true;
    figures.compressSeconds =
        bestSeconds(childCpuSeconds, [&] { ok = ok && runReference(program, "e", plain, packed); });
    figures.expandSeconds = bestSeconds(
        childCpuSeconds, [&] { ok = ok && runReference(program, "d", packed, unpacked); });
    if (!ok)
        return figures;
    ran = true;
    // Reads the output of the reference program's last compression run.
    const QByteArray stream = readFile(packed);
    figures.plainBytes = corpus.size();
    figures.packedBytes = stream.size();
    figures.roundTrip = readFile(unpacked) == corpus;

    // Our v0 stream is compared with the reference stream byte for byte. The reference stream is
    // then expanded by our expander, and our stream is expanded by theirs.
    const QByteArray ours = lzhuf::compress(corpus, lzhuf::Variant::v0);
    std::printf("  reference stream %s ours byte for byte\n",
                stream == ours ? "equals" : "differs from");
    std::printf("  our expander on its stream: %s\n",
                lzhuf::expand(stream, lzhuf::Variant::v0).data == corpus ? "same text" : "FAILS");
    const QString oursPath = dir.filePath("ours.lzh");
    const QString oursOut = dir.filePath("ours.out");
    // Each step must succeed in order: write our stream, run their expander on it, and match its
    // output to the corpus.
    const bool theirsOnOurs = writeFile(oursPath, ours) &&
                              runReference(program, "d", oursPath, oursOut) &&
                              readFile(oursOut) == corpus;
    std::printf("  its expander on our stream: %s\n", theirsOnOurs ? "same text" : "FAILS");
    return figures;
}

void print(const char *what, const Figures &figures) {
    // Sizes are in units of 2^20 bytes, so the full corpus counts as 1.0 MB in the speed figures.
    const double mb = double(figures.plainBytes) / (1 << 20);
    std::printf("%-30s %9lld -> %8lld bytes (%5.1f %%)  compress %7.2f MB/s  expand %7.2f MB/s"
                "  round trip %s\n",
                what, static_cast<long long>(figures.plainBytes),
                static_cast<long long>(figures.packedBytes),
                100.0 * double(figures.packedBytes) /
                    double(std::max<qsizetype>(1, figures.plainBytes)),
                mb / figures.compressSeconds, mb / figures.expandSeconds,
                figures.roundTrip ? "ok" : "FAILED");
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "LZHUF speed and ratio on 1 MB of generated BBS mail (FBB form: 2048-byte window,\n"
        "4-byte length header; version 1 adds a CRC-16).\n\n"
        "--reference PATH runs another LZHUF program on the same corpus, as\n"
        "  PATH e INPUT OUTPUT   (compress INPUT to OUTPUT, version 0 stream)\n"
        "  PATH d INPUT OUTPUT   (expand INPUT to OUTPUT)\n"
        "exiting with 0 on success, e.g. the JNOS-derived lzhuf of ham-radio-software.\n"
        "Its CPU times include starting the program and file input and output.\n"
        "All speeds are megabytes of plain text per CPU second."));
    parser.addHelpOption();
    const QCommandLineOption reference(QStringLiteral("reference"),
                                       QStringLiteral("Another LZHUF program to compare with."),
                                       QStringLiteral("PATH"));
    parser.addOption(reference);
    parser.process(app);

    const QByteArray corpus = bbsCorpus();
    QList<QByteArray> messages;
    // Cuts the corpus into forwarding-sized pieces; with the sizes above, all 512 pieces are
    // exactly 2048 bytes.
    for (qsizetype at = 0; at < corpus.size(); at += messageSize)
        messages.append(corpus.mid(at, messageSize));

    std::printf(
        "corpus: %lld bytes of generated BBS mail; MB of text per CPU second, best of %d+ runs\n",
        static_cast<long long>(corpus.size()), minRuns);
    // One list of one piece measures the whole corpus as a single stream. Each line times its
    // variant separately.
    print("krx v0, one stream", ownFigures({corpus}, lzhuf::Variant::v0));
    print("krx v1, one stream", ownFigures({corpus}, lzhuf::Variant::v1));
    print("krx v0, 2 KB messages", ownFigures(messages, lzhuf::Variant::v0));
    print("krx v1, 2 KB messages", ownFigures(messages, lzhuf::Variant::v1));

    if (parser.isSet(reference)) {
        const QString program = parser.value(reference);
        std::printf("reference: %s\n", qPrintable(program));
        bool ran = false;
        // `ran` reports whether both reference phases succeeded; the figures mean nothing without
        // it.
        const Figures figures = referenceFigures(program, corpus, ran);
        if (!ran) {
            std::printf("reference %s did not run or failed\n", qPrintable(program));
            // Exits nonzero when the reference program could not be run or failed, after our own
            // figures have already been printed.
            return 1;
        }
        print("reference v0, one stream", figures);
    }
    return 0;
}
