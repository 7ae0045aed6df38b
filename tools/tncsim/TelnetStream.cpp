/*
 * Decodes a telnet byte stream with a small state machine whose state is kept between decode()
 * calls, so an IAC sequence split across reads carries on in the next call. Data bytes go through
 * addData(), which drops the LF of each CR LF pair, also across reads. encode() keeps no state and
 * only doubles 0xFF.
 */
#include "tncsim/TelnetStream.h"

namespace krx::tncsim {

namespace {

constexpr char iac = char(0xFF);
constexpr char subnegotiationEnd = char(0xF0);
constexpr char subnegotiationBegin = char(0xFA);
constexpr char will = char(0xFB);
constexpr char dont = char(0xFE);

bool takesOption(char command) {
    // The bytes WILL through DONT (0xFB to 0xFE) are each followed by one option byte, which the
    // Option state skips.
    return quint8(command) >= quint8(will) && quint8(command) <= quint8(dont);
}

} // namespace

QByteArray TelnetStream::decode(const QByteArray &received) {
    QByteArray out;
    out.reserve(received.size());
    for (const char byte : received) {
        switch (state_) {
        case State::Data:
            if (byte == iac)
                state_ = State::Command;
            else
                addData(byte, out);
            break;
        case State::Command:
            // IAC IAC is an escaped 0xFF data byte, which also goes through the CR check.
            if (byte == iac) {
                addData(byte, out);
                state_ = State::Data;
            } else if (takesOption(byte)) {
                state_ = State::Option;
            } else if (byte == subnegotiationBegin) {
                state_ = State::Subnegotiation;
            } else {
                state_ = State::Data; // a command without an option: NOP, GA and the like
            }
            break;
        case State::Option:
            state_ = State::Data;
            break;
        case State::Subnegotiation:
            // Subnegotiation bytes are thrown away until IAC SE. IAC followed by any other byte
            // returns to the subnegotiation.
            if (byte == iac)
                state_ = State::SubnegotiationCommand;
            break;
        case State::SubnegotiationCommand:
            state_ = byte == subnegotiationEnd ? State::Data : State::Subnegotiation;
            break;
        }
    }
    return out;
}

void TelnetStream::addData(char byte, QByteArray &out) {
    // The port ends its lines in CR LF; on the air a line ends in CR alone.
    const bool lineFeedOfNewline = byte == '\n' && afterCr_;
    // Updated on every data byte, so "\r\n\n" gives "\r\n": only the first LF follows a CR.
    afterCr_ = byte == '\r';
    if (!lineFeedOfNewline)
        out += byte;
}

QByteArray TelnetStream::encode(const QByteArray &data) {
    QByteArray out;
    out.reserve(data.size());
    for (const char byte : data) {
        out += byte;
        if (byte == iac)
            out += iac;
    }
    return out;
}

} // namespace krx::tncsim
