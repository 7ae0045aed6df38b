#pragma once

#include <QFile>
#include <QString>
#include <memory>

namespace krx {

// A file being received. Its bytes go to a hidden file beside it, each write checked (a full
// disk is seen at once), and it takes its name only when it is whole: an interrupted transfer
// or a crash never leaves a cut file under the name, nor destroys a file that had it.
class IncomingFile {
public:
    // What happens to a file that has the name when this one is whole.
    enum class Existing { Replace, Keep };

    // Nothing, and the reason in `error`, when the hidden file cannot be made.
    static std::unique_ptr<IncomingFile> create(const QString &path, Existing existing,
                                                QString *error);
    ~IncomingFile();
    IncomingFile(const IncomingFile &) = delete;
    IncomingFile &operator=(const IncomingFile &) = delete;

    const QString &path() const { return path_; }
    // False, with errorString(), when not every byte could be written.
    bool write(const QByteArray &bytes);
    // Gives the file its name; false, with errorString(), when it cannot (with Keep: the name
    // has been taken meanwhile). The hidden file is gone either way.
    bool commit();
    // Drops what was received.
    void discard();
    QString errorString() const { return error_; }

private:
    IncomingFile(QString path, QString hidden, Existing existing, int descriptor);

    QString path_;
    QString hidden_;
    Existing existing_;
    QFile file_;
    QString error_;
    bool open_ = true;
};

} // namespace krx
