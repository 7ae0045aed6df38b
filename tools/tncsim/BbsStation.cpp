/*
 * Simulates an FBB-style mailbox station for the TNC simulator. It fills a message store when
 * built, answers each connected user's lines either as commands or as the title and text of a
 * message being sent, and hands file transfers, incoming forwarding and unproto broadcasts to
 * helper objects. received routes each chunk through the connection's Session in a fixed order,
 * and every command's output goes through a PagedConnection, which uses the session's Pager when
 * paging is on. newest_ numbers every message, whether made at construction, by post or for the
 * unproto service's callbacks.
 */
#include "tncsim/BbsStation.h"

#include "sevenplus/FbbBlock.h"
#include "tncsim/Callsign.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <cctype>

namespace krx::tncsim {

namespace {

// How many of the newest messages a bare L lists.
constexpr int listedByL = 20;
constexpr int challengePositions = 5;
constexpr qint32 bigSize = 123456;        // one size over 99999 moves the fields after it
constexpr qsizetype errorWordLength = 39; // FBB quotes at most this much of a refused command
// The longest To field that S, SP and SB accept.
constexpr qsizetype maxCallLength = 6;

// simplified() collapses runs of blanks, so the words are never empty, except that an empty line
// gives one empty word; front() is therefore always valid, and the verb can be empty.
QByteArrayList wordsOf(const QByteArray &line) {
    return line.simplified().split(' ');
}

// A body made from the message's number, so that a test can tell exactly what was read.
QByteArray generatedBody(int index, const BbsStation::Message &m) {
    // For message 42 from QQ3ABC the plain body is "Message 42 from QQ3ABC.\rSecond line of
    // 42.\r\r73 de QQ3ABC\r"; blankFirstIndex puts an extra CR before it, and htmlIndex gives an
    // HTML body instead. Every line ends in CR alone.
    const QByteArray number = QByteArray::number(m.number);
    if (index == BbsStation::htmlIndex)
        return "<html>\r<head><title>Message " + number + "</title></head>\r<body><p>Message " +
               number + " in HTML.</p></body>\r</html>\r";
    const QByteArray body = "Message " + number + " from " + m.from + ".\rSecond line of " +
                            number + ".\r\r73 de " + m.from + "\r";
    return index == BbsStation::blankFirstIndex ? "\r" + body : body;
}

// The first text of a line that is neither blank nor a control character.
qsizetype leadingSpace(const QByteArray &line) {
    qsizetype lead = 0;
    while (lead < line.size() && uchar(line.at(lead)) <= ' ')
        ++lead;
    return lead;
}

} // namespace

// The output to one user with paging on, as LinFBB pages the answer to a command: the page's
// lines but one, then, when more is to come, the question without a line end; the rest waits
// for the user's next line.
class BbsStation::Pager {
public:
    // Off sends everything without stopping; Listing and Other choose which question ends a page.
    enum class Kind { Off, Listing, Other };

    // Fewer than two lines would leave a page with no text before its question, so at least 2 is
    // kept; with 24, 23 lines go out before each question.
    Pager(int pageLines, QByteArray prompt)
        : pageLines_(std::max(pageLines, 2)), prompt_(std::move(prompt)) {}

