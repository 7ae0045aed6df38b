/*
 * Maps names sent by a remote station to files in the "pub" folder and opens them. nameFromWire
 * strips any path and refuses unusable names. openForGet checks the entry both before and after
 * opening it. createForPut refuses any existing entry and leaves the writing to IncomingFile with
 * Keep, so an upload never overwrites. list shows only names that nameFromWire gives back
 * unchanged.
 */
#include "terminal/PublicFolder.h"

#include "foundation/CodePage.h"
#include "foundation/ProgramDirectory.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krx {

namespace {

const QString folderName = QStringLiteral("pub");

// The colon also refuses drive letters such as "C:".
constexpr char forbidden[] = ":*?\"<>|";

bool isDeviceName(const QByteArray &name) {
    static const QByteArrayList devices = {"CON",    "PRN",    "AUX",    "NUL",
                                           "CLOCK$", "CONIN$", "CONOUT$"};
    // Only the part before the first dot counts, upper-cased and with trailing blanks dropped:
    // "com3.txt" and "Nul .log" are device names, but "COM10" is not.
    const qsizetype dot = name.indexOf('.');
    QByteArray base = (dot < 0 ? name : name.left(dot)).toUpper();
    while (base.endsWith(' '))
        base.chop(1);
    if (devices.contains(base))
        return true;
    // A COM or LPT name counts only as exactly three letters and one digit.
    return base.size() == 4 && (base.startsWith("COM") || base.startsWith("LPT")) &&
           base.at(3) >= '0' && base.at(3) <= '9';
}

bool isUsableName(const QByteArray &name) {
    if (name.isEmpty() || name.startsWith('.') || name.size() > PublicFolder::maxNameLength ||
        name.endsWith('.') || name.endsWith(' '))
        return false;
    // Bytes below 32 (NUL included) and DEL are refused, along with the forbidden characters; each
    // byte is compared as unsigned, so bytes above 127 pass.
    const bool badCharacter = std::any_of(name.begin(), name.end(), [](char c) {
        return quint8(c) < ' ' || c == '\x7f' || std::strchr(forbidden, c) != nullptr;
    });
    return !badCharacter && !isDeviceName(name);
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

std::optional<QString> PublicFolder::nameFromWire(const QByteArray &requested) {
    const QByteArray text = requested.trimmed();
    // lastIndexOf gives -1 when there is no separator, so mid(0) keeps the whole text.
    // "C:\tmp/a.txt" gives "a.txt", and "dir/" leaves an empty name, which is refused.
    const qsizetype separator = std::max(text.lastIndexOf('\\'), text.lastIndexOf('/'));
    const QByteArray name = text.mid(separator + 1);
    if (!isUsableName(name))
        return std::nullopt;
    return ansiToString(name);
}

QString PublicFolder::path() const {
    return directory_.resolve(folderName);
}

QString PublicFolder::entryPath(const QString &name) const {
    return directory_.resolve(folderName + QLatin1Char('\\') + name);
}

PublicFolder::Source PublicFolder::openForGet(const QString &name) const {
    Source source;
    const QByteArray path = QFile::encodeName(entryPath(name));
    // lstat may fail, as for a missing name; the open below then reports the reason.
    struct stat status {};
    // A special file is not even opened: opening a device may act on it.
    if (::lstat(path.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
        source.refusal = Refusal::NotAFile;
        return source;
    }
    const int descriptor =
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        source.refusal = error == ENOENT || error == ENOTDIR ? Refusal::Missing
                         : error == ELOOP                    ? Refusal::NotAFile
                                                             : Refusal::Failed;
        source.error = systemError(error);
        return source;
    }
    // Checked again on the open descriptor, since the entry may have been swapped after lstat.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        source.refusal = Refusal::NotAFile;
        return source;
    }
    source.file = std::make_unique<QFile>();
    source.file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    source.size = status.st_size;
    return source;
}

PublicFolder::Target PublicFolder::createForPut(const QString &name) const {
    Target target;
    const QString folder = path();
    if (!QDir().mkpath(folder)) {
        target.refusal = Refusal::Failed;
        target.error = systemError(errno);
        return target;
    }
    const QString file = entryPath(name);
    const QFileInfo existing(file);
    // isSymLink also catches a dangling link, which exists() does not report.
    if (existing.exists() || existing.isSymLink()) {
        target.refusal = Refusal::Exists;
        return target;
    }
    // Keep makes the final link fail if the name is taken before the upload is whole.
    target.file = IncomingFile::create(file, IncomingFile::Existing::Keep, &target.error);
    if (!target.file)
        target.refusal = Refusal::Failed;
    return target;
}

PublicFolder::Listing PublicFolder::list() const {
    Listing listing;
    QDirIterator files(path(), QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    while (files.hasNext()) {
        files.next();
        const QFileInfo info = files.fileInfo();
        const QString name = info.fileName();
        // Only what a get can name is listed.
        if (nameFromWire(stringToAnsi(name)) != name)
            continue;
        // Past maxListedFiles, further names are only counted in leftOut.
        if (listing.files.size() < maxListedFiles)
            listing.files.append({name, info.size()});
        else
            ++listing.leftOut;
    }
    return listing;
}

} // namespace krx
