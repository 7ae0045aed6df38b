#include "core/setup/SetupTemplates.h"

#include "foundation/CodePage.h"

#include <QFile>

namespace krx {

namespace {

// A template is kept as UTF-8 text with LF line ends in the program's resources.
QByteArray fromResource(const char *name) {
    QFile file(QStringLiteral(":/setup/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the setup template %s is missing from the program", name);
    QByteArray ansi = stringToAnsi(QString::fromUtf8(file.readAll()));
    return ansi.replace("\n", "\r\n");
}

} // namespace

QByteArray settingsTemplate() {
    return fromResource("KrxIniTemplate.ini");
}

QByteArray defaultListsFile() {
    return fromResource("DefaultEpurt.ini");
}

QByteArray defaultRulesFile() {
    return fromResource("DefaultRead.ini");
}

} // namespace krx
