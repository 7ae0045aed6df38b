#pragma once

#include "foundation/Prompter.h"
#include "foundation/RunContext.h"
#include "terminal/TerminalTexts.h"

#include <QDir>

namespace krx {

// A file that cannot be used is reported with its path and the system's reason: from the wire
// path without waiting for the user, from a menu as a box the user closes.
inline QString fileFailure(Language language, const QString &path, const QString &error) {
    return terminaltexts::fileFailed.in(language).arg(QDir::toNativeSeparators(path), error);
}

inline void notifyFileFailure(const RunContext &run, const QString &path, const QString &error) {
    run.services.prompter.notify(QString(), fileFailure(run.language(), path, error),
                                 MessageIcon::Error);
}

inline void showFileFailure(const RunContext &run, const QString &path, const QString &error) {
    run.services.prompter.message(QString(), fileFailure(run.language(), path, error),
                                  MessageIcon::Error, MessageButtons::Ok);
}

} // namespace krx