    // A command came; what it is decides the question, binary answers are never paged.
    void startAnswer(Kind kind) {
        kind_ = kind;
        counted_ = 0;
    }
    bool isWaiting() const { return waiting_; }
    // Whatever follows an unanswered question stays pending until the user replies.
    void send(Connection &connection, const QByteArray &data) {
        pending_ += data;
        flush(connection);
    }
    // The user's line answers the question: "A" drops the rest of the answer but the prompt.
    void answer(Connection &connection, const QByteArray &line) {
        waiting_ = false;
        counted_ = 0;
        // Any other reply simply starts a new page; "A" keeps the prompt, so the user still sees
        // it.
        if (line.trimmed().toUpper() == "A")
            pending_ = prompt_;
        flush(connection);
    }

private:
    // Sends whole CR-ended lines and counts them, while a tail with no CR goes out uncounted. With
    // 3 page lines and five lines pending, two lines and the question go out; a reply brings two
    // more and the question; a second reply brings the last line. No question is sent when the
    // answer ends on a page boundary, because the check runs only while data is pending.
    void flush(Connection &connection) {
        QByteArray out;
        while (!pending_.isEmpty()) {
            if (kind_ != Kind::Off && counted_ == pageLines_ - 1) {
                out += kind_ == Kind::Listing ? listingPagingQuestion : pagingQuestion;
                waiting_ = true;
                break;
            }
            const qsizetype cr = pending_.indexOf('\r');
            const qsizetype length = cr < 0 ? pending_.size() : cr + 1;
            out += pending_.left(length);
            pending_.remove(0, length);
            if (cr >= 0)
                ++counted_;
        }
        if (!out.isEmpty())
            connection.send(out);
    }

    int pageLines_;
    QByteArray prompt_;
    Kind kind_ = Kind::Off;
    int counted_ = 0;
    bool waiting_ = false;
    QByteArray pending_;
};

// A user's connection as the mailbox's commands write to it: through the pager when paging is
// on.
class BbsStation::PagedConnection final : public Connection {
public:
    // A null pager sends straight to the connection.
    PagedConnection(Connection &connection, Pager *pager)
        : connection_(connection), pager_(pager) {}

    QByteArray localCall() const override { return connection_.localCall(); }
    QByteArray remoteCall() const override { return connection_.remoteCall(); }
    bool isOpen() const override { return connection_.isOpen(); }
    void send(const QByteArray &data) override {
        if (pager_)
            pager_->send(connection_, data);
        else
            connection_.send(data);
    }
    void disconnect() override { connection_.disconnect(); }

