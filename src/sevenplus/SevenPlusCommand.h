#pragma once

#include "foundation/Language.h"

#include <QString>
#include <QStringList>

namespace krx {

// Exit code for a command line the coder cannot carry out (bad options, decoding not yet
// available); it lies outside the coder's own 0..21.
inline constexpr int sevenPlusUsageError = 64;

struct SevenPlusRun {
    int exitCode = 0;
    QStringList writtenFiles;
    QString error; // empty on success
};

// Runs the coder like its command line ("FILE [-sp N | -sb N | -s N] [-Q] [-Y]") with the
// given working folder. Only encoding is available: a part or report file is refused.
SevenPlusRun runSevenPlus(const QStringList &arguments, const QString &workFolder,
                          Language language = Language::English);

} // namespace krx
