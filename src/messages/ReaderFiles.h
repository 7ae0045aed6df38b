#pragma once

#include <QString>
#include <optional>

namespace krx {

// The files of one message as the reader finds them: n.txt and n.html in the message's
// folder, whatever the letter case of their names.
struct ReaderFiles {
    QString folder;
    QString number; // the local number, as the file name has it
    std::optional<QString> text;
    std::optional<QString> html;

    // The message's path without its extension, as the user sees it in notices.
    QString basePath() const { return folder + QLatin1Char('/') + number; }
};

// `messagePath` is a message file with or without its extension.
ReaderFiles locateReaderFiles(const QString &messagePath);

} // namespace krx
