#pragma once

#include "core/setup/SetupValues.h"

#include <QString>

namespace krx {

// The settings of an installation of the older T4 program, taken from its folder: "t4.ini"
// (key=value lines), the TNC commands of "t4.tnc", the list columns of the home BBS and the
// ".ac" connect files. Names are found whatever their letter case.
class T4Folder {
public:
    enum class Outcome { Read, NoIniFile, NoTncFile };

    // The folder as the user typed it: one trailing separator is dropped, a leading "~" is the
    // home folder, and every part is matched without regard to case.
    static QString locate(const QString &typed);

    explicit T4Folder(const QString &typed) : folder_(locate(typed)) {}
    const QString &path() const { return folder_; }

    // Fills `values` from the folder; nothing changes unless both files are there.
    Outcome read(SetupValues &values) const;

    // The file of the folder with this name, in whatever case it is there.
    QString file(const QString &name) const;
    QStringList connectFiles() const;

private:
    QString folder_;
};

} // namespace krx
