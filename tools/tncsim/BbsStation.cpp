#include "tncsim/BbsStation.h"

#include "sevenplus/FbbBlock.h"
#include "tncsim/Callsign.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace krx::tncsim {

namespace {

constexpr int listedByL = 20;
constexpr int challengePositions = 5;
constexpr qint32 bigSize = 123456; // one size over 99999 moves the fields after it

QByteArrayList wordsOf(const QByteArray &line) {
    return line.simplified().split(' ');
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "? " + the number in 8 hexadecimal digits + the sum of its four bytes, modulo 256, in 2.
// Nothing for any other text or a wrong sum. Either case of digit is taken, as FBB reads it.
std::optional<quint32> requestedNumber(const QByteArray &text) {
    const QByteArray request = text.trimmed();
    constexpr qsizetype digits = 10;
    if (request.size() != 2 + digits || !request.startsWith("? ") ||
        !std::all_of(request.begin() + 2, request.end(), isHexDigit))
        return std::nullopt;
    const quint32 number = request.mid(2, 8).toUInt(nullptr, 16);
    const uint check = request.mid(10, 2).toUInt(nullptr, 16);
    const uint sum =
        (number & 0xff) + ((number >> 8) & 0xff) + ((number >> 16) & 0xff) + (number >> 24);
    if (sum % 256 != check)
        return std::nullopt;
    return number;
}

// A body made from the message's number, so that a test can tell exactly what was read.
QByteArray generatedBody(int index, const BbsStation::Message &m) {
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

BbsStation::BbsStation(const QByteArray &call, ListingForm form, int messageCount,
                       qint64 postIntervalMs)
    : Station(call), form_(form), box_(Callsign::normalized(call)) {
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
        m.size = i == 7 ? bigSize : 1000 + (i * 37) % 30000;
        m.from = i % 3 == 0 ? "QQ4DEF" : "QQ3ABC";
        m.dateTime = "1211/" + QByteArray::number(1000 + i % 60).right(2).prepend("14");
        m.subject = "Message " + QByteArray::number(m.number);
        m.date = "26" + m.dateTime.left(4);
        m.body = generatedBody(i, m);
        messages_.push_back(m);
    }
    if (postIntervalMs > 0)
        posting_.emplace(postIntervalMs, postIntervalMs);
}

QByteArray BbsStation::prompt() const {
    return "(1) " + call() + " BBS (H for help) >\r";
}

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

const BbsStation::Message *BbsStation::message(qint32 number) const {
    const auto found = std::ranges::find(messages_, number, &Message::number);
    return found == messages_.end() ? nullptr : &*found;
}

QByteArray BbsStation::readAnswer(const Message &m) const {
    const QByteArray number = QByteArray::number(m.number);
    const QByteArray to = m.route.isEmpty() ? m.to : m.to + '@' + m.route;
    return "R:" + m.date + '/' + m.dateTime.right(4) + "Z @:" + call() + ".#QQ.FIN #:" + number +
           " [Home] $:" + number + '_' + call() + "\rFrom: " + m.from + "\rTo: " + to +
           "\rSubject: " + m.subject + "\r\r" + m.body;
}

QByteArray BbsStation::unprotoLine(const Message &m) {
    const QByteArray to = m.route.isEmpty() ? m.to : m.to + '@' + m.route;
    return QByteArray::number(m.number) + ' ' + m.type.left(1) + ' ' + QByteArray::number(m.size) +
           ' ' + to + ' ' + m.from + ' ' + m.date + ' ' + m.subject + '\r';
}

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
    if (dropsLeft_ > 0)
        --dropsLeft_;
    else
        broadcast({unprotoLine(message)});
    return message.number;
}

bool BbsStation::kill(qint32 number) {
    return std::erase_if(messages_, [number](const Message &m) { return m.number == number; }) > 0;
}

void BbsStation::setUnprotoBox(const QByteArray &call) {
    box_ = Callsign::normalized(call);
}

void BbsStation::refuseUnprotoFrom(const QByteArray &call) {
    refused_ << Callsign::normalized(call);
}

QByteArrayList BbsStation::answerRequest(qint64 asked, const QByteArray &caller) const {
    const QByteArray call = Callsign::normalized(caller);
    const QByteArray newest = QByteArray::number(newest_);
    if (refused_.contains(call))
        return {newest + " / " + call + '\r'};
    if (asked == newest_)
        return {newest + " !!\r"};
    // A caller ahead of the mailbox (after a renumbering) is told where the mailbox stands.
    if (asked > newest_)
        return {newest + " ! " + call + '\r'};
    QByteArrayList lines;
    qint64 after = asked;
    if (newest_ - asked > backLimit_) {
        after = newest_ - backLimit_;
        lines << QByteArray::number(after) + " ! " + call + '\r';
    }
    auto message = std::lower_bound(messages_.begin(), messages_.end(), after + 1,
                                    [](const Message &m, qint64 n) { return m.number < n; });
    for (qint64 number = after + 1; number <= newest_; ++number) {
        if (message != messages_.end() && message->number == number)
            lines << unprotoLine(*message++);
        else
            lines << QByteArray::number(number) + " #\r";
    }
    return lines;
}

void BbsStation::heardUnproto(const QByteArray &fromCall, const QByteArray &toCall,
                              const QByteArray &data) {
    if (!Callsign::same(toCall, box_))
        return;
    if (const auto asked = requestedNumber(data))
        broadcast(answerRequest(*asked, fromCall));
}

void BbsStation::broadcast(const QByteArrayList &lines) {
    if (!isAttached())
        return;
    for (const QByteArray &line : lines)
        network().sendUnproto(*this, broadcastCall, line);
}

void BbsStation::timePassed(qint64 milliseconds) {
    if (!posting_)
        return;
    for (int posts = posting_->elapse(milliseconds); posts > 0; --posts)
        postBulletin();
}

// A bulletin of the kind a mailbox gathers all day.
void BbsStation::postBulletin() {
    static const QByteArray topics[] = {"Net tonight at 20 local", "New node QQ3NOD-6 on air",
                                        "Keps for this week", "Wanted: 2 m antenna"};
    const qint32 next = newest_ + 1;
    Message m;
    m.to = next % 2 == 0 ? "ALL" : "KRX";
    m.route = "WW";
    m.from = next % 3 == 0 ? "QQ4DEF" : "QQ3ABC";
    m.size = 800 + (next * 53) % 4000;
    m.subject = topics[next % 4];
    post(m);
}

void BbsStation::connected(Connection &connection) {
    sessions_[&connection] = Session{};
    connection.send("[FBB-7.0.11-AB1FHMRX$]\r" + call() + " BBS, QTH JO00AA.\rHello " +
                    connection.remoteCall() + ", you are now on channel 1.\r" + prompt());
}

void BbsStation::disconnected(Connection &connection) {
    sessions_.erase(&connection);
    files_.disconnected(connection);
}

void BbsStation::received(Connection &connection, const QByteArray &data) {
    if (sessions_[&connection].forward) {
        forward(connection, sessions_[&connection], data);
        return;
    }
    if (files_.isTransferring(connection)) {
        files_.received(connection, data);
        return;
    }
    for (const QByteArray &line : sessions_[&connection].lines.add(data)) {
        const auto found = sessions_.find(&connection);
        if (found == sessions_.end())
            return; // the user left
        if (files_.isTransferring(connection))
            files_.received(connection, line);
        else if (found->second.forward)
            forward(connection, found->second, line);
        else if (found->second.entry == Entry::Command)
            command(connection, found->second, line.trimmed());
        else
            compose(connection, found->second, line);
    }
    const auto found = sessions_.find(&connection);
    if (found != sessions_.end() && files_.isTransferring(connection))
        files_.received(connection, found->second.lines.takeRest());
    else if (found != sessions_.end() && found->second.forward)
        forward(connection, found->second, found->second.lines.takeRest());
}

void BbsStation::forward(Connection &connection, Session &session, const QByteArray &data) {
    if (data.isEmpty())
        return;
    const ForwardReceiver::Reply reply = session.forward->received(data);
    for (ForwardReceiver::Message &message : session.forward->takeMessages())
        forwarded_.push_back(std::move(message));
    if (!reply.text.isEmpty())
        connection.send(reply.text);
    if (reply.hangUp)
        connection.disconnect();
}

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
    const QByteArray flags = line.mid(line.lastIndexOf('-') + 1);
    if (flags.contains('F')) {
        session.forward = std::make_shared<ForwardReceiver>(
            [this](const QByteArray &bid) { return knowsBid(bid); });
        return;
    }
    session.identified = true;
    connection.send(">\r");
}

