#include "messages/PageFiles.h"

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krx {

namespace {

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A FIFO is opened without waiting for a writer and then refused, as is anything else that is
// not a plain file: the check is made on what was opened, so nothing can be swapped in between.
std::optional<QByteArray> readRegularFile(const QString &path) {
    const Descriptor file(::open(QFile::encodeName(path).constData(),
                                 O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > pageFileLimit)
        return std::nullopt;
    QByteArray content(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < content.size()) {
        const ssize_t got =
            ::read(file.get(), content.data() + filled, size_t(content.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // shorter than it said: what is there
        filled += got;
    }
    content.truncate(filled);
    return content;
}

} // namespace

std::optional<QString> pageFilePath(const QString &folder, const QUrl &name) {
    if (!name.isRelative() && (!name.isLocalFile() || !name.host().isEmpty()))
        return std::nullopt; // no network, and no other machine's files
    const QUrl resolved = QUrl::fromLocalFile(folder + QLatin1Char('/')).resolved(name);
    if (!resolved.isLocalFile())
        return std::nullopt;
    // Both with every link followed: a link inside the folder that leads out is outside.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(resolved.toLocalFile()).canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalPath.isEmpty() ||
        !canonicalPath.startsWith(canonicalFolder + QLatin1Char('/')))
        return std::nullopt;
    return canonicalPath;
}

std::optional<QByteArray> readPageFile(const QString &folder, const QUrl &name) {
    const std::optional<QString> path = pageFilePath(folder, name);
    return path ? readRegularFile(*path) : std::nullopt;
}

} // namespace krx
