/*
 * Runs the mailbox's unproto broadcast. heard() queues the valid requests addressed to the box,
 * and timePassed() drives two periods: the optional beacon and the 5-second round. Each round
 * answers the queued requests, which can move the broadcast position back, then, unless a request
 * was answered, broadcasts the lines after the position up to the frame limit. The Mailbox
 * callbacks supply the newest number, message lines and unread private messages, and they take the
 * outgoing frame. The position starts at the newest number, so nothing older goes out until a
 * request moves it back.
 */
#include "tncsim/UnprotoService.h"

#include "tncsim/Callsign.h"

#include <algorithm>

namespace krx::tncsim {

namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace

UnprotoService::UnprotoService(QByteArray box, Mailbox mailbox)
    : box_(Callsign::normalized(box)), mailbox_(std::move(mailbox)), position_(mailbox_.newest()) {}

QByteArray UnprotoService::numberField(qint64 number) {
    // For example, 42 becomes "42    "; a number wider than six digits is kept whole, not cut.
    return QByteArray::number(number).leftJustified(6, ' ');
}

// Either case of digit is taken, as FBB reads them.
std::optional<quint32> UnprotoService::requestedNumber(const QByteArray &text) {
    const QByteArray request = text.trimmed();
    constexpr qsizetype digits = 10;
    // After surrounding white space is trimmed, the text must be exactly "? " followed by ten
    // hexadecimal digits.
    if (request.size() != 2 + digits || !request.startsWith("? ") ||
        !std::all_of(request.begin() + 2, request.end(), isHexDigit) ||
        request.mid(2) == QByteArray(digits, '0'))
        return std::nullopt;
    const quint32 number = request.mid(2, 8).toUInt(nullptr, 16);
    const uint check = request.mid(10, 2).toUInt(nullptr, 16);
    // For example, number 0x00012345 sums 0x45 + 0x23 + 0x01 + 0x00 = 0x69, so "? 0001234569" is
    // accepted and "? 0001234568" is not.
    const uint sum =
        (number & 0xff) + ((number >> 8) & 0xff) + ((number >> 16) & 0xff) + (number >> 24);
    if (sum % 256 != check)
        return std::nullopt;
    return number;
}

void UnprotoService::setBox(const QByteArray &call) {
    box_ = Callsign::normalized(call);
}

void UnprotoService::refuse(const QByteArray &call) {
    refused_ << Callsign::normalized(call);
}

void UnprotoService::setBeaconInterval(qint64 milliseconds) {
    // A new Period is started each time, so changing the interval restarts the beacon count; zero
    // or a negative value stops beacons.
    if (milliseconds > 0)
        beacons_.emplace(milliseconds, milliseconds);
    else
        beacons_.reset();
}

void UnprotoService::heard(const QByteArray &fromCall, const QByteArray &toCall,
                           const QByteArray &data) {
    if (!Callsign::same(toCall, box_))
        return;
    // Malformed text sent to the box is dropped silently; a valid request waits for the next
    // round.
    if (const std::optional<quint32> number = requestedNumber(data))
        requests_.push_back({Callsign::normalized(fromCall), qint64(*number)});
}

void UnprotoService::timePassed(qint64 milliseconds) {
    // One long step can give a count above one, and each counted beacon or round is run in turn.
    for (int beacons = beacons_ ? beacons_->elapse(milliseconds) : 0; beacons > 0; --beacons)
        beacon();
    for (int rounds = rounds_.elapse(milliseconds); rounds > 0; --rounds)
        round();
}

void UnprotoService::beacon() {
    const qint32 newest = mailbox_.newest();
    // Nothing is said while the position lags behind the newest message.
    if (position_ == newest)
        mailbox_.broadcast(numberField(newest) + " !!\r");
}

// The requests of the round in turn, then the lines after the position. "Answered" is shared
// by the round's requests, as FBB has it: once one request answered from within the back
// limit, no later one of the round gets its "! CALL" nor the lines; a request with nothing to
// say leaves the answer before it standing.
void UnprotoService::round() {
    QByteArray text;
    bool answered = false;
    // The queue is emptied before answering, so requests heard during the round wait for the next
    // one. A later non-empty answer replaces an earlier one.
    for (const Request &request : std::exchange(requests_, {}))
        if (const QByteArray told = answer(request, answered); !told.isEmpty())
            text = told;
    const qint32 newest = mailbox_.newest();
    if (!answered) {
        while (position_ < newest) {
            // A dropped message still advances the position, so it is skipped for good.
            if (drops_ > 0) {
                --drops_;
                ++position_;
                continue;
            }
            const QByteArray line = mailbox_.line(qint32(position_ + 1));
            // Stops before a line that would pass 250 characters, counting any answer already in
            // text. The position stays on the last line sent, and the rest goes out in later
            // rounds.
            if (text.size() + line.size() > frameLimit)
                break;
            text += line;
            ++position_;
        }
    }
    if (!text.isEmpty())
        mailbox_.broadcast(text);
}

QByteArray UnprotoService::answer(const Request &request, bool &answered) {
    const qint32 newest = mailbox_.newest();
    qint64 asked = request.number;
    // With newest 1000 and back limit 500, a request for 300 becomes 500 and leaves answered as it
    // was, while a request for 800 stays as it is and sets answered.
    if (newest - asked > backLimit_)
        asked = newest - backLimit_;
    else
        answered = true;
    if (refused_.contains(request.call)) {
        answered = true;
        // A refused caller is told the current position, and the position does not move.
        return numberField(position_) + " / " + request.call + '\r';
    }
    if (newest <= asked) {
        answered = true;
        return numberField(newest) + " !!\r";
    }
    // The position only moves back, never forward, so a request ahead of it leaves it unchanged.
    position_ = std::min(position_, asked);
    if (const std::optional<qint32> unread =
            mailbox_.unreadPrivate(request.call, request.number, position_)) {
        answered = true;
        // For example, unread message 120 gives "119    ! CALL" followed by message 120's line.
        return numberField(*unread - 1) + " ! " + request.call + '\r' + mailbox_.line(*unread);
    }
    // When this or an earlier request of the round has answered, this request says nothing.
    return answered ? QByteArray() : numberField(position_) + " ! " + request.call + '\r';
}

} // namespace krx::tncsim
