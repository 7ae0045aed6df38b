#pragma once

#include <QByteArray>
#include <QString>

namespace krx {

class ProgramDirectory;

// One section of password.ini: the login data of a connect script, or of the sysop login.
struct LoginEntry {
    QByteArray password;                 // empty: no login
    QByteArray command;                  // what starts the login (the sysop login's command)
    QByteArray passwordPrompt = "ERROR"; // the text a challenge line begins with
    bool md5 = true;                     // "md" is 5: the bracketed challenge is hashed with MD5
};

// The section of password.ini for a script name or path: its file name without folder and
// extension ("autocon\bbs.txt" reads section bbs); a name without a folder is used as it is.
// A missing file, section or key gives the defaults. The file is read at each lookup.
LoginEntry readLoginEntry(const ProgramDirectory &directory, const QString &scriptNameOrPath);

} // namespace krx
