#include "tncsim/BbsStation.h"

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

} // namespace

BbsStation::BbsStation(const QByteArray &call, ListingForm form, int messageCount)
    : Station(call), form_(form) {
    static const QByteArray bulletinTo[] = {"ALL", "KRX", "DX", "SALE"};
    for (int i = 0; i < messageCount; ++i) {
        Message m;
        m.number = form == ListingForm::Canonical ? firstNumber + i : 101 + i;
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
        messages_.push_back(m);
    }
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

void BbsStation::connected(Connection &connection) {
    sessions_[&connection] = Session{};
    connection.send("[FBB-7.0.11-AB1FHMRX$]\r" + call() + " BBS, QTH JO00AA.\rHello " +
                    connection.remoteCall() + ", you are now on channel 1.\r" + prompt());
}

void BbsStation::disconnected(Connection &connection) {
    sessions_.erase(&connection);
}

void BbsStation::received(Connection &connection, const QByteArray &data) {
    for (const QByteArray &line : sessions_[&connection].lines.add(data)) {
        const auto found = sessions_.find(&connection);
        if (found == sessions_.end())
            return; // the user left
        command(connection, found->second, line.trimmed());
    }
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
    const QByteArrayList words = wordsOf(line);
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