QByteArray BbsStation::compressedText(const Message &message) const {
    return readAnswer(message).replace('\r', "\r\n");
}

void BbsStation::sendBlock(Connection &connection, const QByteArray &number) {
    const QByteArray digits = QByteArray(number).replace('#', "").trimmed();
    const Message *m = message(digits.toInt());
    if (!m) {
        const QByteArray text = "Msg #" + digits + " does not exist !\r";
        connection.send(QByteArray(1, 0x18) + char(text.size()) + text + prompt());
        return;
    }
    const QByteArray block = fbb::pack(compressedText(*m), m->subject, lzhuf::Variant::v0);
    connection.send(withFault(block, std::exchange(nextFault_, BlockFault::none)) + prompt());
}

void BbsStation::command(Connection &connection, Session &session, const QByteArray &line) {
    heard_ << line;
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
    if (session.identified && line.startsWith("F<")) {
        sendBlock(connection, line.mid(2));
        return;
    }
    const QByteArrayList words = wordsOf(line);
    if (files_.command(connection, words))
        return;
    const QByteArray verb = words.front().toUpper();
    if (verb == "B" || verb == "D" || verb == "BYE") {
        connection.send("73 de " + call() + "\r");
        connection.disconnect();
        return;
    }
    std::vector<const Message *> chosen;
    if (verb == "LR" && words.size() == 2 && words[1].endsWith('-')) {
        const qint32 from = words[1].chopped(1).toInt();
        for (const Message &m : messages_)
            if (m.number >= from)
                chosen.push_back(&m);
        list(connection, chosen);
        return;
    }
    if (verb == "L" || verb == "LL") {
        const int count = verb == "L" ? listedByL : words.value(1).toInt();
        for (auto m = messages_.rbegin(); m != messages_.rend() && int(chosen.size()) < count; ++m)
            chosen.push_back(&*m);
        list(connection, chosen);
        return;
    }
    if (verb == "R" && words.size() == 2) {
        read(connection, words[1]);
        return;
    }
    if ((verb == "S" || verb == "SP" || verb == "SB") && startSend(connection, session, words))
        return;
    if (verb == "SYS") {
        challenge(connection, session);
        return;
    }
    if (!verb.isEmpty())
        connection.send("*** Unknown command " + verb + "\r");
    connection.send(prompt());
}

