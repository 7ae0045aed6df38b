#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace krx {

// The name a decoded file gets inside the working folder. The long name comes from the wire,
// so whatever it holds the result is one plain file name: no separators of either kind, no
// drive colon, no "." or "..", no control characters, no device name such as CON or LPT1, and
// never the name of a coder's working file of any series (NAME.p01, NAME.7mf, NAME.err and the
// like), which gets a trailing "_". An unusable long name falls back to the 8.3 name, and that
// to "7plus.bin".
QString safeOutputName(const QByteArray &longName, const QByteArray &name83);

// Whether the coder keeps state or parts under this name: .7pl, .7mf, .7ix, .upl, .err, .cor
// and the numbered .pNN, .eNN, .cNN.
bool isWorkingFileName(const QString &name);

// A file of the folder named `name` in any letter case (the exact case first); empty if none.
QString existingFileName(const QString &folder, const QString &name);

// The files of one folder, found by name in any letter case (the exact case first). The folder
// is listed once, at the first look-up, so that many look-ups cost one listing; whoever adds
// or removes files meanwhile tells it.
class FolderNames {
public:
    explicit FolderNames(QString folder);

    const QString &folder() const { return folder_; }
    QString find(const QString &name);
    void added(const QString &name);
    void removed(const QString &name);

private:
    void list();

    QString folder_;
    std::optional<QHash<QString, QStringList>> byLowerName_;
};

} // namespace krx
