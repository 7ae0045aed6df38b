#include "sevenplus/SevenPlusCollection.h"

#include "sevenplus/OutputFile.h"
#include "sevenplus/SevenPlusDecoder.h"
#include "sevenplus/SevenPlusExitCodes.h"
#include "sevenplus/SevenPlusFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <utility>

namespace krx {

namespace {

constexpr qint64 secondsPerDay = 24 * 60 * 60;
constexpr int maxFreeNumber = 999; // NAME$1.EXT ... NAME$999.EXT
const QString coderMessages = QStringLiteral("7plus.out");

QString extensionOf(const QString &name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

QString stemOf(const QString &name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

bool isCorrection(const QString &extension) {
    return extension.startsWith(QLatin1String(".c"));
}

// Correction and single-part files are decoded under their own name.
bool isWholeFile(const QString &extension) {
    return extension == QLatin1String(".7pl") || isCorrection(extension);
}

bool lessIgnoringCase(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

// An extension from `first` to `last` in text order, as the leftovers' numbers run.
bool inRange(const QString &extension, QLatin1String first, QLatin1String last) {
    return extension.size() == first.size() && extension >= first && extension <= last;
}

// The leftovers of the coder that age out of the decode folder.
bool isLeftover(const QString &name) {
    static const QStringList plain{QStringLiteral(".cor"), QStringLiteral(".7pl"),
                                   QStringLiteral(".7mf"), QStringLiteral(".7ix"),
                                   QStringLiteral(".err")};
    const QString extension = extensionOf(name);
    return plain.contains(extension) ||
           inRange(extension, QLatin1String(".p01"), QLatin1String(".pff")) ||
           inRange(extension, QLatin1String(".c01"), QLatin1String(".cff")) ||
           inRange(extension, QLatin1String(".e01"), QLatin1String(".eff"));
}

// The name itself when the folder has no such file, else NAME$1.EXT, NAME$2.EXT ... as the
// reference coder names a file that would replace another; empty when none is free.
QString freeName(const QString &folder, const QString &name) {
    const QDir dir(folder);
    if (!dir.exists(name))
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot <= 0 ? name : name.left(dot);
    const QString extension = dot <= 0 ? QString() : name.mid(dot);
    for (int n = 1; n <= maxFreeNumber; ++n) {
        const QString candidate = base + QLatin1Char('$') + QString::number(n) + extension;
        if (!dir.exists(candidate))
            return candidate;
    }
    return {};
}

} // namespace

QStringList reducedPartList(const QStringList &names) {
    QStringList result;
    QSet<QString> wholeFiles; // kept correction and single-part names, lower case
    QSet<QString> series;     // stems of kept parts, lower case
    for (const QString &name : names) {
        const QString lower = name.toLower();
        const QString stem = stemOf(lower);
        if (wholeFiles.contains(lower) || series.contains(stem))
            continue;
        result << name;
        if (isWholeFile(extensionOf(lower)))
            wholeFiles.insert(lower);
        else
            series.insert(stem);
    }
    return result;
}

SevenPlusCollection::SevenPlusCollection(QString decodeFolder, QString decodedFolder,
                                         QObject *parent)
    : QObject(parent), decodeFolder_(std::move(decodeFolder)),
      decodedFolder_(std::move(decodedFolder)), extractor_(decodeFolder_) {}

bool SevenPlusCollection::ExtractSections(const QByteArray &text) {
    const ExtractedSections extracted = extractor_.ExtractSections(text);
    pala_lista_ << extracted.partNames << extracted.corrections;
    return extracted.ok;
}

QStringList SevenPlusCollection::partNames() const {
    QStringList sorted = pala_lista_;
    std::stable_sort(sorted.begin(), sorted.end(), lessIgnoringCase);
    return sorted;
}

void SevenPlusCollection::DecodeRun() {
    if (pala_lista_.isEmpty())
        return;
    QStringList items = reducedPartList(partNames());
    pala_lista_.clear();
    // Corrections go on with series begun earlier, after a part 1 sent again with them.
    std::stable_partition(items.begin(), items.end(),
                          [](const QString &name) { return !isCorrection(extensionOf(name)); });
    FolderNames names(decodeFolder_);
    for (const QString &name : std::as_const(items))
        decodeSeries(name, names);
}

void SevenPlusCollection::decodeSeries(const QString &name, FolderNames &names) {
    const QString extension = extensionOf(name);
    // A series is always decoded from its first part. A part sent again goes on with the
    // series begun earlier, whose parts the decoder has taken into its metafile.
    QString first =
        names.find(isWholeFile(extension) ? name : stemOf(name) + QStringLiteral(".p01"));
    if (first.isEmpty() && !isWholeFile(extension) &&
        !names.find(stemOf(name) + QStringLiteral(".7mf")).isEmpty())
        first = names.find(name);
    if (!first.isEmpty()) {
        DecodeOptions options;
        options.killObsolete = true;
        const DecodeResult run = SevenPlusDecoder(names).decode(first, options);
        if (!run.producedFile.isEmpty()) {
            if (run.exitCode == sevenplusexit::ok)
                keepDecoded(run.producedFile, names);
            else if (run.exitCode == sevenplusexit::errorReportWritten ||
                     run.exitCode == sevenplusexit::correctionIncomplete)
                keepReport(run.producedFile);
        }
    }
    if (QFile::remove(QDir(decodeFolder_).filePath(coderMessages)))
        names.removed(coderMessages);
}

// A decoded file moves to the decoded folder under a free name; a failed copy leaves it where
// it is and changes nothing there.
void SevenPlusCollection::keepDecoded(const QString &produced, FolderNames &names) {
    const QString name = freeName(decodedFolder_, produced);
    const QString source = QDir(decodeFolder_).filePath(produced);
    if (name.isEmpty() || !QFile::copy(source, QDir(decodedFolder_).filePath(name)))
        return;
    if (QFile::remove(source))
        names.removed(produced);
    list(name);
}

// An error report stays in the decode folder, where the composer loads dragged reports from;
// its copy in the decoded folder replaces the series' earlier report, which is listed once.
void SevenPlusCollection::keepReport(const QString &produced) {
    QFile report(QDir(decodeFolder_).filePath(produced));
    if (!report.open(QIODevice::ReadOnly) ||
        !writeOutputFile(QDir(decodedFolder_).filePath(produced), report.readAll()) ||
        listedReports_.contains(produced))
        return;
    listedReports_.insert(produced);
    list(produced);
}

void SevenPlusCollection::list(const QString &name) {
    decodedFiles_ << name;
    emit fileDecoded(name);
}

void SevenPlusCollection::CleanDecodeDir(int days, const QDateTime &now) const {
    if (days <= 0)
        return;
    const QFileInfoList entries =
        QDir(decodeFolder_)
            .entryInfoList({QStringLiteral("*.cor"), QStringLiteral("*.7pl"),
                            QStringLiteral("*.p??"), QStringLiteral("*.7mf"),
                            QStringLiteral("*.7ix"), QStringLiteral("*.err"),
                            QStringLiteral("*.c??"), QStringLiteral("*.e??")},
                           QDir::Files);
    for (const QFileInfo &entry : entries)
        if (isLeftover(entry.fileName()) &&
            entry.lastModified().secsTo(now) > qint64(days) * secondsPerDay)
            QFile::remove(entry.filePath());
}

} // namespace krx
