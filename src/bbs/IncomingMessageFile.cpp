#include "bbs/IncomingMessageFile.h"

#include <QSaveFile>

namespace krx {

IncomingMessageFile::IncomingMessageFile() = default;

IncomingMessageFile::~IncomingMessageFile() = default;

bool IncomingMessageFile::open(const QString &path) {
    path_ = path;
    file_ = std::make_unique<QSaveFile>(path);
    // Unbuffered: a write that fails only when a buffer is flushed at the end would go unseen,
    // and the cut file would be put in place.
    return file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool IncomingMessageFile::write(const QByteArray &bytes) {
    return isOpen() && file_->write(bytes) == bytes.size();
}

bool IncomingMessageFile::commit() {
    if (!isOpen())
        return false;
    const bool done = file_->commit();
    if (done)
        file_.reset();
    return done;
}

void IncomingMessageFile::discard() {
    if (file_)
        file_->cancelWriting();
    file_.reset(); // a save file dropped before its commit leaves nothing behind
}

bool IncomingMessageFile::isOpen() const {
    return file_ && file_->isOpen();
}

QString IncomingMessageFile::errorString() const {
    return file_ ? file_->errorString() : QString();
}

} // namespace krx
