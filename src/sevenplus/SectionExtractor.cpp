#include "sevenplus/SectionExtractor.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <utility>

namespace krx {

namespace {

constexpr qsizetype sevenPlusLineLength = 69;
constexpr qsizetype sevenPlusLineBytes = sevenPlusLineLength + 2; // with CR LF
constexpr int lastCorrectionNumber = 0xFF;

struct Marks {
    QByteArray go;
    QByteArray stop;
};

struct Section {
    qsizetype go = 0;
    qsizetype stop = 0;
    qsizetype end = 0; // just after the stop line's CR (and its LF)
};

enum class Found { none, section, unterminated };

// The end of the line that holds `from`: after its CR, CR LF or LF, or the end of the text.
qsizetype lineEnd(const QByteArray &text, qsizetype from) {
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) == '\n')
            return i + 1;
        if (text.at(i) == '\r')
            return i + 1 < text.size() && text.at(i + 1) == '\n' ? i + 2 : i + 1;
    }
    return text.size();
}

// The line holding `from`, from there up to (not including) its line break.
QByteArray restOfLine(const QByteArray &text, qsizetype from) {
    qsizetype end = from;
    while (end < text.size() && text.at(end) != '\r' && text.at(end) != '\n')
        ++end;
    return text.mid(from, end - from);
}

Found findSection(const QByteArray &text, const Marks &marks, qsizetype from, Section &section) {
    section.go = text.indexOf(marks.go, from);
    if (section.go < 0)
        return Found::none;
    section.stop = text.indexOf(marks.stop, section.go + marks.go.size());
    if (section.stop < 0)
        return Found::unterminated;
    section.end = lineEnd(text, section.stop);
    return Found::section;
}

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

// Every line break becomes CR LF.
QByteArray withCrLf(const QByteArray &block) {
    QByteArray result;
    result.reserve(block.size() + block.size() / sevenPlusLineLength * 2);
    for (qsizetype i = 0; i < block.size(); ++i) {
        const char c = block.at(i);
        if (c == '\r' || c == '\n') {
            result.append("\r\n");
            if (c == '\r' && i + 1 < block.size() && block.at(i + 1) == '\n')
                ++i;
        } else {
            result.append(c);
        }
    }
    return result;
}

bool writeFile(const QString &path, const QByteArray &content) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           file.commit();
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

QByteArray SectionExtractor::normalisedPart(const QByteArray &block) {
    QByteArray b = withCrLf(block);
    qsizetype lines = 0;
    qsizetype lineStart = 0; // index of the first character of the current line
    // Positions are 1-based as the line arithmetic reads best that way: a line's CR is
    // expected at 71 lines + 70.
    for (qsizetype i = 1; i <= b.size() - 1; ++i) {
        const qsizetype expected = sevenPlusLineBytes * lines + sevenPlusLineLength + 1;
        if (b.at(i - 1) == '\r') {
            if (i == expected) {
                ++lines;
                lineStart = i + 1;
            } else if (i >= 2 && b.at(i - 2) == '\n') {
                b.remove(i - 1, 2); // an empty line
                --i;
            } else if (b.mid(lineStart, 9).toLower() != " stop_7+.") {
                return {}; // a short line that is not the stop line
            } else {
                lineStart = i + 1;
            }
        } else if (i == expected) {
            b.insert(i - 1, "\r\n"); // an over-long line goes on as the next one
            ++lines;
            lineStart = i + 1;
        }
    }
    return b;
}

QString SectionExtractor::freeCorrectionName(const QString &folder, const QString &name) {
    const QDir dir(folder);
    QString candidate = name;
    for (int tries = 0; tries <= lastCorrectionNumber && dir.exists(candidate); ++tries) {
        const qsizetype dot = candidate.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot < 0 ? candidate : candidate.left(dot);
        const QString lower = candidate.toLower();
        if (lower.contains(QLatin1String(".cor"))) {
            candidate = stem + QStringLiteral(".c01");
            continue;
        }
        const qsizetype c = lower.indexOf(QLatin1String(".c"));
        bool isNumber = false;
        const int n = candidate.mid(c + 2, 2).toInt(&isNumber, 16);
        const int next = (isNumber ? n : 0) + 1;
        if (next > lastCorrectionNumber)
            return {};
        candidate = stem + QStringLiteral(".c") +
                    QStringLiteral("%1").arg(next, 2, 16, QLatin1Char('0')).toUpper();
    }
    return dir.exists(candidate) ? QString() : candidate;
}

ExtractedSections SectionExtractor::ExtractSections(const QByteArray &text) const {
    ExtractedSections result;
    const QDir dir(decodeFolder_);
    Section section;

    const Marks parts{" go_7+.", " stop_7+."};
    for (qsizetype from = 0;;) {
        const Found found = findSection(text, parts, from, section);
        if (found == Found::unterminated)
            result.ok = false;
        if (found != Found::section)
            break;
        from = section.stop + 1;
        const QString name = sectionFileName(partNameOf(restOfLine(text, section.stop)));
        if (name.isEmpty())
            continue;
        const QByteArray block = text.mid(section.go, section.end - section.go);
        const QByteArray normalised = normalisedPart(block);
        if (writeFile(dir.filePath(name), normalised.isEmpty() ? block : normalised))
            result.partNames << name;
    }
    if (!result.ok)
        return result;

    const Marks files[] = {{" go_info.", " stop_info."}, {" go_text.", " stop_text."}};
    for (const Marks &marks : files) {
        const bool textFile = &marks == &files[1];
        for (qsizetype from = 0;;) {
            const Found found = findSection(text, marks, from, section);
            if (found == Found::unterminated) {
                result.ok = false;
                return result;
            }
            if (found != Found::section)
                break;
            from = section.stop + 1;
            QString name =
                sectionFileName(restOfLine(text, section.go + marks.go.size()).trimmed());
            if (textFile && name.toLower().contains(QLatin1String(".c")))
                name = freeCorrectionName(decodeFolder_, name);
            if (name.isEmpty())
                continue;
            // The block without its last character, normally the LF after the stop line's CR.
            const QByteArray block = text.mid(section.go, section.end - section.go - 1);
            if (writeFile(dir.filePath(name), block))
                result.otherFiles << name;
        }
    }
    return result;
}

} // namespace krx
