#pragma once

#include "tncsim/BlockFault.h"
#include "tncsim/ForwardReceiver.h"
#include "tncsim/LineBuffer.h"
#include "tncsim/MailboxFiles.h"
#include "tncsim/Period.h"
#include "tncsim/Station.h"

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
// "BGET NAME" and "BPUT NAME" move the mailbox's files with autobin (see MailboxFiles).
//
// It also keeps FBB's unproto header service. Every new message's header goes out as a UI
// frame to FBB, one line a frame: "5301 B 1234 ALL@WW QQ3ABC 261211 Subject". A UI frame to
// the mailbox's unproto box (its own call unless set) reading "? " + M in 8 hexadecimal digits
// + the sum of M's four bytes modulo 256 in 2 is a request for everything after M: a header
// line for each number up to the newest, "N #" for a number without a message, "N !!" when M
// is the newest, "N / CALL" to a caller that is refused and "N ! CALL" (the caller's newest is
// now N) when M is ahead of the newest or further behind than the back limit; in that last
// case the lines after N follow, as FBB limits a list to its "maximum backward number". A
// request with a wrong check value goes unanswered.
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
    // FBB's own configuration ships with 500 as the maximum backward number.
    static constexpr int defaultBackLimit = 500;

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
    // The files of BGET and BPUT.
    MailboxFiles &files() { return files_; }
    // Every command line the mailbox has been given, in order.
    const QByteArrayList &heard() const { return heard_; }
    QByteArray prompt() const;
    QByteArray listingLine(const Message &message) const;
    // "5301 B 1234 ALL@WW QQ3ABC 261211 Subject\r"; without a route "... 1234 QQ1ZZZ QQ3ABC ...".
    static QByteArray unprotoLine(const Message &message);

    // Files the message under the number after the newest and broadcasts its header (unless
    // a drop is due); returns the number. An empty type, date or time is filled in.
    qint32 post(Message message);
    // The message goes; its number stays used and is answered with "#". False when the
    // number has no message.
    bool kill(qint32 number);
    qint32 newestNumber() const { return newest_; }

    const QByteArray &unprotoBox() const { return box_; }
    void setUnprotoBox(const QByteArray &call);
    // Requests from the call are answered "N / CALL".
    void refuseUnprotoFrom(const QByteArray &call);
    // The most lines a request is answered with; 0 answers every request from behind with "!".
    void setBackLimit(int lines) { backLimit_ = std::max(lines, 0); }
    // The next `count` posted messages are filed without their header broadcast.
    void dropBroadcasts(int count) { dropsLeft_ = std::max(count, 0); }
    // The lines a request for the numbers after `asked` from `caller` is answered with.
    QByteArrayList answerRequest(qint64 asked, const QByteArray &caller) const;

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
    void broadcast(const QByteArrayList &lines);
    void postBulletin();

    ListingForm form_;
    std::vector<Message> messages_; // by number, oldest first
    qint32 newest_ = 0;
    QByteArray box_;
    QByteArrayList refused_;
    int backLimit_ = defaultBackLimit;
    int dropsLeft_ = 0;
    std::optional<Period> posting_;
    std::map<Connection *, Session> sessions_;
    QByteArrayList heard_;
    std::vector<SentMessage> sent_;
    std::vector<ForwardReceiver::Message> forwarded_;
    BlockFault nextFault_ = BlockFault::none;
    int challenges_ = 0;
    MailboxFiles files_{[this] { return prompt(); }};
};

} // namespace krx::tncsim
