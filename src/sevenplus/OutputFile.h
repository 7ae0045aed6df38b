#pragma once

#include <QByteArray>
#include <QString>

namespace krx {

// Writes the coder's output in one step without waiting for the disk: the bytes go to a file
// beside `path`, which replaces it by one rename once all of them are written, so a crash or
// a full disk never leaves half a file under the name. False (and nothing changed) on failure.
bool writeOutputFile(const QString &path, const QByteArray &bytes);

} // namespace krx
