/*
 * Turns file names received over the wire into names that can safely be created in a folder. It
 * also recognises the coder's working-file extensions, and `FolderNames` answers case-insensitive
 * lookups. `FolderNames` lists its folder once, on the first `find`, into a map keyed by lowercase
 * name. After that, callers must report each file they create or delete through `added` or
 * `removed`. Before the first `find`, those two calls do nothing, since the listing taken later
 * will already include the changes.
 */
#include "sevenplus/SevenPlusFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace krx {

namespace {

constexpr qsizetype maxNameLength = 200;

// Decodes strictly as UTF-8. If any byte sequence is invalid, the bytes are read as Latin-1
// instead, so every byte still maps to one character.
QString fromWire(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

bool isDeviceName(const QString &name) {
    static const QRegularExpression device(
        QStringLiteral("^(con|prn|aux|nul|clock\\$|conin\\$|conout\\$|com[0-9]|lpt[0-9])$"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the part before the first dot is matched, trimmed, so "Con.txt" and "con .x" both count
    // as devices.
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed();
    return device.match(base).hasMatch();
}

QString cleaned(const QByteArray &bytes) {
    QString name;
    for (const QChar c : fromWire(bytes)) {
        const bool forbidden = c.unicode() < 0x20 || c.unicode() == 0x7F ||
                               (c.unicode() >= 0x80 && c.unicode() < 0xA0) ||
                               QStringLiteral("/\\:*?\"<>|").contains(c);
        name.append(forbidden ? QLatin1Char('_') : c);
    }
    // Windows drops trailing dots and blanks; leading ones hide the file or climb folders.
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    name.truncate(maxNameLength);
    if (isDeviceName(name))
        name.prepend(QLatin1Char('_'));
    return name;
}

} // namespace

bool isWorkingFileName(const QString &name) {
    static const QRegularExpression working(
        QStringLiteral("\\.(7pl|7mf|7ix|upl|err|cor|p[0-9a-f]{2}|e[0-9a-f]{2}|c[0-9a-f]{2})$"),
        QRegularExpression::CaseInsensitiveOption);
    return working.match(name).hasMatch();
}

QString safeOutputName(const QByteArray &longName, const QByteArray &name83) {
    QString name = cleaned(longName);
    if (name.isEmpty())
        name = cleaned(name83.toLower());
    if (name.isEmpty())
        name = QStringLiteral("7plus.bin");
    // A decoded file never lands on a part or the state of a series still being collected.
    if (isWorkingFileName(name))
        name.append(QLatin1Char('_'));
    return name;
}

QString existingFileName(const QString &folder, const QString &name) {
    // A path with a separator is never looked up, so the result always names a file directly in
    // `folder`.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    if (QFileInfo(QDir(folder), name).isFile())
        return name;
    // A one-off listing, used only when the exact spelling is not there.
    return FolderNames(folder).find(name);
}

FolderNames::FolderNames(QString folder) : folder_(std::move(folder)) {}

void FolderNames::list() {
    byLowerName_.emplace();
    // Hidden files are listed too; subdirectories are not.
    const QStringList files = QDir(folder_).entryList(QDir::Files | QDir::Hidden);
    for (const QString &file : files)
        (*byLowerName_)[file.toLower()].append(file);
}

QString FolderNames::find(const QString &name) {
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    if (!byLowerName_)
        list();
    const auto found = byLowerName_->constFind(name.toLower());
    if (found == byLowerName_->cend())
        return {};
    // Prefers the exact spelling when several files differ only in case, otherwise the first one
    // listed.
    return found->contains(name) ? name : found->constFirst();
}

void FolderNames::added(const QString &name) {
    if (!byLowerName_)
        return;
    QStringList &names = (*byLowerName_)[name.toLower()];
    // Keeps each spelling once, so recording the same file twice does not duplicate it.
    if (!names.contains(name))
        names.append(name);
}

void FolderNames::removed(const QString &name) {
    if (!byLowerName_)
        return;
    const auto found = byLowerName_->find(name.toLower());
    if (found == byLowerName_->end())
        return;
    found->removeAll(name);
    // An empty entry is dropped so that `find` reports the name as absent.
    if (found->isEmpty())
        byLowerName_->erase(found);
}

} // namespace krx
