#pragma once

#include "tncsim/LineBuffer.h"
#include "tncsim/Station.h"

#include <QByteArrayList>
#include <map>
#include <vector>

namespace krx::tncsim {

// A mailbox in the manner of FBB: a greeting and a prompt "(1) CALL BBS (H for help) >", a
// message base of generated headers listed by "LR n-" (oldest first from n), "L" (the newest
// 20, newest first) and "LL n" (the newest n), "B" or "D" to leave, and "SYS" with the sysop
// challenge: five positions into the sysop password and a bracketed number, answered by the
// five characters (the first five of the answer line), by MD5 over the number and the password,
// or by the password itself. Lines end in CR, as on the air.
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
    };

    static constexpr int defaultMessageCount = 300;
    static constexpr qint32 firstNumber = 261500;
    static constexpr char sysopPassword[] = "jkshdfkjasdfuweiuryiusdfashdf";

    explicit BbsStation(const QByteArray &call, ListingForm form = ListingForm::Canonical,
                        int messageCount = defaultMessageCount);

    const std::vector<Message> &messages() const { return messages_; }
    // Every command line the mailbox has been given, in order.
    const QByteArrayList &heard() const { return heard_; }
    QByteArray prompt() const;
    QByteArray listingLine(const Message &message) const;

    void connected(Connection &connection) override;
    void received(Connection &connection, const QByteArray &data) override;
    void disconnected(Connection &connection) override;

private:
    struct Session {
        LineBuffer lines;
        QByteArray expectedAnswer; // the five characters of an open SYS challenge
        QByteArray challengeNumber;
        bool sysop = false;
    };

    void command(Connection &connection, Session &session, const QByteArray &line);
    void list(Connection &connection, const std::vector<const Message *> &chosen);
    void challenge(Connection &connection, Session &session);
    bool acceptsAnswer(const Session &session, const QByteArray &answer) const;

    ListingForm form_;
    std::vector<Message> messages_;
    std::map<Connection *, Session> sessions_;
    QByteArrayList heard_;
    int challenges_ = 0;
};

} // namespace krx::tncsim
