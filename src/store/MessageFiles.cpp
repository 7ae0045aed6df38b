/*
 * Finds, copies and deletes the up to three files of a numbered message in one folder. find lists
 * the folder on first use into an index keyed by lower-case name. copyMessage and removeMessage
 * update that index for their own changes; files added or deleted otherwise after the listing are
 * not seen.
 */
#include "store/MessageFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace krx {

namespace {

QStringList namesOf(qint32 number) {
    const QString bare = QString::number(number);
    // The order matters: textPath takes the first name, and copyMessage pairs source and target
    // names by position.
    return {bare + QStringLiteral(".txt"), bare + QStringLiteral(".html"), bare};
}

} // namespace

QString MessageFolder::textPath(qint32 number) const {
    const QString name = namesOf(number).constFirst();
    // An existing file of another case, such as "12.TXT", is reused; otherwise the path ends in
    // "12.txt".
    return path_ + QLatin1Char('/') + find(name).value_or(name);
}

std::optional<QString> MessageFolder::find(const QString &name) const {
    if (!index_) {
        index_.emplace();
        const QStringList entries = QDir(path_).entryList(QDir::Files | QDir::Hidden);
        // Of two names that differ only in case, the one listed last is kept.
        for (const QString &entry : entries)
            index_->insert(entry.toLower(), entry);
    }
    const auto found = index_->constFind(name.toLower());
    if (found == index_->constEnd())
        return std::nullopt;
    return *found;
}

void MessageFolder::forget(const QString &name) const {
    if (index_)
        index_->remove(name.toLower());
}

QStringList MessageFolder::existing(qint32 number) const {
    QStringList paths;
    for (const QString &name : namesOf(number))
        if (const std::optional<QString> found = find(name))
            paths << path_ + QLatin1Char('/') + *found;
    return paths;
}

FileStatus MessageFolder::copyMessage(qint32 number, MessageFolder &target,
                                      qint32 targetNumber) const {
    // If the target folder cannot be made, nothing is copied.
    if (!QDir().mkpath(target.path()))
        return faultyFile(target.path(), storetexts::folderNotCreated);
    const QStringList names = namesOf(number);
    const QStringList targetNames = namesOf(targetNumber);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const std::optional<QString> found = find(names[i]);
        if (!found)
            continue;
        const QString &name = targetNames[i];
        // The destination reuses a target file of another case, so no second file differing only
        // in case is made.
        const QString destination =
            target.path() + QLatin1Char('/') + target.find(name).value_or(name);
        QFile replaced(destination);
        // QFile::copy does not overwrite, so an existing destination is removed first.
        if (replaced.exists() && !replaced.remove())
            return failedFile(destination, replaced.errorString());
        QFile source(path_ + QLatin1Char('/') + *found);
        if (!source.copy(destination))
            return failedFile(destination, source.errorString());
        // The index is updated only if already built; otherwise the first find lists the folder,
        // copy included.
        if (target.index_)
            target.index_->insert(name.toLower(), QFileInfo(destination).fileName());
    }
    return Done{};
}

FileStatus MessageFolder::removeMessage(qint32 number) const {
    for (const QString &path : existing(number)) {
        QFile file(path);
        // Stops at the first file that cannot be removed; the files before it are already gone.
        if (!file.remove())
            return failedFile(path, file.errorString());
        // Forgotten so that existing and hasMessage no longer list it.
        forget(QFileInfo(path).fileName());
    }
    return Done{};
}

} // namespace krx
