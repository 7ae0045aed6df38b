#pragma once

#include "terminal/IncomingFile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace krx {

class ProgramDirectory;

// The public file area "pub" under the program directory, the only folder a remote station
// reaches. A name from the wire is only the text after its last "\" or "/", and is refused
// when it could name anything but a plain file inside the folder: ".", "..", a name starting
// with a dot (hidden files, among them the files still being received), control characters
// and NUL, the characters a name cannot hold on the systems the files come from (drive
// letters included), a trailing dot or blank, a device name (CON, PRN, AUX, NUL, COM1..9,
// LPT1..9, with any extension), and a name longer than maxNameLength.
class PublicFolder {
public:
    static constexpr int maxNameLength = 64;
    // The largest file a remote station may put (10 MiB).
    static constexpr qint64 maxPutBytes = 10 * 1024 * 1024;
    // The most files "//dir" lists; a last line tells how many more there are.
    static constexpr int maxListedFiles = 100;

    enum class Refusal { None, Missing, Exists, NotAFile, Failed };

    struct Source {
        Refusal refusal = Refusal::None;
        std::unique_ptr<QFile> file;
        qint64 size = 0;
        QString error; // the system's reason when the file failed
    };
    struct Target {
        Refusal refusal = Refusal::None;
        std::unique_ptr<IncomingFile> file;
        QString error;
    };
    struct Entry {
        QString name;
        qint64 size = 0;
    };
    struct Listing {
        QList<Entry> files; // in the order the file system gives them
        int leftOut = 0;
    };

    explicit PublicFolder(const ProgramDirectory &directory) : directory_(directory) {}

    static std::optional<QString> nameFromWire(const QByteArray &requested);

    // The folder's real path (found whatever its letter case).
    QString path() const;
    // A plain file of the folder opened for reading; a folder, a link, a FIFO or any other
    // special file is refused, and a link is never followed.
    Source openForGet(const QString &name) const;
    // A new file of the folder; refused when any entry has the name, whatever its case.
    Target createForPut(const QString &name) const;
    // The plain files a remote station can fetch.
    Listing list() const;

private:
    QString entryPath(const QString &name) const;

    const ProgramDirectory &directory_;
};

} // namespace krx
