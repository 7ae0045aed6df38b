#pragma once

#include "tncsim/LineBuffer.h"

#include <QByteArray>
#include <QByteArrayList>
#include <functional>
#include <vector>

namespace krx::tncsim {

// The mailbox's side of FBB's batch forwarding with a station whose identifier has "F": its
// proposal lines up to "F>" are answered "FS" with one character for each, as the mailbox
// chooses by the BID: "+" to take it, "-" for one it has, or any of FBB's other answers ("="
// later, "R" rejected, "E" error in the proposal, "H" taken but held); the messages answered
// "+" or "H" then come as compressed blocks (version 0), each checked and expanded; after the
// last the mailbox has nothing to offer ("FF"). A
// station's "FF" is answered "FQ" and the mailbox hangs up; after the station's "FQ" it waits
// for the station to hang up. A block that fails its check is a protocol error: the mailbox
// says so and hangs up.
class ForwardReceiver {
public:
    struct Message {
        QByteArray proposal; // the "FA" line as received
        QByteArray title;
        QByteArray text;
    };
    struct Reply {
        QByteArray text;
        bool hangUp = false;
    };

    // `answer` gives the answer to the proposal of a BID.
    explicit ForwardReceiver(std::function<char(const QByteArray &)> answer);

    // The BID field of a proposal line, upper case.
    static QByteArray bidOf(const QByteArray &proposal);

    Reply received(const QByteArray &data);
    // The messages received whole since the last call.
    std::vector<Message> takeMessages() { return std::exchange(messages_, {}); }

private:
    void line(const QByteArray &line, Reply &reply);
    void answerProposals(Reply &reply);
    void block(Reply &reply);

    std::function<char(const QByteArray &)> answer_;
    LineBuffer lines_;
    QByteArrayList proposals_;
    QByteArrayList accepted_;
    QByteArray block_;
    std::vector<Message> messages_;
};

} // namespace krx::tncsim
