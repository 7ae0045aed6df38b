#pragma once

#include <QString>
#include <memory>

class QByteArray;
class QSaveFile;

namespace krx {

// A message file written as its text arrives: beside it under a temporary name, every write
// seen to reach the disk (no buffer whose failure would show only later), and put in its place
// only when the message is whole. A full disk, a lost link or a refused read never leaves a
// cut file, and never destroys a good copy from an earlier fetch.
class IncomingMessageFile {
public:
    IncomingMessageFile();
    ~IncomingMessageFile();

    // Starts a new file for `path`; false when it cannot be made (see errorString).
    bool open(const QString &path);
    // False when not all of it could be written.
    bool write(const QByteArray &bytes);
    // The message is whole: the file takes its place. False, and nothing replaced, when that
    // fails.
    bool commit();
    // The text goes; whatever the path held before stays.
    void discard();

    bool isOpen() const;
    QString fileName() const { return path_; }
    QString errorString() const;

private:
    std::unique_ptr<QSaveFile> file_;
    QString path_;
};

} // namespace krx
