#pragma once

#include "tncsim/Period.h"

#include <QByteArrayList>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace krx::tncsim {

// FBB's unproto header service, as LinFBB runs it (its broadcast rounds). The mailbox keeps a
// broadcast position: every round (5 s) the header lines after it go out to FBB, as many as
// fit in one frame of 250 characters, until it reaches the newest message. Every number is
// written left-aligned in six columns ("%-6ld"): a header line, "N     #" for a number
// without a message shown, and the answers to requests.
//
// A request "? " + M in 8 hexadecimal digits + the sum of M's four bytes in 2, sent to the
// box, waits for the next round. All ten digits zero is no request. In the round, for each
// request in turn:
//   - a refused caller:                 "P     / CALL" (P the broadcast position);
//   - M at or above the newest N:       "N     !!";
//   - M further behind than the back limit B: M becomes N - B and, unless an earlier request
//     of the round answered from within the limit, "P     ! CALL" follows with the lines
//     after P (the position moves back to M first);
//   - otherwise the position moves back to M, and an unread private message to the caller
//     numbered after M, at or below the position, is told as "X-1   ! CALL" followed by its
//     line; without one nothing is said and the lines after M follow from the next round.
// The last answer of the round is the one broadcast. A beacon every so often (none unless
// set) says "N     !!" while the position is at the newest message.
class UnprotoService {
public:
    struct Mailbox {
        std::function<qint32()> newest;
        // The line of a message number as broadcast, CR included ("N     #" when none).
        std::function<QByteArray(qint32 number)> line;
        // The first unread private message to `call` numbered above `after`, at most `upTo`.
        std::function<std::optional<qint32>(const QByteArray &call, qint64 after, qint64 upTo)>
            unreadPrivate;
        // A UI frame to FBB.
        std::function<void(const QByteArray &frame)> broadcast;
    };

    static constexpr qint64 roundMs = 5000;
    static constexpr int frameLimit = 250;
    static constexpr int defaultBackLimit = 500;

    UnprotoService(QByteArray box, Mailbox mailbox);

    // "%-6ld": the number left-aligned in six columns.
    static QByteArray numberField(qint64 number);
    // "? MMMMMMMMCC": the number asked for; nothing for any other text, a wrong check value or
    // all ten digits zero.
    static std::optional<quint32> requestedNumber(const QByteArray &text);

    const QByteArray &box() const { return box_; }
    void setBox(const QByteArray &call);
    void refuse(const QByteArray &call);
    void setBackLimit(int lines) { backLimit_ = std::max(lines, 0); }
    void setBeaconInterval(qint64 milliseconds);
    // The broadcast position: the last number broadcast.
    qint64 position() const { return position_; }
    // The next `count` messages reached by the rounds go by without their line on the air.
    void dropNext(int count) { drops_ = std::max(count, 0); }

    void heard(const QByteArray &fromCall, const QByteArray &toCall, const QByteArray &data);
    void timePassed(qint64 milliseconds);

private:
    struct Request {
        QByteArray call;
        qint64 number = 0;
    };

    void round();
    QByteArray answer(const Request &request, bool &answered);
    void beacon();

    QByteArray box_;
    Mailbox mailbox_;
    QByteArrayList refused_;
    int backLimit_ = defaultBackLimit;
    int drops_ = 0;
    qint64 position_;
    std::vector<Request> requests_;
    Period rounds_{roundMs, roundMs};
    std::optional<Period> beacons_;
};

} // namespace krx::tncsim
