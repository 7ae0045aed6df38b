#include "sevenplus/SectionExtractor.h"

#include "sevenplus/OutputFile.h"

#include <QDir>
#include <QRegularExpression>
#include <utility>

namespace krx {

namespace {

constexpr qsizetype sevenPlusLineLength = 69;
constexpr qsizetype sevenPlusLineBytes = sevenPlusLineLength + 2; // with CR LF
constexpr int lastNumber = 0xFF;
constexpr int maxParts = 255;
const QByteArray stopMark = QByteArrayLiteral(" stop_7+.");

struct Marks {
    QByteArray go;
    QByteArray stop;
    bool endsAtNextGo; // a section whose stop mark is lost ends where the next one begins
};

struct Section {
    qsizetype go = 0;
    qsizetype stop = -1; // -1: ended at the next go mark
    qsizetype end = 0;   // just after the stop line's CR (and its LF)
};

enum class Found { none, section, unterminated };

// Finds a mark from positions that never decrease, so that the text is searched once in all.
class MarkFinder {
public:
    MarkFinder(const QByteArray &text, const QByteArray &mark) : text_(text), mark_(mark) {}

    // The first mark at or after `from`; -1 when there is none.
    qsizetype next(qsizetype from) {
        if (found_ == -1 || found_ >= from)
            return found_;
        found_ = text_.indexOf(mark_, from);
        return found_;
    }

private:
    const QByteArray &text_;
    const QByteArray &mark_;
    qsizetype found_ = -2; // not searched yet
};

// The end of the line that holds `from`: after its CR, CR LF or LF, else `limit`.
qsizetype lineEnd(const QByteArray &text, qsizetype from, qsizetype limit) {
    for (qsizetype i = from; i < limit; ++i) {
        if (text.at(i) == '\n')
            return i + 1;
        if (text.at(i) == '\r')
            return i + 1 < text.size() && text.at(i + 1) == '\n' ? i + 2 : i + 1;
    }
    return limit;
}

// The line holding `from` up to its line break, at most up to `limit`.
QByteArray restOfLine(const QByteArray &text, qsizetype from, qsizetype limit) {
    qsizetype end = from;
    while (end < limit && text.at(end) != '\r' && text.at(end) != '\n')
        ++end;
    return text.mid(from, end - from);
}

// The sections of one kind, one after the other. Every stretch of the text is searched a
// bounded number of times: a stop line ends at its line break or at the next go mark.
class SectionFinder {
public:
    SectionFinder(const QByteArray &text, const Marks &marks)
        : text_(text), marks_(marks), go_(text, marks.go), nextGo_(text, marks.go),
          stop_(text, marks.stop) {}

    Found next(qsizetype from, Section &section) {
        section.go = go_.next(from);
        if (section.go < 0)
            return Found::none;
        const qsizetype nextGo = nextGo_.next(section.go + 1);
        section.stop = stop_.next(section.go + marks_.go.size());
        if (marks_.endsAtNextGo && nextGo >= 0 && (section.stop < 0 || section.stop > nextGo)) {
            section.stop = -1;
            section.end = nextGo;
            return Found::section;
        }
        if (section.stop < 0)
            return Found::unterminated;
        const qsizetype following = nextGo_.next(section.stop + 1);
        section.end = lineEnd(text_, section.stop, following < 0 ? text_.size() : following);
        return Found::section;
    }