    // The answer to this command line begins.
    void startAnswer(const QByteArray &line) {
        if (!pager_)
            return;
        const QByteArray verb = wordsOf(line).front().toUpper();
        if (line.startsWith('[') || verb.startsWith("F<"))
            pager_->startAnswer(Pager::Kind::Off);
        else if (verb == "L" || verb == "LR" || verb == "LL")
            pager_->startAnswer(Pager::Kind::Listing);
        else
            pager_->startAnswer(Pager::Kind::Other);
    }

private:
    Connection &connection_;
    Pager *pager_;
};

// Numbering starts just above firstNumber or firstFbbNumber, depending on the form. Every fifth
// message is private: even multiples of five go to QQ1ZZZ with no route, the rest to QQ5XYZ via
// QQ9BBS. The others are bulletins routed WW, addressed in turn to ALL, KRX, DX and SALE. For i =
// 5 the time is "1211/14" plus the last two digits of 1005, giving "1211/1405", and the date is
// "261211".
BbsStation::BbsStation(const QByteArray &call, ListingForm form, int messageCount,
                       qint64 postIntervalMs)
    : Station(call), form_(form) {
    static const QByteArray bulletinTo[] = {"ALL", "KRX", "DX", "SALE"};
    const qint32 first = form == ListingForm::Canonical ? firstNumber : firstFbbNumber;
    newest_ = first - 1;
    for (int i = 0; i < messageCount; ++i) {
        Message m;
        m.number = ++newest_;
        const bool personal = i % 5 == 0;
        if (personal) {
            // To the user without a route, or to someone else with a route run into the To.
            m.to = i % 10 == 0 ? QByteArray("QQ1ZZZ") : QByteArray("QQ5XYZ");
            m.route = i % 10 == 0 ? QByteArray() : QByteArray("QQ9BBS");
        } else {
            m.to = bulletinTo[i % 4];
            m.route = "WW";
        }
        m.type = form == ListingForm::Canonical ? QByteArray(personal ? "PF" : "BF")
                                                : QByteArray(personal ? "PNL" : "B$L");
        // Message 7 gets a size over five digits so listings show its fields pushed right.
        m.size = i == 7 ? bigSize : 1000 + (i * 37) % 30000;
        m.from = i % 3 == 0 ? "QQ4DEF" : "QQ3ABC";
        m.dateTime = "1211/" + QByteArray::number(1000 + i % 60).right(2).prepend("14");
        m.subject = "Message " + QByteArray::number(m.number);
        m.date = "26" + m.dateTime.left(4);
        m.body = generatedBody(i, m);
        messages_.push_back(m);
    }
    // Without a positive interval no bulletins are posted as time passes.
    if (postIntervalMs > 0)
        posting_.emplace(postIntervalMs, postIntervalMs);
    unproto_ = std::make_unique<UnprotoService>(
        call, UnprotoService::Mailbox{[this] { return newest_; },
                                      [this](qint32 number) { return broadcastLine(number); },
                                      [this](const QByteArray &caller, qint64 after, qint64 upTo) {
                                          return unreadPrivate(caller, after, upTo);
                                      },
                                      [this](const QByteArray &frame) { broadcast(frame); }});
}

// The Pager keeps this text when a user answers "A", and postHostileBulletin imitates it inside a
// message body.
QByteArray BbsStation::prompt() const {
    return "(1) " + call() + " BBS (H for help) >\r";
}

// Canonical rows use columns 6, 2 and 5 wide for number, type and size, the FBB form 7, 4 and 6.
// An empty route fills eight blanks and "WW" becomes "@WW" padded to eight. leftJustified and
// rightJustified never cut, so a longer value moves every field after it.
QByteArray BbsStation::listingLine(const Message &m) const {
    const QByteArray route =
        m.route.isEmpty() ? QByteArray(8, ' ') : ("@" + m.route).leftJustified(8, ' ');
    const QByteArray head = form_ == ListingForm::Canonical
                                ? QByteArray::number(m.number).leftJustified(6, ' ') + ' ' +
                                      m.type.leftJustified(2, ' ') + "   " +
                                      // a size wider than five digits pushes the rest right
                                      QByteArray::number(m.size).rightJustified(5, ' ')
                                : QByteArray::number(m.number).leftJustified(7, ' ') +
                                      m.type.leftJustified(4, ' ') +
                                      QByteArray::number(m.size).rightJustified(6, ' ');
    return head + ' ' + m.to.leftJustified(6, ' ') + route + m.from.leftJustified(6, ' ') + ' ' +
           m.dateTime + ' ' + m.subject + '\r';
}

// A linear search; a killed or never-made number gives nullptr.
const BbsStation::Message *BbsStation::message(qint32 number) const {
    const auto found = std::ranges::find(messages_, number, &Message::number);
    return found == messages_.end() ? nullptr : &*found;
}

// The header carries the date, the last four characters of dateTime as the time, a BID of the form
// number_call, and the To with its route after "@".
QByteArray BbsStation::readAnswer(const Message &m) const {
    const QByteArray number = QByteArray::number(m.number);
    const QByteArray to = m.route.isEmpty() ? m.to : m.to + '@' + m.route;
    return "R:" + m.date + '/' + m.dateTime.right(4) + "Z @:" + call() + ".#QQ.FIN #:" + number +
           " [Home] $:" + number + '_' + call() + "\rFrom: " + m.from + "\rTo: " + to +
           "\rSubject: " + m.subject + "\r\r" + m.body;
}

// The route stops at its first character that is not a letter or digit, or at seven columns
// counting the "@", so "QQ9BBS" gives "@QQ9BBS". Sizes over 1000000 are shown as 999999, and the
// subject is cut to 34 bytes.
QByteArray BbsStation::unprotoLine(const Message &m) {
    constexpr qsizetype routeColumns = 7;
    constexpr qsizetype subjectLimit = 34;
    constexpr qint32 largestSize = 999999;
    QByteArray route;
    if (!m.route.isEmpty()) {
        route = "@";
        for (const char c : m.route) {
            if (!std::isalnum(uchar(c)) || route.size() == routeColumns)
                break;
            route += c;
        }
    }
    const qint32 size = m.size > 1000000 ? largestSize : m.size;
    return UnprotoService::numberField(m.number) + ' ' + m.type.left(1) + ' ' +
           QByteArray::number(size).rightJustified(6, ' ') + ' ' + m.to.leftJustified(6, ' ') +
           route.leftJustified(routeColumns, ' ') + ' ' + m.from.leftJustified(6, ' ') + ' ' +
           m.date + ' ' + m.subject.left(subjectLimit) + '\r';
}

// FBB shows bulletins and end-user private mail; a private message with a route, or one to
// KILL or WP, goes as a number without a message.
QByteArray BbsStation::broadcastLine(qint32 number) const {
    const Message *m = message(number);
    const bool shown =
        m && m->to != "KILL" && m->to != "WP" && (m->type.startsWith('B') || m->route.isEmpty());
    // A number whose message is gone also gets the bare " #" line.
    return shown ? unprotoLine(*m) : UnprotoService::numberField(number) + " #\r";
}

// Messages are appended with rising numbers, so the first match in (after, upTo] is the lowest
// unread private message for the caller; the call comparison is left to Callsign::same.
std::optional<qint32> BbsStation::unreadPrivate(const QByteArray &caller, qint64 after,
                                                qint64 upTo) const {
    for (const Message &m : messages_)
        if (m.number > after && m.number <= upTo && m.type.startsWith('P') &&
            Callsign::same(m.to, caller))
            return m.number;
    return std::nullopt;
}

// The number always comes from newest_, so a number passed in is ignored. A missing type, time or
// date is filled in from the network's clock when the station is attached and from the UTC clock
// otherwise.
qint32 BbsStation::post(Message message) {
    message.number = ++newest_;
    if (message.type.isEmpty())
        message.type = form_ == ListingForm::Canonical ? "BF" : "B$L";
    const QDateTime now = isAttached() ? network().now() : QDateTime::currentDateTimeUtc();
    if (message.dateTime.isEmpty())
        message.dateTime = now.toString(QStringLiteral("MMdd/hhmm")).toLatin1();
    if (message.date.isEmpty())
        message.date = now.toString(QStringLiteral("yyMMdd")).toLatin1();
    messages_.push_back(message);
    return message.number;
}

bool BbsStation::kill(qint32 number) {
    // newest_ is not lowered, so a killed number is never handed out again.
    return std::erase_if(messages_, [number](const Message &m) { return m.number == number; }) > 0;
}

void BbsStation::heardUnproto(const QByteArray &fromCall, const QByteArray &toCall,
                              const QByteArray &data) {
    unproto_->heard(fromCall, toCall, data);
}

void BbsStation::broadcast(const QByteArray &frame) {
    // A detached station drops the frame.
    if (isAttached())
        network().sendUnproto(*this, broadcastCall, frame);
}

void BbsStation::timePassed(qint64 milliseconds) {
    if (posting_)
        for (int posts = posting_->elapse(milliseconds); posts > 0; --posts)
            postBulletin();
    unproto_->timePassed(milliseconds);
}

// A bulletin of the kind a mailbox gathers all day.
void BbsStation::postBulletin() {
    static const QByteArray topics[] = {"Net tonight at 20 local", "New node QQ3NOD-6 on air",
                                        "Keps for this week", "Wanted: 2 m antenna"};
    // Everything is derived from the number it will get: for 12, the To is ALL, the From is
    // QQ4DEF, the size is 800 + 636 = 1436 and the topic the first one. post fills in the type and
    // dates.
    const qint32 next = newest_ + 1;
    Message m;
    m.to = next % 2 == 0 ? "ALL" : "KRX";
    m.route = "WW";
    m.from = next % 3 == 0 ? "QQ4DEF" : "QQ3ABC";
    m.size = 800 + (next * 53) % 4000;
    m.subject = topics[next % 4];
    post(m);
}

qint32 BbsStation::postHostileBulletin(HostileBody body) {
    Message m;
    m.to = "ALL";
    m.route = "WW";
    m.from = "QQ6BAD";
    // Both bodies hold lines that look like mailbox output, the prompt itself or a call followed
    // by ">", and the size is set to the body's real length.
    if (body == HostileBody::PromptLines) {
        m.subject = "Looks like the prompt";
        m.body = "The next line is what the mailbox sends when it waits.\r" + prompt() +
                 "And this one the same with three users on line:\r(3) " + call() +
                 " BBS (H for help) >\r\rThe last line is the prompt again.\r" + prompt();
    } else {
        m.subject = "Quoted lines";
        m.body = "QQ3ABC wrote:\r> Is the node up again?\r>\r> " + call() +
                 "> was quiet all day\rYes, since this morning.\r> 73\r";
    }
    m.size = int(m.body.size());
    return post(m);
}

void BbsStation::connected(Connection &connection) {
    // Any earlier session for the same connection is replaced; a pager exists only when pageLines_
    // is positive. The greeting goes straight to the connection, not through the pager.
    sessions_[&connection] = Session{};
    if (pageLines_ > 0)
        sessions_[&connection].pager = std::make_shared<Pager>(pageLines_, prompt());
    connection.send("[FBB-7.0.11-AB1FHMRX$]\r" + call() + " BBS, QTH JO00AA.\rHello " +
                    connection.remoteCall() + ", you are now on channel 1.\r" + prompt());
}

void BbsStation::disconnected(Connection &connection) {
    sessions_.erase(&connection);
    // Both the session and any file transfer of this connection are dropped.
    files_.disconnected(connection);
}

void BbsStation::received(Connection &connection, const QByteArray &data) {
    // operator[] creates an empty session for a connection that has none.
    if (sessions_[&connection].forward) {
        forward(connection, sessions_[&connection], data);
        return;
    }
    if (files_.isTransferring(connection)) {
        files_.received(connection, data);
        return;
    }
    // Only complete lines come back; the rest stays buffered in the session.
    for (const QByteArray &line : sessions_[&connection].lines.add(data)) {
        // Looked up again for every line because a command such as BYE disconnects, and the
        // disconnect erases the session in the middle of the loop.
        const auto found = sessions_.find(&connection);
        if (found == sessions_.end())
            return; // the user left
        Session &session = found->second;
        // A file command on an earlier line of the same chunk may have started a transfer, so
        // later lines go to it.
        if (files_.isTransferring(connection)) {
            files_.received(connection, line);
            continue;
        }
        if (session.forward) {
            forward(connection, session, line);
            continue;
        }
        if (session.pager && session.pager->isWaiting()) {
            session.pager->answer(connection, line);
            continue;
        }
        // A file moves on the connection itself, never through the pager.
        if (session.entry == Entry::Command && session.expectedAnswer.isEmpty() &&
            files_.command(connection, wordsOf(line.trimmed()))) {
            heard_ << line.trimmed();
            continue;
        }
        PagedConnection out(connection, session.pager.get());
        if (session.entry == Entry::Command) {
            out.startAnswer(line.trimmed());
            command(out, session, line.trimmed());
        } else {
            compose(out, session, line);
        }
    }
    // Bytes after the last complete line belong to a transfer or forward session started within
    // this chunk, so they are handed on instead of waiting as a partial line.
    const auto found = sessions_.find(&connection);
    if (found != sessions_.end() && files_.isTransferring(connection))
        files_.received(connection, found->second.lines.takeRest());
    else if (found != sessions_.end() && found->second.forward)
        forward(connection, found->second, found->second.lines.takeRest());
}

void BbsStation::forward(Connection &connection, Session &session, const QByteArray &data) {
    // The rest taken after the line loop may be empty.
    if (data.isEmpty())
        return;
    const ForwardReceiver::Reply reply = session.forward->received(data);
    // Received messages are kept so that knowsBid refuses the same BID next time.
    for (ForwardReceiver::Message &message : session.forward->takeMessages())
        forwarded_.push_back(std::move(message));
    if (!reply.text.isEmpty())
        connection.send(reply.text);
    if (reply.hangUp)
        connection.disconnect();
}

char BbsStation::proposalAnswer(const QByteArray &bid) const {
    // Answers set for a BID, looked up in upper case, win over the default: "-" for a known BID,
    // "+" for a new one.
    const auto chosen = proposalAnswers_.find(bid.toUpper());
    if (chosen != proposalAnswers_.end())
        return chosen->second;
    return knowsBid(bid) ? '-' : '+';
}

// FBB's text "*** Error : [$0] is not a valid command." with $0 the command's first word.
QByteArray BbsStation::commandError(const QByteArray &word) {
    // The word is cut to errorWordLength bytes.
    return "*** Error : [" + word.left(errorWordLength) + "] is not a valid command.\r";
}

void BbsStation::refuseCommand(Connection &connection, const QByteArray &word) {
    connection.send(commandError(word) + prompt());
}

// A stored message's BID is its number, "_" and the station's call; the comparison is exact,
// unlike the upper-case lookup in proposalAnswer.
bool BbsStation::knowsBid(const QByteArray &bid) const {
    for (const Message &m : messages_)
        if (QByteArray::number(m.number) + '_' + call() == bid)
            return true;
    return std::ranges::any_of(forwarded_, [&bid](const ForwardReceiver::Message &m) {
        return ForwardReceiver::bidOf(m.proposal) == bid;
    });
}

// "[KRX-1.0-ABFHM]": the flags come after the last "-".
void BbsStation::identifier(Connection &connection, Session &session, const QByteArray &line) {
    if (forwardingRefused_) {
        refuseCommand(connection, line.split(' ').front());
        return;
    }
    // For "[KRX-1.0-ABFHM]" the flags are "ABFHM]". With an F the line starts a forward session
    // and nothing is answered here; otherwise the user is marked identified, which allows F<
    // fetches.
    const QByteArray flags = line.mid(line.lastIndexOf('-') + 1);
    if (flags.contains('F')) {
        session.forward = std::make_shared<ForwardReceiver>(
            [this](const QByteArray &bid) { return proposalAnswer(bid); });
        return;
    }
    session.identified = true;
    connection.send(">\r");
}

QByteArray BbsStation::compressedText(const Message &message) const {
    return readAnswer(message).replace('\r', "\r\n");
}

void BbsStation::sendBlock(Connection &connection, const QByteArray &number) {
    // Accepts "#42", " 42" or "42".
    const QByteArray digits = QByteArray(number).replace('#', "").trimmed();
    const Message *m = message(digits.toInt());
    if (!m) {
        const QByteArray text = "Msg #" + digits + " does not exist !\r";
        // An unknown number gets a 0x18 byte and one byte holding the text's length before the
        // text.
        connection.send(QByteArray(1, 0x18) + char(text.size()) + text + prompt());
        return;
    }
    const QByteArray block = fbb::pack(compressedText(*m), m->subject, lzhuf::Variant::v0);
    // The fault set for the next block is used once; exchange resets it to none.
    connection.send(withFault(block, std::exchange(nextFault_, BlockFault::none)) + prompt());
}

void BbsStation::command(Connection &connection, Session &session, const QByteArray &line) {
    heard_ << line;
    // After SYS the next line is always taken as the answer, right or wrong, and the expectation
    // is cleared either way, so each challenge allows one try.
    if (!session.expectedAnswer.isEmpty()) {
        if (acceptsAnswer(session, line)) {
            session.sysop = true;
            connection.send("Ok\r");
        }
        session.expectedAnswer.clear();
        connection.send(prompt());
        return;
    }
    if (line.startsWith('[') && line.endsWith(']')) {
        identifier(connection, session, line);
        return;
    }
    const QByteArrayList words = wordsOf(line);
    const QByteArray verb = words.front().toUpper();
    // Without identification, or with fetches refused, "F<" falls through to the forwarding
    // refusal below, since its second character is "<".
    if (line.startsWith("F<") && session.identified && !compressedFetchRefused_) {
        sendBlock(connection, line.mid(2));
        return;
    }
    // The forwarding commands, from a user not forwarding.
    if (verb.startsWith('F') && verb.size() >= 2 &&
        QByteArrayView("<>ABFQS").contains(verb.at(1))) {
        refuseCommand(connection, verb);
        return;
    }
    if (verb == "B" || verb == "D" || verb == "BYE") {
        connection.send("73 de " + call() + "\r");
        connection.disconnect();
        return;
    }
    std::vector<const Message *> chosen;
    // "LR 40-" lists every message numbered 40 or more, oldest first.
    if (verb == "LR" && words.size() == 2 && words[1].endsWith('-')) {
        const qint32 from = words[1].chopped(1).toInt();
        for (const Message &m : messages_)
            if (m.number >= from)
                chosen.push_back(&m);
        list(connection, chosen);
        return;
    }
    if (verb == "L" || verb == "LL") {
        // L lists the 20 newest, newest first; LL n lists the n newest, and a missing or
        // non-numeric n gives 0, which lists none.
        const int count = verb == "L" ? listedByL : words.value(1).toInt();
        for (auto m = messages_.rbegin(); m != messages_.rend() && int(chosen.size()) < count; ++m)
            chosen.push_back(&*m);
        list(connection, chosen);
        return;
    }
    // R takes exactly one argument; other forms fall to the unknown command text.
    if (verb == "R" && words.size() == 2) {
        read(connection, words[1]);
        return;
    }
    if (verb == "S" || verb == "SP" || verb == "SB") {
        startSend(connection, session, words);
        return;
    }
    if (verb == "SYS") {
        challenge(connection, session);
        return;
    }
    // An empty line only brings the prompt.
    if (!verb.isEmpty())
        connection.send("*** Unknown command " + verb + "\r");
    connection.send(prompt());
}

void BbsStation::list(Connection &connection, const std::vector<const Message *> &chosen) {
    QByteArray text;
    if (chosen.empty()) {
        // An empty choice gets this text in place of the header.
        text = "There are no such messages (message choice: *).\r";
    } else {
        text = "\rMsg#   TSLD  Size To    @Route  From   Date/Time Subject  [LC-choice: *]\r";
        for (const Message *m : chosen)
            text += listingLine(*m);
    }
    connection.send(text + prompt());
}

void BbsStation::read(Connection &connection, const QByteArray &number) {
    bool isNumber = false;
    const Message *m = message(number.toInt(&isNumber));
    // A non-numeric argument and a missing message get the same error.
    if (!isNumber || !m) {
        connection.send("*** Error : Message #" + number + " does not exist.\r" + prompt());
        return;
    }
    connection.send(readAnswer(*m) + prompt());
}

// "SP QQ3ABC@QQ2BBS", "S ALL @ WW": the words after the command make the address.
void BbsStation::startSend(Connection &connection, Session &session, const QByteArrayList &words) {
    // join() puts no separator between words, so "S ALL @ WW" gives "ALL@WW", with To "ALL" and
    // route "WW", both upper-cased.
    const QByteArray address = words.mid(1).join();
    const qsizetype at = address.indexOf('@');
    const QByteArray to = (at < 0 ? address : address.left(at)).toUpper();
    const QByteArray via = at < 0 ? QByteArray() : address.mid(at + 1).toUpper();
    if (to.isEmpty()) {
        connection.send("*** Error : The 'To' field is missing.\r" + prompt());
        return;
    }
    if (to.size() > maxCallLength) {
        // The error quotes the first word after the command, not the To alone.
        connection.send("*** Error : The field " + words.value(1) + " is too long.\r" + prompt());
        return;
    }
    if (via.contains('@') || via.endsWith('.')) {
        connection.send("*** Error : The address for " + via + " is incorrect.\r" + prompt());
        return;
    }
    // The command word, To and route are kept; title and text are filled by compose on the next
    // lines.
    session.composing = {words.front().toUpper(), to, via, {}, {}};
    session.entry = Entry::Title;
    const QByteArray routing = via.isEmpty() ? QByteArray() : "Routing (from WP) to " + via + ".\r";
    connection.send(routing + "Enter the title for this message to " + to + " : \r");
}

void BbsStation::compose(Connection &connection, Session &session, const QByteArray &line) {
    SentMessage &message = session.composing;
    if (session.entry == Entry::Title) {
        message.title = line.trimmed();
        // An empty title cancels the message and returns to commands.
        if (message.title.isEmpty()) {
            connection.send("Message for " + message.to +
                            " has been cancelled (message has no title).\r" + prompt());
            message = {};
            session.entry = Entry::Command;
            return;
        }
        session.entry = Entry::Text;
        connection.send(
            "Enter the text for this message, end with Ctrl-Z or /EX on a blank line) : \r");
        return;
    }
    const QByteArray content = line.trimmed();
    // Text lines are kept as received, ends included, until a line that is "/EX" in any case or a
    // lone Ctrl-Z once trimmed.
    if (content.compare("/EX", Qt::CaseInsensitive) != 0 && content != "\x1a") {
        message.body += line;
        return;
    }
    // The LF that ended the last text line comes before "/EX".
    message.body += line.left(leadingSpace(line));
    // exchange stores the finished message and leaves composing empty for the next S.
    sent_.push_back(std::exchange(message, {}));
    session.entry = Entry::Command;
    connection.send("Message stored.\r" + prompt());
}

// "QQ2BBS-0>  12 3 7 28 5 [0852415395]": five distinct positions of printable characters.
void BbsStation::challenge(Connection &connection, Session &session) {
    const QByteArray password = sysopPassword;
    QByteArray line = call() + "-0> ";
    session.expectedAnswer.clear();
    for (int i = 0; i < challengePositions; ++i) {
        // Each position is 1-based within the password. challenges_ moves the start by 7 for every
        // challenge asked, so repeated SYS commands ask for different characters.
        const int position = 1 + (challenges_ * 7 + i * 11) % int(password.size());
        line += ' ' + QByteArray::number(position);
        session.expectedAnswer += password.at(position - 1);
    }
    ++challenges_;
    // The number is the network time in seconds, padded to ten digits; acceptsAnswer hashes it
    // with the password.
    session.challengeNumber =
        QByteArray::number(network().now().toSecsSinceEpoch()).rightJustified(10, '0');
    connection.send(line + " [" + session.challengeNumber + "]\r");
}

// As FBB checks it: the five characters first on the line (filler only after them), MD5 of
// the number and the password, or the password in clear; all without regard to case.
bool BbsStation::acceptsAnswer(const Session &session, const QByteArray &answer) const {
    // The answer is trimmed and lowered. Only its first five characters are compared with the
    // expected ones, so anything after them still passes, and toHex gives lower-case digits to
    // match the lowered MD5.
    const QByteArray given = answer.trimmed().toLower();
    const QByteArray password = QByteArray(sysopPassword).toLower();
    const QByteArray md5 =
        QCryptographicHash::hash(session.challengeNumber + sysopPassword, QCryptographicHash::Md5)
            .toHex();
    return given.left(challengePositions) == session.expectedAnswer.toLower() || given == md5 ||
           given == password;
}

} // namespace krx::tncsim
