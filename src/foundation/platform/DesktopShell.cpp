/*
 * Hands files, folders and links to the desktop's registered programs through QDesktopServices.
 */
#include "foundation/platform/DesktopShell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace krx {

bool DesktopShell::open(const QString &pathOrUrl) {
    // An existing path becomes a file URL; other text is parsed as a typed address.
    const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl)
                                                  : QUrl::fromUserInput(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

bool DesktopShell::explore(const QString &folder) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace krx
