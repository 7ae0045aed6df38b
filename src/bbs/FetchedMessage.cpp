#include "bbs/FetchedMessage.h"

#include "store/MessageStore.h"

namespace krx {

void fileFetchedMessage(MessageStore &store, const QString &path, const QByteArray &title) {
    store.FetchDone(path, title);
    if (store.currentFetch().record.status == status::toFetch)
        store.FetchFailed();
}

} // namespace krx
