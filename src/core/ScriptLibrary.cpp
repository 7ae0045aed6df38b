/*
 * Lists, reads, writes and removes script files in one folder under the program directory. Every
 * name passes isPlainName before a path is built from it. Writes go through QSaveFile, so the file
 * on disk is replaced only when commit() succeeds.
 */
#include "core/ScriptLibrary.h"

#include "foundation/ProgramDirectory.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace krx {

QStringList ScriptLibrary::names() const {
    // File names only, sorted without regard to case; a missing folder gives an empty list.
    QStringList files = QDir(directory_.resolve(QString::fromLatin1(folder)))
                            .entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    return files;
}

QString ScriptLibrary::pathOf(const QString &name) {
    // A relative path with a backslash, which directory_.resolve turns into a full path.
    return QString::fromLatin1(folder) + QLatin1Char('\\') + name;
}

QString ScriptLibrary::withTextExtension(const QString &name) {
    // For example, "Net.TXT" stays as it is and "net" becomes "net.txt".
    return name.toLower().endsWith(QStringLiteral(".txt")) ? name : name + QStringLiteral(".txt");
}

bool ScriptLibrary::isPlainName(const QString &name) {
    // Refuses blank names and any name with a slash, backslash, colon or "..", so "a..b" is
    // refused as well.
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QStringLiteral("..")) &&
           !name.contains(QLatin1Char(':'));
}

std::optional<QByteArray> ScriptLibrary::read(const QString &name) const {
    if (!isPlainName(name))
        return std::nullopt;
    QFile file(directory_.resolve(pathOf(name)));
    // An unreadable or missing file gives nullopt, the same as a refused name.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QString> ScriptLibrary::write(const QString &name, const QByteArray &content) const {
    if (!isPlainName(name))
        return QStringLiteral("%1: a script name holds no folder").arg(name);
    // The folder is created first, so a first write succeeds without setup.
    QDir().mkpath(directory_.resolve(QString::fromLatin1(folder)));
    QSaveFile file(directory_.resolve(pathOf(name)));
    // A short write counts as a failure and the file is not committed; the error text is returned,
    // and nullopt means success.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

bool ScriptLibrary::remove(const QString &name) const {
    // False for a refused name as well as for a failed removal.
    return isPlainName(name) && QFile::remove(directory_.resolve(pathOf(name)));
}

} // namespace krx