void BbsStation::list(Connection &connection, const std::vector<const Message *> &chosen) {
    QByteArray text;
    if (chosen.empty()) {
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
    if (!isNumber || !m) {
        connection.send("No message " + number + ".\r" + prompt());
        return;
    }
    connection.send(readAnswer(*m) + prompt());
}

// "SP QQ3ABC@QQ2BBS", "S ALL @ WW": the words after the command make the address.
bool BbsStation::startSend(Connection &connection, Session &session, const QByteArrayList &words) {
    const QByteArray address = words.mid(1).join();
    const qsizetype at = address.indexOf('@');
    const QByteArray to = at < 0 ? address : address.left(at);
    if (to.isEmpty())
        return false;
    session.composing = {words.front().toUpper(),
                         to.toUpper(),
                         at < 0 ? QByteArray() : address.mid(at + 1).toUpper(),
                         {},
                         {}};
    session.entry = Entry::Title;
    connection.send("Enter title of message:\r");
    return true;
}

void BbsStation::compose(Connection &connection, Session &session, const QByteArray &line) {
    SentMessage &message = session.composing;
    if (session.entry == Entry::Title) {
        message.title = line.trimmed();
        session.entry = Entry::Text;
        connection.send("Enter text of message, end with /EX or Ctrl-Z:\r");
        return;
    }
    const QByteArray content = line.trimmed();
    if (content.compare("/EX", Qt::CaseInsensitive) != 0 && content != "\x1a") {
        message.body += line;
        return;
    }
    // The LF that ended the last text line comes before "/EX".
    message.body += line.left(leadingSpace(line));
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
        const int position = 1 + (challenges_ * 7 + i * 11) % int(password.size());
        line += ' ' + QByteArray::number(position);
        session.expectedAnswer += password.at(position - 1);
    }
    ++challenges_;
    session.challengeNumber =
        QByteArray::number(network().now().toSecsSinceEpoch()).rightJustified(10, '0');
    connection.send(line + " [" + session.challengeNumber + "]\r");
}

// As FBB checks it: the five characters first on the line (filler only after them), MD5 of
// the number and the password, or the password in clear; all without regard to case.
bool BbsStation::acceptsAnswer(const Session &session, const QByteArray &answer) const {
    const QByteArray given = answer.trimmed().toLower();
    const QByteArray password = QByteArray(sysopPassword).toLower();
    const QByteArray md5 =
        QCryptographicHash::hash(session.challengeNumber + sysopPassword, QCryptographicHash::Md5)
            .toHex();
    return given.left(challengePositions) == session.expectedAnswer.toLower() || given == md5 ||
           given == password;
}

} // namespace krx::tncsim
