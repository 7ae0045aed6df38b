#include "tncsim/HostFrameReader.h"

namespace krx::tncsim {

namespace {

// In terminal and converse mode CAN erases the line typed so far.
constexpr char cancelByte = 24;

} // namespace

void HostFrameReader::append(const QByteArray &bytes) {
    buffer_.append(bytes);
}

std::optional<HostFrameReader::Request> HostFrameReader::next(bool hostMode) {
    return hostMode ? nextFrame() : nextLine();
}

std::optional<HostFrameReader::Request> HostFrameReader::nextLine() {
    eraseCancelledLine();
    const qsizetype end = buffer_.indexOf('\r');
    if (end < 0) {
        if (buffer_.size() <= maxTerminalLine)
            return std::nullopt;
        Request garbage{
            Request::Type::Malformed, 0, buffer_,
            QStringLiteral("%1 bytes in terminal mode without a CR").arg(buffer_.size())};
        buffer_.clear();
        return garbage;
    }
    Request line{Request::Type::TerminalLine, 0, buffer_.left(end), {}};
    buffer_.remove(0, end + 1);
    return line;
}

void HostFrameReader::eraseCancelledLine() {
    const qsizetype end = buffer_.indexOf('\r');
    const qsizetype cancel = buffer_.lastIndexOf(cancelByte, end < 0 ? -1 : end);
    if (cancel >= 0)
        buffer_.remove(0, cancel + 1);
}

std::optional<HostFrameReader::Request> HostFrameReader::nextFrame() {
    if (buffer_.size() < 2)
        return std::nullopt;
    if (buffer_.size() < 3)
        return std::nullopt;
    // A real TNC takes the length byte whatever the code byte says, so a bad frame is read
    // to its length too (the enter-host-mode bytes sent in host mode start a frame of 107).
    const int channel = quint8(buffer_[0]);
    const int code = quint8(buffer_[1]);
    const int count = quint8(buffer_[2]) + 1;
    if (buffer_.size() < 3 + count)
        return std::nullopt;
    Request frame{code == 1 ? Request::Type::Command : Request::Type::Information,
                  channel,
                  buffer_.mid(3, count),
                  {}};
    if (code > 1) {
        frame.type = Request::Type::Malformed;
        frame.problem =
            QStringLiteral("code byte %1 on channel %2 is neither 0 nor 1").arg(code).arg(channel);
    }
    buffer_.remove(0, 3 + count);
    return frame;
}

} // namespace krx::tncsim
