/*
 * Writes the bytes to a sibling file with a fixed suffix and renames it onto the target only if
 * open, write, flush and close all succeed; otherwise it removes the sibling and returns false.
 */
#include "sevenplus/OutputFile.h"

#include <QFile>
#include <filesystem>
#include <system_error>

namespace krx {

bool writeOutputFile(const QString &path, const QByteArray &bytes) {
    const QString unfinished = path + QStringLiteral(".krx-unfinished");
    QFile file(unfinished);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   file.write(bytes) == bytes.size() && file.flush();
    file.close();
    // Checked after close, so an error raised while closing also counts as a failure.
    written = written && file.error() == QFileDevice::NoError;
    std::error_code error;
    if (written)
        std::filesystem::rename(std::filesystem::path(unfinished.toStdU16String()),
                                std::filesystem::path(path.toStdU16String()), error);
    if (!written || error) {
        QFile::remove(unfinished);
        return false;
    }
    return true;
}

} // namespace krx
