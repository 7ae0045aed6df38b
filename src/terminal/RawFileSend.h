#pragma once

#include "terminal/ChunkedSender.h"
#include "terminal/ProcedureTable.h"

#include <QFile>
#include <functional>
#include <memory>

namespace krx {

class QsoChannel;

// Sending a file's bytes as they are (procedure 27): paced by the room the TNC has, as the
// plain send paces a message, each piece also shown in the RX pane as a notice.
class RawFileSend final : public ProcedureHandler {
public:
    // `changed` hears of every start and end.
    RawFileSend(QsoChannel &channel, std::function<void()> changed);
    ~RawFileSend() override;

    bool isRunning() const { return file_ != nullptr; }
    void start(std::unique_ptr<QFile> file, int size);
    // The file is closed and the procedure ends, whether all was sent or not.
    void stop();

    void handleResponse(const HostResponse &response) override;
    void linkLost() override;

private:
    QsoChannel &channel_;
    std::function<void()> changed_;
    std::unique_ptr<QFile> file_;
    ChunkedSender sender_;
};

} // namespace krx
