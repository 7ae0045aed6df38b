#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace krx {

// The files an HTML message may show: its pictures and style sheets. A message comes from
// anyone on the air, so only a regular file inside the message's own folder is ever opened
// (no network, no special file, no symbolic link that leads out), never one larger than
// `pageFileLimit`, and nothing waits while it is read.
inline constexpr qint64 pageFileLimit = 2 * 1024 * 1024;

// The real path `name` (relative to `folder`, or a file URL) stands for when it is inside the
// folder; nothing otherwise.
std::optional<QString> pageFilePath(const QString &folder, const QUrl &name);

// The bytes of the file `name` stands for, or nothing when it may not be shown.
std::optional<QByteArray> readPageFile(const QString &folder, const QUrl &name);

} // namespace krx
