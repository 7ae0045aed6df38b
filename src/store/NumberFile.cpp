/*
 * Reads and writes a list's number file, a single line of two decimal numbers: the first number
 * and the seen mark. format writes each number after a space, and write ends the line with CR LF.
 * writeVerified repeats the write until reading the file back gives the same pair.
 */
#include "store/NumberFile.h"

#include "store/WholeFile.h"

#include <QFile>

namespace krx {

namespace {

// Text that is not a whole decimal number counts as 0, so a damaged field never stops parsing.
qint32 numberOr0(const QByteArray &text) {
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

QByteArray NumberFile::format(const NumberLine &line) {
    return ' ' + QByteArray::number(line.first) + ' ' + QByteArray::number(line.seenMark);
}

// Only the first line counts. For example, " 250 240\r\n" trims to "250 240" and gives {250, 240},
// while a lone "250" gives {250, 0}.
NumberLine NumberFile::parse(const QByteArray &text) {
    const int lineEnd = text.indexOf('\n');
    const QByteArray line = (lineEnd < 0 ? text : text.left(lineEnd)).trimmed();
    const int space = line.indexOf(' ');
    if (space < 0)
        return {numberOr0(line), 0};
    return {numberOr0(line.left(space)), numberOr0(line.mid(space + 1))};
}

std::optional<NumberLine> NumberFile::read() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

FileStatus NumberFile::write(const NumberLine &line) const {
    return writeWholeFile(path_, format(line) + "\r\n");
}

// Even with attempts below 1 the file is written once. A write that succeeds but reads back
// differently ends as a faulty-file error; a failed write returns the system's own error.
FileStatus NumberFile::writeVerified(const NumberLine &line, int attempts) const {
    for (int attempt = 1;; ++attempt) {
        const FileStatus written = write(line);
        if (written.ok() && read() == line)
            return written;
        if (attempt >= attempts)
            return written.ok() ? faultyFile(path_, storetexts::readBackDiffers) : written;
    }
}

} // namespace krx
