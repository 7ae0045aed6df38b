#include "sevenplus/SevenPlusCollection.h"

#include "sevenplus/SevenPlusCommand.h"
#include "sevenplus/SevenPlusExitCodes.h"
#include "sevenplus/SevenPlusFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace krx {

namespace {

constexpr qint64 secondsPerDay = 24 * 60 * 60;

QString extensionOf(const QString &name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

QString stemOf(const QString &name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Correction and single-part files are decoded under their own name.
bool isWholeFile(const QString &extension) {
    return extension == QLatin1String(".7pl") || extension.startsWith(QLatin1String(".c"));
}

bool sameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The leftovers of the coder that age out of the decode folder.
bool isLeftover(const QString &name) {
    const QString extension = extensionOf(name);
    if (extension == QLatin1String(".cor") || extension == QLatin1String(".7pl") ||
        extension == QLatin1String(".7mf") || extension == QLatin1String(".err"))
        return true;
    return extension.size() == 4 && extension >= QLatin1String(".p01") &&
           extension <= QLatin1String(".pff");
}

} // namespace

QStringList reducedPartList(const QStringList &names) {
    QStringList result;
    for (const QString &name : names) {
        const bool covered = std::any_of(result.cbegin(), result.cend(), [&](const QString &kept) {
            if (isWholeFile(extensionOf(kept)))
                return sameName(kept, name);
            return sameName(stemOf(kept), stemOf(name));
        });
        if (!covered)
            result << name;
    }
    return result;
}

SevenPlusCollection::SevenPlusCollection(QString decodeFolder, QString decodedFolder,
                                         QObject *parent)
    : QObject(parent), decodeFolder_(std::move(decodeFolder)),
      decodedFolder_(std::move(decodedFolder)), extractor_(decodeFolder_) {}

bool SevenPlusCollection::ExtractSections(const QByteArray &text) {
    const ExtractedSections extracted = extractor_.ExtractSections(text);
    for (const QString &name : extracted.partNames)
        addPartName(name);
    return extracted.ok;
}

void SevenPlusCollection::addPartName(const QString &name) {
    const auto at = std::upper_bound(
        pala_lista_.begin(), pala_lista_.end(), name,
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    pala_lista_.insert(at, name);
}

void SevenPlusCollection::DecodeRun() {
    const QStringList series = reducedPartList(std::exchange(pala_lista_, {}));
    for (const QString &name : series)
        decodeSeries(name);
}

void SevenPlusCollection::decodeSeries(const QString &partName) {
    const QDir decode(decodeFolder_);
    const QString extension = extensionOf(partName);
    // Names from the wire come in any letter case; the folder has them as they came.
    const QString first = existingFileName(
        decodeFolder_, extension == QLatin1String(".7pl") || extension == QLatin1String(".cor")
                           ? partName
                           : stemOf(partName) + QStringLiteral(".p01"));
    if (!first.isEmpty()) {
        const SevenPlusRun run =
            runSevenPlus({QStringLiteral("-k"), QStringLiteral("-Q"), QStringLiteral("-Y"), first},
                         decodeFolder_);
        const QString produced = SectionExtractor::sectionFileName(run.producedFile.toLatin1());
        if ((run.exitCode == sevenplusexit::ok ||
             run.exitCode == sevenplusexit::errorReportWritten) &&
            !produced.isEmpty()) {
            const QString source = decode.filePath(produced);
            const QString target = QDir(decodedFolder_).filePath(produced);
            QFile::remove(target);
            if (QFile::copy(source, target)) {
                // An error report stays where the composer loads dragged reports from.
                if (run.exitCode == sevenplusexit::ok)
                    QFile::remove(source);
                decodedFiles_ << produced;
                emit fileDecoded(produced);
            }
        }
    }
    QFile::remove(decode.filePath(QStringLiteral("7plus.out")));
}

void SevenPlusCollection::CleanDecodeDir(int days, const QDateTime &now) const {
    if (days <= 0)
        return;
    const QFileInfoList entries =
        QDir(decodeFolder_)
            .entryInfoList({QStringLiteral("*.cor"), QStringLiteral("*.7pl"),
                            QStringLiteral("*.p??"), QStringLiteral("*.7mf"),
                            QStringLiteral("*.err")},
                           QDir::Files);
    for (const QFileInfo &entry : entries)
        if (isLeftover(entry.fileName()) &&
            entry.lastModified().secsTo(now) > qint64(days) * secondsPerDay)
            QFile::remove(entry.filePath());
}

} // namespace krx
