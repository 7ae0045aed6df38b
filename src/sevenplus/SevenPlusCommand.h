#pragma once

#include "foundation/Language.h"

#include <QString>
#include <QStringList>

namespace krx {

// Exit code for a command line the coder cannot carry out (bad options); it lies outside the
// coder's own 0..21.
inline constexpr int sevenPlusUsageError = 64;

struct SevenPlusRun {
    int exitCode = 0;
    QString producedFile; // the decoded file (the error report on 11 and 16), or the first part
    QStringList writtenFiles;
    QString error; // empty on success
};

// Runs the coder like its command line with the given working folder, which it never makes
// the process's current directory:
//   FILE [-sp N | -sb N | -s N]        encode FILE
//   NAME.p01 | NAME.7pl | NAME         decode a series (or go on correcting it)
//   NAME.cor | NAME.7ix                apply correction files / recreate the error report
//   NAME.err [FOLDER/ | ORIGINAL]     make correction files from an error report
// with -k (-ka) deleting files no longer needed, -f forcing doubtful correction files and
// -sysop decoding with parts missing; -q and -y change nothing here.
SevenPlusRun runSevenPlus(const QStringList &arguments, const QString &workFolder,
                          Language language = Language::English);

} // namespace krx
