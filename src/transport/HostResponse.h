#pragma once

#include <QByteArray>

namespace krx {

// What the request that a response answers was. The sender sets it on the link before each
// request goes out, and the link copies it into the response record.
enum class ReplyKind : int {
    DataPoll = 0,         // "G"
    BufferQuery = 1,      // "@B"
    InformationFrame = 3, // an information frame from the outgoing queue
    Command = 5,          // a command frame from the outgoing queue
    StatusPoll = 6,       // "L"
    ConnectionStatus = 7, // a bare "c" asking whether a channel is connected
};

// The poll the link chose to send next.
enum class PollKind : int {
    Status = 3,      // "L"
    Data = 4,        // "G"
    BufferQuery = 5, // "@B"
};

constexpr ReplyKind expectedKindOf(PollKind poll) {
    switch (poll) {
    case PollKind::Status:
        return ReplyKind::StatusPoll;
    case PollKind::Data:
        return ReplyKind::DataPoll;
    case PollKind::BufferQuery:
        break;
    }
    return ReplyKind::BufferQuery;
}

// The codes a text is shown with: the TNC's answer codes 1 to 7, and the program's own 8 and 9.
namespace textcodes {
inline constexpr int linkStatus = 3;
inline constexpr int headerWithContents = 5;
inline constexpr int contents = 6;
inline constexpr int receivedText = 7;
inline constexpr int ownText = 8; // the echo of what the user sent, already in the ANSI code page
inline constexpr int notice = 9;
} // namespace textcodes

// The host_response record: one response of the TNC as the link assembled it.
struct HostResponse {
    static constexpr int incomplete = -3; // length while the response is still arriving
    static constexpr int rejected = -1;   // length after a protocol error
    static constexpr int maxText = 300;   // longest record text, the appended CR included

    int channel = 0; // first byte of the response; 0 after a protocol error
    int code = 0;    // second byte, 0 to 7; 0 after a protocol error
    // Data characters: 0 for code 0, the text length without the appended CR for codes 1 to 5,
    // L + 1 for codes 6 and 7; incomplete or rejected otherwise.
    int length = incomplete;
    ReplyKind kind = ReplyKind::DataPoll;
    // Codes 1 to 5: the text followed by CR (13); codes 6 and 7: the L + 1 data bytes.
    QByteArray text;

    bool isComplete() const { return length >= 0; }
    // The bytes broke the protocol: the caller sends the next frame as after a code 0 answer.
    bool isRejected() const { return length == rejected; }
};

} // namespace krx
