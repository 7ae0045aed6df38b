#include "messages/ReaderFiles.h"

#include <QDir>
#include <QFileInfo>

namespace krx {

ReaderFiles locateReaderFiles(const QString &messagePath) {
    const QFileInfo info(messagePath);
    ReaderFiles files;
    files.folder = info.absolutePath();
    files.number = info.completeBaseName();
    // Every kind of entry: a name that exists but cannot be read is reported as such.
    const QStringList entries =
        QDir(files.folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QString path = files.folder + QLatin1Char('/') + entry;
        if (entry.compare(files.number + QLatin1String(".txt"), Qt::CaseInsensitive) == 0)
            files.text = path;
        else if (entry.compare(files.number + QLatin1String(".html"), Qt::CaseInsensitive) == 0)
            files.html = path;
    }
    return files;
}

} // namespace krx
