/*
 * Sends a file's bytes as a procedure handler. start gives the chunked sender a reader that takes
 * up to the requested count of bytes from the file and shows them as a notice, then marks the raw
 * file send running. Each response the sender paces sends more pieces, and the send stops when
 * done, when reading fails, or when the link goes.
 */
#include "terminal/RawFileSend.h"

#include "terminal/FileFailure.h"
#include "terminal/QsoChannel.h"
#include "transport/HostResponse.h"

namespace krx {

RawFileSend::RawFileSend(QsoChannel &channel, std::function<void()> changed)
    : channel_(channel), changed_(std::move(changed)), sender_(channel) {}

RawFileSend::~RawFileSend() = default;

void RawFileSend::start(std::unique_ptr<QFile> file, int size) {
    file_ = std::move(file);
    sender_.start(
        [this](int count) {
            const QByteArray bytes = file_->read(count);
            channel_.ShowText(bytes, textcodes::notice);
            return bytes;
        },
        size);
    channel_.procedureState().Procedure = procedures::rawFileSend;
    channel_.procedures().setRunning(ProcedureFamily::RawFileSend, true);
    changed_();
}

void RawFileSend::stop() {
    if (!isRunning())
        return;
    file_.reset();
    sender_.clear();
    channel_.procedureState().Procedure = procedures::none;
    channel_.procedures().setRunning(ProcedureFamily::RawFileSend, false);
    changed_();
}

void RawFileSend::handleResponse(const HostResponse &response) {
    if (!isRunning() || !ChunkedSender::paces(response))
        return;
    const bool done = sender_.sendChunks();
    // The failure is reported before stop() releases the file, because it reads the file's name
    // and error.
    if (sender_.failed())
        notifyFileFailure(channel_.context().run, file_->fileName(), file_->errorString());
    if (done || sender_.failed())
        stop();
}

void RawFileSend::linkLost() {
    stop();
}

} // namespace krx
