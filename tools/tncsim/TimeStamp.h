#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <optional>

namespace krx {
class Clock;
}

namespace krx::tncsim {

class TncParameters;

// The TNC's own clock, and the " - dd/mm/yy hh:mm:ss" that link texts and monitor headers
// carry while K is 1 or 2. The clock starts at 00/00/00 00:00:00 when the TNC starts and runs
// from there; "K dd.mm.yy" sets its date and "K hh:mm:ss" its time.
class TimeStamp {
public:
    TimeStamp(const Clock &clock, const TncParameters &parameters);

    // Empty while time stamps are off.
    QByteArray suffix() const;
    // "dd/mm/yy hh:mm:ss".
    QByteArray now() const;
    // A date or a time; false, and the clock as it was, for anything else.
    bool set(const QByteArray &value);

private:
    qint64 secondsSinceBase() const;

    const Clock &clock_;
    const TncParameters &parameters_;
    QDateTime base_;            // when the clock was started or last set
    std::optional<QDate> date_; // nothing while the date is 00/00/00
    qint64 secondsAtBase_ = 0;  // the time of day at the base
};

} // namespace krx::tncsim
