#pragma once

#include "tncsim/BlockFault.h"
#include "tncsim/ForwardReceiver.h"
#include "tncsim/LineBuffer.h"
#include "tncsim/MailboxFiles.h"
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
// "To:" and "Subject:", a blank line, the body and the prompt; for a number without a message
// LinFBB's "*** Error : Message #n does not exist." and the prompt. Every generated message has
// a body made from its number; one begins with a blank line and one is an HTML document.
// "S CALL", "SP CALL" and "SB CALL", each with an optional "@ VIA" (with or without blanks),
// ask for the title, then for the text, which runs up to a line "/EX"; what was sent is kept
// byte for byte, and the mailbox answers and prompts. The send dialogue speaks LinFBB's words:
// "Routing (from WP) to VIA." before the title question when a route is given, and its
// refusals, each followed by the prompt: "*** Error : The 'To' field is missing.", "*** Error :
// The field CALL is too long." (a call of more than six characters), "*** Error : The address
// for VIA is incorrect." (a route holding "@" or ending in "."), and for an empty title
// "Message for CALL has been cancelled (message has no title).".
//
// With paging on (setPaging) the answer to each command is paged as LinFBB pages it: after the
// page's lines but one, when more is to come, the paging question without a line end, the
// listing's in a listing; the next line from the user only answers it, and the rest follows
// ("A" drops it up to the prompt). A hostile bulletin (postHostileBulletin) carries lines that
// look like the prompt.
//
// A line "[...]" is a station's identifier. Without "F" among its flags the mailbox answers
// ">" and "F<" + n (a blank and "#" allowed) then sends message n as a compressed block
// (version 0) of its text as FBB keeps it (the lines of "R n" with CR LF) under its subject,
// or, for a number without a message, FBB's cancel frame, each followed by the prompt. With
// "F" the station forwards to the mailbox (see ForwardReceiver); what it receives is kept.
//
// A user without forwarding rights is refused as FBB refuses him, byte for byte: his
// identifier line gets "*** Error : [" + the line + "] is not a valid command." and the prompt,
// and so does each forwarding command ("F<5213", "FA", "F>") with its first word. A mailbox
// may also refuse "F<" alone to a station it took the identifier from, in the same words.
//
// "BGET NAME" and "BPUT NAME" move the mailbox's files with autobin (see MailboxFiles).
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

    // The bodies of the bulletins anyone could post to trip a reader that takes any line like
    // the prompt as the end of a message: one with the mailbox's prompt line itself (also the
    // prompt with another count of users, and the prompt as its last line), one with quoted
    // lines ("> ...", as a mailbox whose prompt is set to ">" would take).
    enum class HostileBody { PromptLines, QuotedLines };

    // LinFBB pages a new user's output every 20 lines.
    static constexpr int defaultPageLines = 20;
    static constexpr char pagingQuestion[] =
        "ENTER = continue, A = Abort, N = Next, C = remove paging -->";
    static constexpr char listingPagingQuestion[] =
        "ENTER = continue, A = Abort, R/V # = Read message # ->";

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
    // The user has no forwarding rights: identifiers and forwarding commands are refused.
    void refuseForwarding(bool refuse) { forwardingRefused_ = refuse; }
    // "F<" is refused even after an identifier was taken.
    void refuseCompressedFetch(bool refuse) { compressedFetchRefused_ = refuse; }
    // A forwarded proposal of `bid` is answered `answer` ("-", "=", "R", "E" or "H") instead
    // of "+" (or "-" for a BID the mailbox has).
    void answerProposal(const QByteArray &bid, char answer) {
        proposalAnswers_[bid.toUpper()] = answer;
    }
    // FBB's answer to a command it does not take from this user, the prompt not included.
    static QByteArray commandError(const QByteArray &word);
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
    // Every user connecting from now on has paging on, `lines` to a page; 0 turns it off.
    void setPaging(int lines = defaultPageLines) { pageLines_ = std::max(lines, 0); }
    // Posts a bulletin to ALL with a body of that kind; returns its number.
    qint32 postHostileBulletin(HostileBody body);

    void connected(Connection &connection) override;
    void received(Connection &connection, const QByteArray &data) override;
    void disconnected(Connection &connection) override;
    void heardUnproto(const QByteArray &fromCall, const QByteArray &toCall,
                      const QByteArray &data) override;
    void timePassed(qint64 milliseconds) override;

private:
    enum class Entry { Command, Title, Text };
    class Pager;
    class PagedConnection;

    struct Session {
        LineBuffer lines;
        Entry entry = Entry::Command;
        SentMessage composing;
        QByteArray expectedAnswer; // the five characters of an open SYS challenge
        QByteArray challengeNumber;
        bool sysop = false;
        bool identified = false; // a station identifier without "F" came
        std::shared_ptr<ForwardReceiver> forward;
        std::shared_ptr<Pager> pager; // with paging on
    };

    void command(Connection &connection, Session &session, const QByteArray &line);
    void list(Connection &connection, const std::vector<const Message *> &chosen);
    void read(Connection &connection, const QByteArray &number);
    void startSend(Connection &connection, Session &session, const QByteArrayList &words);
    void compose(Connection &connection, Session &session, const QByteArray &line);
    void challenge(Connection &connection, Session &session);
    void identifier(Connection &connection, Session &session, const QByteArray &line);
    void sendBlock(Connection &connection, const QByteArray &number);
    void forward(Connection &connection, Session &session, const QByteArray &data);
    bool knowsBid(const QByteArray &bid) const;
    char proposalAnswer(const QByteArray &bid) const;
    // A forwarding command the mailbox does not take: its error and the prompt.
    void refuseCommand(Connection &connection, const QByteArray &word);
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
    bool forwardingRefused_ = false;
    bool compressedFetchRefused_ = false;
    std::map<QByteArray, char> proposalAnswers_;
    int challenges_ = 0;
    int pageLines_ = 0;
    MailboxFiles files_{[this] { return prompt(); }};
};

} // namespace krx::tncsim
