/*
 * Looks up the login data of a connect script in password.ini, reading the file again at each
 * lookup; each key missing falls back to its LoginEntry default.
 */
#include "foundation/PasswordFile.h"

#include "foundation/IniFile.h"
#include "foundation/ProgramDirectory.h"

namespace krx {

namespace {

QByteArray sectionOf(const QString &scriptNameOrPath) {
    // Both separators count, so "autocon\bbs.txt" and "autocon/bbs.txt" read the same section.
    const qsizetype folderEnd = std::max(scriptNameOrPath.lastIndexOf(QLatin1Char('\\')),
                                         scriptNameOrPath.lastIndexOf(QLatin1Char('/')));
    if (folderEnd < 0)
        return scriptNameOrPath.toLatin1();
    const QString fileName = scriptNameOrPath.mid(folderEnd + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.left(dot)).toLatin1();
}

} // namespace

LoginEntry readLoginEntry(const ProgramDirectory &directory, const QString &scriptNameOrPath) {
    const IniFile file(directory.resolve(QStringLiteral("password.ini")));
    const QByteArray section = sectionOf(scriptNameOrPath);
    const LoginEntry defaults;
    LoginEntry entry;
    entry.password = file.readString(section, "password", defaults.password);
    entry.command = file.readString(section, "command", defaults.command);
    entry.passwordPrompt = file.readString(section, "password prompt", defaults.passwordPrompt);
    // A missing or non-numeric value counts as 5, so MD5 is on; "md=4" turns it off.
    entry.md5 = file.readInteger(section, "md", 5) == 5;
    return entry;
}

} // namespace krx
