#pragma once

#include <QByteArray>

namespace krx::tncsim {

// The byte framing of a BBS's telnet port, undone so the text reads as it would on the air:
// option negotiation (IAC sequences) dropped, the doubled 0xFF made single, CR LF made CR.
// A sequence split over reads is carried to the next one.
class TelnetStream {
public:
    // The data in what arrived, after what arrived before.
    QByteArray decode(const QByteArray &received);
    // Data to send: every 0xFF doubled.
    static QByteArray encode(const QByteArray &data);

private:
    enum class State { Data, Command, Option, Subnegotiation, SubnegotiationCommand };

    void addData(char byte, QByteArray &out);

    State state_ = State::Data;
    bool afterCr_ = false;
};

} // namespace krx::tncsim
