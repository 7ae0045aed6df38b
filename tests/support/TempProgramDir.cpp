/*
 * Keeps a temporary directory that is removed with the object. Its files are written and read by
 * paths relative to it, and whole folder trees can be copied in.
 */
#include "TempProgramDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace krx::test {

TempProgramDir::TempProgramDir() {
    // Q_ASSERT checks only in debug builds that the temporary directory was made.
    Q_ASSERT(dir_.isValid());
}

void TempProgramDir::write(const QString &relative, const QByteArray &content) const {
    const QString path = filePath(relative);
    // Missing parent folders are made first, so a nested relative path can be written in one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A file that cannot be written stops the whole run through qFatal.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(content);
}

QByteArray TempProgramDir::read(const QString &relative) const {
    QFile file(filePath(relative));
    // A missing or unreadable file reads as empty bytes.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void TempProgramDir::copyFrom(const QString &folder) const {
    const QDir source(folder);
    QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        // A file that cannot be opened is skipped without notice.
        if (file.open(QIODevice::ReadOnly))
            write(source.relativeFilePath(path), file.readAll());
    }
}

} // namespace krx::test
