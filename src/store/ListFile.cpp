/*
 * Reads and writes a list file: a mark of markBytes bytes followed by back-to-back 216-byte header
 * records. Each operation opens the file by path anew. A length that leaves a partial record after
 * the mark is reported as corrupt, but a file shorter than the mark counts as empty. Headers can
 * be read one at a time, written at an index or appended, have only their status bytes changed, or
 * be scanned in blocks. readListFile collects a whole file, and lastSeenIndex finds the last
 * header at or below a seen mark.
 */
#include "store/ListFile.h"

#include <QFile>
#include <QFileInfo>

namespace krx {

const QByteArray ListFile::mark = QByteArray("\x00\x00\x01", 3);

namespace {

// Record 2 starts at markBytes + 432.
constexpr qint64 offsetOf(int index) {
    return ListFile::markBytes + qint64(HeaderRecord::byteSize) * index;
}

// Shorter than the mark: a list created or cut before its mark was whole, which holds nothing.
bool shortOfTheMark(qint64 length) {
    return length < ListFile::markBytes;
}

bool wholeRecords(qint64 length) {
    // A length of markBytes + 432 holds two whole records; markBytes + 433 does not.
    return shortOfTheMark(length) || (length - ListFile::markBytes) % HeaderRecord::byteSize == 0;
}

int recordsIn(qint64 length) {
    return shortOfTheMark(length) ? 0
                                  : int((length - ListFile::markBytes) / HeaderRecord::byteSize);
}

FileError errorOf(const QFile &file) {
    return failedFile(file.fileName(), file.errorString());
}

FileError pastTheEnd(const QString &path, int index) {
    return faultyFile(path, storetexts::noSuchHeader, QString::number(index));
}

} // namespace

bool ListFile::exists() const {
    return QFileInfo::exists(path_);
}

FileResult<int> ListFile::recordCount() const {
    const QFileInfo info(path_);
    if (!info.exists())
        return missingFile(path_);
    // A missing file and a file of partial length are told apart in the result.
    if (!wholeRecords(info.size()))
        return corruptFile(path_);
    return recordsIn(info.size());
}

FileResult<HeaderRecord> ListFile::ReadHeader(int index) const {
    QFile file(path_);
    if (!file.exists())
        return missingFile(path_);
    if (!file.open(QIODevice::ReadOnly))
        return errorOf(file);
    if (!wholeRecords(file.size()))
        return corruptFile(path_);
    if (index < 0 || index >= recordsIn(file.size()))
        return pastTheEnd(path_, index);
    QByteArray bytes(HeaderRecord::byteSize, '\0');
    if (!file.seek(offsetOf(index)) || file.read(bytes.data(), bytes.size()) != bytes.size())
        return errorOf(file);
    return HeaderRecord::decode(bytes.constData());
}

FileResult<int> ListFile::WriteHeader(const HeaderRecord &record, int index) const {
    QFile file(path_);
    // Unbuffered, so that a failed write is known at once and nothing is written later.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return errorOf(file);
    const qint64 length = file.size();
    if (!wholeRecords(length))
        return corruptFile(path_);
    const int count = recordsIn(length);
    // A negative index appends. An index equal to the count also appends, and one beyond it is
    // refused so that no gap is left.
    const int target = index < 0 ? count : index;
    if (target > count)
        return pastTheEnd(path_, index);

    const QByteArray bytes = record.encode();
    // The mark is written every time, so a file shorter than the mark gets a whole mark before its
    // first record.
    const bool written = file.write(mark) == markBytes && file.seek(offsetOf(target)) &&
                         file.write(bytes) == bytes.size();
    if (!written) {
        const FileError error = errorOf(file);
        // Only an append is cut back to the old length; a failed overwrite inside the file is left
        // as the write left it.
        if (target == count)
            file.resize(length); // no half record is left at the end
        return error;
    }
    return target;
}

FileStatus ListFile::SetHeaderStatus(int index, char status, char statusBeforeKill) const {
    const FileResult<int> count = recordCount();
    if (!count.ok())
        return count.error();
    if (index < 0 || index >= count.value())
        return pastTheEnd(path_, index);
    // The status and the status before kill are bytes 1 and 2 of the record, so one write at
    // offset + 1 sets both.
    const char bytes[] = {status, statusBeforeKill};
    QFile file(path_);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) ||
        !file.seek(offsetOf(index) + 1) || file.write(bytes, sizeof bytes) != qint64(sizeof bytes))
        return errorOf(file);
    return Done{};
}

FileStatus ListFile::create() const {
    // An existing file is left untouched, whatever its first bytes are.
    if (exists())
        return Done{};
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(mark) != markBytes || !file.flush())
        return errorOf(file);
    return Done{};
}

FileResult<QByteArray> ListFile::leadingBytes() const {
    QFile file(path_);
    if (!file.exists())
        return missingFile(path_);
    if (!file.open(QIODevice::ReadOnly))
        return errorOf(file);
    // A file shorter than the mark gives fewer than markBytes bytes.
    return file.read(markBytes);
}

FileStatus ListFile::scan(int blockSize, const Visitor &visit, Tail tail) const {
    QFile file(path_);
    if (!file.exists())
        return missingFile(path_);
    if (!file.open(QIODevice::ReadOnly))
        return errorOf(file);
    // Unless the tail is refused, a trailing partial record is ignored, since recordsIn rounds
    // down.
    if (tail == Tail::Refuse && !wholeRecords(file.size()))
        return corruptFile(path_);
    const int count = recordsIn(file.size());
    // A block size of zero or less reads one record at a time.
    const int block = std::max(blockSize, 1);
    QByteArray buffer;
    if (count > 0 && !file.seek(markBytes))
        return errorOf(file);
    for (int first = 0; first < count; first += block) {
        const int inBlock = std::min(block, count - first);
        buffer.resize(qsizetype(inBlock) * HeaderRecord::byteSize);
        if (file.read(buffer.data(), buffer.size()) != buffer.size())
            return errorOf(file);
        for (int i = 0; i < inBlock; ++i)
            visit(first + i, HeaderRecord::decode(buffer.constData() + i * HeaderRecord::byteSize));
    }
    return Done{};
}

ListContents readListFile(const QString &path, int blockSize) {
    ListContents contents;
    const ListFile file(path);
    if (const FileResult<int> count = file.recordCount(); count.ok())
        contents.records.reserve(count.value());
    const FileStatus scanned = file.scan(blockSize, [&contents](int, const HeaderRecord &record) {
        contents.records.push_back(record);
    });
    if (!scanned.ok()) {
        // On any error the records are cleared, so a partly read list is never returned.
        contents.records.clear();
        contents.error = scanned.error();
    }
    return contents;
}

int lastSeenIndex(const std::vector<HeaderRecord> &records, qint32 seenMark) {
    // The search runs from the end and returns -1 for an empty list or when every number is above
    // the mark; with numbers 5, 7, 9 and mark 8 it gives 1.
    for (int i = int(records.size()) - 1; i >= 0; --i)
        if (records[i].number <= seenMark)
            return i;
    return -1;
}

} // namespace krx
