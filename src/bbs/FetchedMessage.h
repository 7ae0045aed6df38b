#pragma once

#include <QByteArray>
#include <QString>

namespace krx {

class MessageStore;

// Files a fetched message under the current fetch header. A header the store could not update
// is marked failed, so the queue rebuilt after the round does not ask for it again and again.
void fileFetchedMessage(MessageStore &store, const QString &path, const QByteArray &title);

} // namespace krx
