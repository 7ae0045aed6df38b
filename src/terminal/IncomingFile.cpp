/*
 * Writes a received file under a random hidden name in the target's folder and gives it its real
 * name only on commit. create retries fresh names until one can be made exclusively, and the
 * constructor hands the descriptor to a QFile. commit either renames the hidden file (Replace) or
 * hard-links it and then unlinks it (Keep). discard, which the destructor also runs, unlinks it
 * instead. Once commit or discard has run, open_ is false and every later call fails or does
 * nothing.
 */
#include "terminal/IncomingFile.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace krx {

namespace {

// Each try draws a new 64-bit random name, so eight collisions in a row end the attempt.
constexpr int nameTries = 8;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A name no remote station can ask for: it starts with a dot.
QString hiddenNameBeside(const QString &path) {
    return QFileInfo(path).absolutePath() +
           QStringLiteral("/.krx-%1.part").arg(QRandomGenerator::global()->generate64(), 0, 36);
}

} // namespace

std::unique_ptr<IncomingFile> IncomingFile::create(const QString &path, Existing existing,
                                                   QString *error) {
    for (int attempt = 0; attempt < nameTries; ++attempt) {
        const QString hidden = hiddenNameBeside(path);
        // O_EXCL makes a name that already exists fail with EEXIST instead of being reused, and
        // O_NOFOLLOW keeps a link planted at the name from being followed.
        const int descriptor = ::open(QFile::encodeName(hidden).constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (descriptor >= 0)
            return std::unique_ptr<IncomingFile>(
                new IncomingFile(path, hidden, existing, descriptor));
        // Only a collision is retried; any other failure, such as no permission, is reported at
        // once.
        if (errno != EEXIST) {
            *error = systemError(errno);
            return nullptr;
        }
    }
    *error = systemError(EEXIST);
    return nullptr;
}

IncomingFile::IncomingFile(QString path, QString hidden, Existing existing, int descriptor)
    : path_(std::move(path)), hidden_(std::move(hidden)), existing_(existing) {
    // Unbuffered makes each write reach the descriptor at once, so write() sees its error;
    // AutoCloseHandle makes closing file_ close the descriptor too.
    file_.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered,
               QFileDevice::AutoCloseHandle);
}

IncomingFile::~IncomingFile() {
    discard();
}

bool IncomingFile::write(const QByteArray &bytes) {
    if (!open_) {
        error_ = systemError(EBADF);
        return false;
    }
    if (file_.write(bytes) == bytes.size())
        return true;
    error_ = file_.errorString();
    return false;
}

bool IncomingFile::commit() {
    if (!open_)
        return false;
    file_.close();
    open_ = false;
    const QByteArray hidden = QFile::encodeName(hidden_);
    const QByteArray target = QFile::encodeName(path_);
    // A link is made only where no name is: an existing file, or a link placed meanwhile, is
    // never replaced or followed.
    const bool done = existing_ == Existing::Replace
                          ? ::rename(hidden.constData(), target.constData()) == 0
                          : ::link(hidden.constData(), target.constData()) == 0;
    // Saved before unlink, which may change errno.
    const int error = errno;
    // With Keep the hidden name is a second link to the same file and must go; with Replace a
    // successful rename has already removed it.
    if (!done || existing_ == Existing::Keep)
        ::unlink(hidden.constData());
    if (done)
        return true;
    error_ = systemError(error);
    return false;
}

void IncomingFile::discard() {
    if (!open_)
        return;
    file_.close();
    open_ = false;
    ::unlink(QFile::encodeName(hidden_).constData());
}

} // namespace krx
