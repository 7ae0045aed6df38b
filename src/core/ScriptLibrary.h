#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace krx {

class ProgramDirectory;

// The connect scripts of the folder autocon in the program directory. A script name holds
// no folder: one with a path separator or ".." is refused, so scripts are written only there.
class ScriptLibrary {
public:
    static constexpr char folder[] = "autocon";

    explicit ScriptLibrary(const ProgramDirectory &directory) : directory_(directory) {}

    // The file names in the folder, sorted.
    QStringList names() const;
    // The program-directory path of a script ("autocon\bbs.txt").
    static QString pathOf(const QString &name);
    // The name with ".txt" added unless it already ends in ".txt" in any letter case.
    static QString withTextExtension(const QString &name);
    static bool isPlainName(const QString &name);

    std::optional<QByteArray> read(const QString &name) const;
    // Nothing on success, else the reason (a name that is not plain, a write error).
    std::optional<QString> write(const QString &name, const QByteArray &content) const;
    bool remove(const QString &name) const;

private:
    const ProgramDirectory &directory_;
};

} // namespace krx
