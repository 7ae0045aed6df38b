/*
 * Runs readListFile on a tlistaluku thread and hands the result back through a posted CM_LIST_READ
 * that carries a generation number. ListReader ignores messages of older generations. It folds the
 * headers written during the read into the result and then emits listRead.
 */
#include "store/ListReader.h"

#include "foundation/WindowMessageEvent.h"

namespace krx {

tlistaluku::tlistaluku(QString path, int blockSize, QObject *receiver, int generation)
    : path_(std::move(path)), blockSize_(blockSize), receiver_(receiver), generation_(generation) {}

void tlistaluku::run() {
    contents_ = readListFile(path_, blockSize_);
    WindowMessageEvent::post(receiver_, CM_LIST_READ, generation_);
}

ListReader::ListReader(QObject *parent) : QObject(parent) {}

ListReader::~ListReader() {
    // Waits so that the QThread object is not destroyed while run is still going.
    if (thread_)
        thread_->wait();
}

void ListReader::read(const QString &path, int blockSize) {
    if (thread_)
        thread_->wait(); // its message no longer matches the generation and is dropped
    pending_.clear();
    // A message from the earlier thread now carries an old generation and no longer starts finish.
    ++generation_;
    thread_ = std::make_unique<tlistaluku>(path, blockSize, this, generation_);
    thread_->start();
}

bool ListReader::event(QEvent *event) {
    if (event->type() != WindowMessageEvent::eventType())
        return QObject::event(event);
    const auto *message = static_cast<WindowMessageEvent *>(event);
    if (message->message() == CM_LIST_READ && message->wParam() == generation_ && thread_)
        finish();
    // Stale messages are consumed as well.
    return true;
}

void ListReader::finish() {
    // The message is posted at the end of run, so the thread may not have returned yet.
    thread_->wait();
    contents_ = thread_->takeContents();
    thread_.reset();
    // Pending changes apply only to a read without error, and are cleared either way.
    if (!contents_.error)
        pending_.applyTo(contents_.records);
    pending_.clear();
    emit listRead();
}

} // namespace krx
