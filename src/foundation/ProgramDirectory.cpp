/*
 * Maps relative paths written with backslashes onto the file system below a fixed absolute root,
 * matching each existing part without regard to case. The existence check, the write path and the
 * settings lookup all go through that resolution.
 */
#include "foundation/ProgramDirectory.h"

#include <QDir>
#include <QFileInfo>

namespace krx {

namespace {

// The entry of `folder` named `name` without regard to case; an exact match wins.
QString findEntry(const QDir &folder, const QString &name) {
    // The exact name is tried first, so the folder is listed only when that fails.
    if (folder.exists(name))
        return name;
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

QStringList partsOf(const QString &systemPath) {
    QString path = systemPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Empty parts are dropped, so "\mail\\ALL" gives just the parts mail and ALL.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

ProgramDirectory::ProgramDirectory(QString root)
    : root_(QDir::cleanPath(QDir(root).absolutePath())) {}

QString ProgramDirectory::resolve(const QString &systemPath) const {
    QString current = root_;
    bool stillExisting = true;
    for (const QString &part : partsOf(systemPath)) {
        QString name = part;
        // Below a missing part nothing can exist, so no further folder is listed: with a folder
        // Mail and no NEW, "mail\NEW\x.txt" gives root/Mail/NEW/x.txt.
        if (stillExisting) {
            const QString found = findEntry(QDir(current), part);
            if (found.isEmpty())
                stillExisting = false;
            else
                name = found;
        }
        current += QLatin1Char('/') + name;
    }
    return current;
}

bool ProgramDirectory::exists(const QString &systemPath) const {
    return QFileInfo::exists(resolve(systemPath));
}

QString ProgramDirectory::resolveForWrite(const QString &systemPath) const {
    const QString path = resolve(systemPath);
    // Creates every missing folder up to the file's parent.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return {};
    return path;
}

QString ProgramDirectory::mainSettingsPath(const QString &programName) const {
    return resolve(programName + QStringLiteral(".ini"));
}

} // namespace krx