    // Where the search for the section after this one starts.
    static qsizetype after(const Section &section) {
        return section.stop >= 0 ? section.stop + 1 : section.end;
    }

private:
    const QByteArray &text_;
    const Marks &marks_;
    MarkFinder go_;
    MarkFinder nextGo_;
    MarkFinder stop_;
};

// "(tst.p01/03)" on the stop line names tst.p01; "(tst.7pl)" names tst.7pl.
QByteArray partNameOf(const QByteArray &stopLine) {
    const qsizetype open = stopLine.indexOf('(');
    const qsizetype close = open < 0 ? -1 : stopLine.indexOf(')', open);
    if (close < 0)
        return {};
    const qsizetype slash = stopLine.indexOf('/', open);
    const qsizetype end = slash >= 0 && slash < close ? slash : close;
    return stopLine.mid(open + 1, end - open - 1);
}

// The part's own name from its header line " go_7+. 002 of 003 TST.BIN ...": tst.p02, or
// tst.7pl for a file in one part; empty when the header does not say.
QByteArray partNameOfHeader(const QByteArray &goLine) {
    const QList<QByteArray> tokens =
        goLine.left(sevenPlusLineLength).mid(7).simplified().split(' ');
    if (tokens.size() < 4 || tokens[1] != "of")
        return {};
    bool partOk = false;
    bool partsOk = false;
    const int part = tokens[0].toInt(&partOk);
    const int parts = tokens[2].toInt(&partsOk);
    const QByteArray stem = tokens[3].left(tokens[3].indexOf('.')).toLower();
    if (!partOk || !partsOk || part < 1 || part > parts || parts > maxParts || stem.isEmpty())
        return {};
    if (parts == 1)
        return stem + ".7pl";
    return stem + ".p" + QByteArray::number(part, 16).rightJustified(2, '0');
}

bool isPartName(const QString &name) {
    static const QRegularExpression part(QStringLiteral("\\.(7pl|p(?!00)[0-9a-f]{2})$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return part.match(name).hasMatch();
}

// The names of the coder's parts and state, which no info or text file may take.
bool isCoderStateName(const QString &name) {
    static const QRegularExpression state(QStringLiteral("\\.(7pl|7mf|7ix|p[0-9a-f]{2})$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return state.match(name).hasMatch();
}

bool isCorrectionName(const QString &name) {
    static const QRegularExpression correction(QStringLiteral("\\.(cor|c[0-9a-f]{2})$"),
                                               QRegularExpression::CaseInsensitiveOption);
    return correction.match(name).hasMatch();
}

// Every line break becomes CR LF.
QByteArray withCrLf(const QByteArray &block) {
    QByteArray result(block.size() * 2, Qt::Uninitialized);
    char *out = result.data();
    const char *const end = block.constData() + block.size();
    for (const char *in = block.constData(); in < end; ++in) {
        if (*in != '\r' && *in != '\n') {
            *out++ = *in;
            continue;
        }
        *out++ = '\r';
        *out++ = '\n';
        if (*in == '\r' && in + 1 < end && in[1] == '\n')
            ++in;
    }
    result.truncate(out - result.constData());
    return result;
}

// The next free name of a numbered series: NAME.cor (or NAME.err), NAME.c01, ..., NAME.c0A,
// ... NAME.cFF, trying from the name after `name`; empty when all are taken. The number
// follows the last ".c" (".e") of the name, and counts from 0 when it is not hexadecimal.
QString freeNumberedName(const QDir &dir, const QString &name, QLatin1String unnumbered,
                         QLatin1String marker) {
    QString candidate = name;
    for (int tries = 0; tries <= lastNumber; ++tries) {
        const qsizetype dot = candidate.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot < 0 ? candidate : candidate.left(dot);
        const QString lower = candidate.toLower();
        if (lower.contains(unnumbered)) {
            candidate = stem + marker + QStringLiteral("01");
        } else {
            const qsizetype at = lower.lastIndexOf(marker);
            bool isNumber = false;
            const int n = candidate.mid(at + 2, 2).toInt(&isNumber, 16);
            const int next = (isNumber ? n : 0) + 1;
            if (next > lastNumber)
                return {};
            candidate =
                stem + marker + QStringLiteral("%1").arg(next, 2, 16, QLatin1Char('0')).toUpper();
        }
        if (!dir.exists(candidate))
            return candidate;
    }
    return {};
}

} // namespace

SectionExtractor::SectionExtractor(QString decodeFolder) : decodeFolder_(std::move(decodeFolder)) {}

QString SectionExtractor::sectionFileName(const QByteArray &raw) {
    QByteArray name = raw.trimmed();
    for (const char separator : {'/', '\\', ':'}) {
        const qsizetype at = name.lastIndexOf(separator);
        if (at >= 0)
            name = name.mid(at + 1).trimmed();
    }
    if (name.isEmpty() || name == "." || name == "..")
        return {};
    for (const char c : std::as_const(name))
        if (uchar(c) < 0x20 || c == 0x7F)
            return {};
    return QString::fromLatin1(name);
}

// The position arithmetic walks the block as it is being changed: position i (1-based) is the
// character at out.size() when `out` holds the changed block so far and `in` what is left of
// the original. A line's CR is expected at 71 lines + 70.
QByteArray SectionExtractor::normalisedPart(const QByteArray &block) {
    const QByteArray in = withCrLf(block);
    // Every split adds a CR LF after 69 characters of the block.
    QByteArray result(in.size() + (in.size() / sevenPlusLineLength + 1) * 2, Qt::Uninitialized);
    char *const out = result.data();
    qsizetype k = 0; // position i - 1: the characters of the changed block so far
    qsizetype lines = 0;
    qsizetype lineStart = 0; // where the current line starts in `out`
    qsizetype j = 0;
    // Up to the block's last character, which is never looked at.
    while (in.size() - j >= 2) {
        const bool expected = k == sevenPlusLineBytes * lines + sevenPlusLineLength;
        const char c = in.at(j);
        if (c == '\r') {
            if (expected) {
                ++lines;
            } else if (k >= 1 && out[k - 1] == '\n') {
                j += 2; // an empty line
                continue;
            } else if (k - lineStart < stopMark.size() ||
                       qstrnicmp(out + lineStart, stopMark.constData(), stopMark.size()) != 0) {
                return {}; // a short line that is not the stop line
            }
            out[k++] = c;
            ++j;
            lineStart = k + 1;
        } else if (expected) {
            out[k++] = '\r'; // an over-long line goes on as the next one
            out[k++] = '\n';
            ++lines;
            lineStart = k;
        } else {
            out[k++] = c;
            ++j;
        }
    }
    while (j < in.size())
        out[k++] = in.at(j++);
    result.truncate(k);
    return result;
}

QString SectionExtractor::freeCorrectionName(const QString &folder, const QString &name) {
    const QDir dir(folder);
    if (!dir.exists(name))
        return name;
    return freeNumberedName(dir, name, QLatin1String(".cor"), QLatin1String(".c"));
}

QString SectionExtractor::freeReportName(const QString &folder, const QString &name) {
    return freeNumberedName(QDir(folder), name, QLatin1String(".err"), QLatin1String(".e"));
}

ExtractedSections SectionExtractor::ExtractSections(const QByteArray &text) const {
    ExtractedSections result;
    const QDir dir(decodeFolder_);
    int sections = 0;
    Section section;

    const Marks parts{" go_7+.", stopMark, true};
    SectionFinder partFinder(text, parts);
    for (qsizetype from = 0; sections < maxSectionsPerMessage; ++sections) {
        const Found found = partFinder.next(from, section);
        if (found == Found::unterminated)
            result.ok = false;
        if (found != Found::section)
            break;
        from = SectionFinder::after(section);
        QString name;
        if (section.stop >= 0) {
            name = sectionFileName(partNameOf(restOfLine(text, section.stop, section.end)));
        } else {
            name = sectionFileName(partNameOfHeader(restOfLine(text, section.go, section.end)));
        }
        if (!isPartName(name))
            continue;
        const QByteArray block = text.mid(section.go, section.end - section.go);
        const QByteArray normalised = normalisedPart(block);
        if (writeOutputFile(dir.filePath(name), normalised.isEmpty() ? block : normalised))
            result.partNames << name;
    }
    if (!result.ok)
        return result;

    const Marks files[] = {{" go_info.", " stop_info.", false},
                           {" go_text.", " stop_text.", false}};
    for (const Marks &marks : files) {
        const bool textFile = &marks == &files[1];
        SectionFinder finder(text, marks);
        for (qsizetype from = 0; sections < maxSectionsPerMessage; ++sections) {
            const Found found = finder.next(from, section);
            if (found == Found::unterminated) {
                result.ok = false;
                return result;
            }
            if (found != Found::section)
                break;
            from = SectionFinder::after(section);
            QString name = sectionFileName(
                restOfLine(text, section.go + marks.go.size(), section.stop).trimmed());
            if (isCoderStateName(name))
                continue;
            if (name.endsWith(QLatin1String(".err"), Qt::CaseInsensitive))
                name = freeReportName(decodeFolder_, name);
            else if (textFile && name.toLower().contains(QLatin1String(".c")))
                name = freeCorrectionName(decodeFolder_, name);
            if (name.isEmpty())
                continue;
            // The block without its last character, normally the LF after the stop line's CR.
            const QByteArray block = text.mid(section.go, section.end - section.go - 1);
            if (!writeOutputFile(dir.filePath(name), block))
                continue;
            if (textFile && isCorrectionName(name))
                result.corrections << name;
            else
                result.otherFiles << name;
        }
    }
    return result;
}

} // namespace krx
