#pragma once

#include "tncsim/BlockFault.h"
#include "tncsim/ForwardReceiver.h"
#include "tncsim/LineBuffer.h"
#include "tncsim/Period.h"
#include "tncsim/Station.h"
#include "tncsim/UnprotoService.h"

#include <QByteArrayList>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace krx::tncsim {

// A mailbox in the manner of FBB: a greeting and a prompt "(1) CALL BBS (H for help) >", a
// message base of generated headers listed by "LR n-" (oldest first from n), "L" (the newest
// 20, newest first) and "LL n" (the newest n), "B" or "D" to leave, and "SYS" with the sysop
// challenge: five positions into the sysop password and a bracketed number, answered by the
// five characters (the first five of the answer line), by MD5 over the number and the password,
// or by the password itself. Lines end in CR, as on the air.
//
// "R n" (either case) reads message n: its routing line "R:...", the header lines "From:",
// "To:" and "Subject:", a blank line, the body and the prompt. Every generated message has a
// body made from its number; one begins with a blank line and one is an HTML document.
// "S CALL", "SP CALL" and "SB CALL", each with an optional "@ VIA" (with or without blanks),
// ask for the title, then for the text, which runs up to a line "/EX"; what was sent is kept
// byte for byte, and the mailbox answers and prompts.
//
// A line "[...]" is a station's identifier. Without "F" among its flags the mailbox answers
// ">" and "F<" + n (a blank and "#" allowed) then sends message n as a compressed block
// (version 0) of its text as FBB keeps it (the lines of "R n" with CR LF) under its subject,
// or, for a number without a message, FBB's cancel frame, each followed by the prompt. With
// "F" the station forwards to the mailbox (see ForwardReceiver); what it receives is kept.
//
// It also keeps FBB's unproto header service (see UnprotoService): every new message's header
// goes out as a UI frame to FBB in LinFBB's form, "261501 B   1234 ALL   @WW     QQ3ABC 261211
// Subject", and requests "? MMMMMMMMCC" sent unproto to the mailbox's box (its own call unless
// set) are answered as LinFBB answers them. A private message to the asking call counts as
// unread: the simulator keeps no read state.
class BbsStation final : public Station {
public:
    // The listing line forms: the program's own (number, "BF", size, to, @route, from,
    // MMDD/HHMM, subject) and FBB's (number, TSLD, size, ...).
    enum class ListingForm { Canonical, Fbb };

    struct Message {
        qint32 number = 0;
        QByteArray type; // "BF", or FBB's TSLD such as "B$L"
        qint32 size = 0;
        QByteArray to;
        QByteArray route; // empty: none
        QByteArray from;
        QByteArray dateTime; // MMDD/HHMM
        QByteArray subject;
        QByteArray date; // YYMMDD, for the unproto header line
        QByteArray body; // lines ending in CR
    };

    // A message given with the send command.
    struct SentMessage {
        QByteArray command; // "S", "SP" or "SB", upper case
        QByteArray to;
        QByteArray via; // empty: none
        QByteArray title;
        QByteArray body; // every byte after the title line up to the line "/EX"
    };

    // The generated messages at these positions have the special bodies.
    static constexpr int blankFirstIndex = 11;
    static constexpr int htmlIndex = 13;

    static constexpr int defaultMessageCount = 300;
    static constexpr qint32 firstNumber = 261500;
    static constexpr qint32 firstFbbNumber = 101; // FBB's own form numbers from here
    static constexpr char sysopPassword[] = "jkshdfkjasdfuweiuryiusdfashdf";
    // Where header broadcasts and request answers go.
    static constexpr char broadcastCall[] = "FBB";

    // With a posting interval the mailbox posts a new bulletin every so often, first after
    // one interval; 0 never.
    explicit BbsStation(const QByteArray &call, ListingForm form = ListingForm::Canonical,
                        int messageCount = defaultMessageCount, qint64 postIntervalMs = 0);

