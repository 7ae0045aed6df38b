/*
 * Locates the shared 7plus test vectors and parses their MANIFEST.md into one VectorStep per "####
 * " heading. It also copies inputs and step files into a test folder. Every copy goes through
 * copyWithVectorTime, which makes the copy owner read-write and stamps it with vectorTime, so the
 * coder sees the timestamps the vectors were made with. prepareVectors should run first, because
 * it switches the C library's local time to UTC, the zone those stamps are read in.
 */
#include "SevenPlusVectors.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <ctime>

namespace krx::test {

namespace {

// Splits a command line the way the manifest writes it: a single-quoted run becomes one word
// without its quotes, and anything else splits on whitespace. For -sb 500 'my file' this gives
// -sb, 500 and my file. No escapes or double quotes are handled.
QStringList shellWords(const QString &command) {
    QStringList words;
    static const QRegularExpression word(R"('([^']*)'|(\S+))");
    for (const QRegularExpressionMatch &match : word.globalMatch(command))
        words << (match.capturedLength(1) ? match.captured(1) : match.captured(2));
    return words;
}

// Returns every backtick-quoted name on the line, in order. A line with none gives an empty list.
QStringList quotedNames(const QString &line) {
    QStringList names;
    static const QRegularExpression quoted("`([^`]+)`");
    for (const QRegularExpressionMatch &match : quoted.globalMatch(line))
        names << match.captured(1);
    return names;
}

// Fails if the target already exists, since QFile::copy does not overwrite. Permissions are set
// before opening so the copy can be opened read-write even if it came out read-only. setFileTime
// needs the file open.
bool copyWithVectorTime(const QString &source, const QString &target) {
    if (!QFile::copy(source, target))
        return false;
    QFile copy(target);
    return copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
           copy.open(QIODevice::ReadWrite) &&
           copy.setFileTime(vectorTime, QFileDevice::FileModificationTime);
}

} // namespace

const QDateTime vectorTime(QDate(2024, 1, 15), QTime(12, 34, 56), Qt::UTC);

QString vectorsDir() {
    return qEnvironmentVariable("KRX_SHARED_DIR") + "/7plus/vectors";
}

bool prepareVectors() {
    // tzset makes the C library re-read TZ now instead of keeping the zone it loaded earlier.
    qputenv("TZ", "UTC");
    tzset();
    return QFile::exists(vectorsDir() + "/MANIFEST.md");
}

// Lines before the first heading are skipped, and each later line fills in the step of the latest
// heading, so a repeated field line overwrites the earlier one. A step with no exit code line
// keeps -1. An unreadable manifest gives an empty list.
QList<VectorStep> manifestSteps() {
    QFile file(vectorsDir() + "/MANIFEST.md");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<VectorStep> steps;
    static const QRegularExpression command(
        "^\\* command \\(in this directory\\): `TZ=UTC 7plus (.*)`");
    static const QRegularExpression exitCode("^\\* exit code: \\*\\*(\\d+)\\*\\*");
    static const QRegularExpression roundTrip("^\\* round trip: `([^`]+)`");
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith("#### ")) {
            steps.append(VectorStep{});
            // The heading text is the step's path under vectorsDir, with the case directory first.
            steps.last().name = line.mid(5).trimmed();
        } else if (steps.isEmpty()) {
            continue;
        } else if (const auto match = command.match(line); match.hasMatch()) {
            steps.last().arguments = shellWords(match.captured(1));
        } else if (const auto match = exitCode.match(line); match.hasMatch()) {
            steps.last().exitCode = match.captured(1).toInt();
        } else if (const auto match = roundTrip.match(line); match.hasMatch()) {
            steps.last().roundTrip = match.captured(1);
        } else if (line.startsWith("* before: ")) {
            steps.last().before = quotedNames(line);
        } else if (line.startsWith("* created: ")) {
            steps.last().created = quotedNames(line);
        } else if (line.startsWith("* deleted by 7PLUS: ")) {
            steps.last().deleted = quotedNames(line);
        }
    }
    return steps;
}

// Every LF becomes CR LF, so the input is expected to hold bare LFs only.
QByteArray withCrLf(QByteArray bytes) {
    return bytes.replace("\n", "\r\n");
}

QByteArray contents(const QString &path) {
    QFile file(path);
    // An unreadable file and an empty one both give empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString &folder) {
    // Lists plain files only, hidden ones included, sorted by name so that lists compare in a
    // fixed order.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Returns the bytes it was given whether or not the file could be written, so a call can stand
// inside an expression.
QByteArray writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return bytes;
}

bool copyInput(const QString &name, const QString &folder) {
    return copyWithVectorTime(vectorsDir() + "/inputs/" + name, folder + '/' + name);
}

bool copyStepFile(const VectorStep &step, const QString &name, const QString &folder) {
    // The case is the first section of a step name such as case/step. If the step's own directory
    // lacks the file, the case's step directories are scanned in name order up to this step, and
    // the last one holding the file wins. For example, if step1 and step2 both hold it, step3 gets
    // step2's copy. If nothing is found, source stays empty and the function returns false.
    const QString caseName = step.name.section('/', 0, 0);
    QString source = vectorsDir() + '/' + step.name + '/' + name;
    if (!QFile::exists(source)) {
        QStringList earlier = QDir(vectorsDir() + '/' + caseName)
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        source.clear();
        for (const QString &other : earlier) {
            if (caseName + '/' + other == step.name)
                break;
            if (QFile::exists(vectorsDir() + '/' + caseName + '/' + other + '/' + name))
                source = vectorsDir() + '/' + caseName + '/' + other + '/' + name;
        }
    }
    return !source.isEmpty() && copyWithVectorTime(source, folder + '/' + name);
}

} // namespace krx::test