    const std::vector<Message> &messages() const { return messages_; }
    const Message *message(qint32 number) const;
    // What "R n" answers, the prompt not included.
    QByteArray readAnswer(const Message &message) const;
    // The text a compressed block of the message carries: the lines of "R n" with CR LF.
    QByteArray compressedText(const Message &message) const;
    // The next block answered to "F<" gets `fault`.
    void corruptNextBlock(BlockFault fault) { nextFault_ = fault; }
    // The messages received by forwarding, in order.
    const std::vector<ForwardReceiver::Message> &forwarded() const { return forwarded_; }
    // The messages given with the send command, in order.
    const std::vector<SentMessage> &sent() const { return sent_; }
    // Every command line the mailbox has been given, in order.
    const QByteArrayList &heard() const { return heard_; }
    QByteArray prompt() const;
    QByteArray listingLine(const Message &message) const;
    // The header line as LinFBB broadcasts it: "%-6ld %c %6ld %-6s%s %-6s %s %s\r", the route
    // as "@" and up to six letters and digits in seven columns, the subject cut to 34.
    static QByteArray unprotoLine(const Message &message);
    // The line broadcast for a number: its header, or "N     #" for a number without a message
    // or one FBB does not show (a private message with a route, to KILL or WP).
    QByteArray broadcastLine(qint32 number) const;

    // Files the message under the number after the newest, whose header the next broadcast
    // round sends (unless a drop is due); returns the number. An empty type, date or time is
    // filled in.
    qint32 post(Message message);
    // The message goes; its number stays used and is answered with "#". False when the
    // number has no message.
    bool kill(qint32 number);
    qint32 newestNumber() const { return newest_; }

    const QByteArray &unprotoBox() const { return unproto_->box(); }
    void setUnprotoBox(const QByteArray &call) { unproto_->setBox(call); }
    // Requests from the call are answered "N     / CALL".
    void refuseUnprotoFrom(const QByteArray &call) { unproto_->refuse(call); }
    // The most messages a request reaches back ("maximum backward number", 500 by default).
    void setBackLimit(int lines) { unproto_->setBackLimit(lines); }
    // A beacon every so often says "N     !!" while the broadcasts are at the newest message.
    void setBeaconInterval(qint64 milliseconds) { unproto_->setBeaconInterval(milliseconds); }
    // The next `count` posted messages are filed without their header broadcast.
    void dropBroadcasts(int count) { unproto_->dropNext(count); }

    void connected(Connection &connection) override;
    void received(Connection &connection, const QByteArray &data) override;
    void disconnected(Connection &connection) override;
    void heardUnproto(const QByteArray &fromCall, const QByteArray &toCall,
                      const QByteArray &data) override;
    void timePassed(qint64 milliseconds) override;

private:
    enum class Entry { Command, Title, Text };

    struct Session {
        LineBuffer lines;
        Entry entry = Entry::Command;
        SentMessage composing;
        QByteArray expectedAnswer; // the five characters of an open SYS challenge
        QByteArray challengeNumber;
        bool sysop = false;
        bool identified = false; // a station identifier without "F" came
        std::shared_ptr<ForwardReceiver> forward;
    };

    void command(Connection &connection, Session &session, const QByteArray &line);
    void list(Connection &connection, const std::vector<const Message *> &chosen);
    void read(Connection &connection, const QByteArray &number);
    bool startSend(Connection &connection, Session &session, const QByteArrayList &words);
    void compose(Connection &connection, Session &session, const QByteArray &line);
    void challenge(Connection &connection, Session &session);
    void identifier(Connection &connection, Session &session, const QByteArray &line);
    void sendBlock(Connection &connection, const QByteArray &number);
    void forward(Connection &connection, Session &session, const QByteArray &data);
    bool knowsBid(const QByteArray &bid) const;
    bool acceptsAnswer(const Session &session, const QByteArray &answer) const;
    void broadcast(const QByteArray &frame);
    std::optional<qint32> unreadPrivate(const QByteArray &call, qint64 after, qint64 upTo) const;
    void postBulletin();

    ListingForm form_;
    std::vector<Message> messages_; // by number, oldest first
    qint32 newest_ = 0;
    std::unique_ptr<UnprotoService> unproto_;
    std::optional<Period> posting_;
    std::map<Connection *, Session> sessions_;
    QByteArrayList heard_;
    std::vector<SentMessage> sent_;
    std::vector<ForwardReceiver::Message> forwarded_;
    BlockFault nextFault_ = BlockFault::none;
    int challenges_ = 0;
};

} // namespace krx::tncsim
