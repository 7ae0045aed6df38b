/*
 * Keeps the TNC clock as a base instant taken from the injected Clock, plus the time of day at
 * that instant. A reading adds the seconds elapsed since the base and rolls whole days forward
 * onto the set date. set() moves the base to the present, so later readings run on from the new
 * value. The parameters decide only whether suffix() shows anything.
 */
#include "tncsim/TimeStamp.h"

#include "foundation/Clock.h"
#include "tncsim/TncParameters.h"

#include <QRegularExpression>

namespace krx::tncsim {

namespace {

constexpr qint64 secondsPerDay = 24 * 60 * 60;

} // namespace

TimeStamp::TimeStamp(const Clock &clock, const TncParameters &parameters)
    : clock_(clock), parameters_(parameters), base_(clock.now()) {}

qint64 TimeStamp::secondsSinceBase() const {
    // This can exceed one day; now() splits it into days and a time of day.
    return secondsAtBase_ + base_.secsTo(clock_.now());
}

QByteArray TimeStamp::suffix() const {
    if (parameters_.number("K") == 0)
        return {};
    return " - " + now();
}

QByteArray TimeStamp::now() const {
    const qint64 seconds = secondsSinceBase();
    // Example: the date is set to 31.12.23 and the time to 23:59:50; 20 s later the seconds are
    // 86410, giving "01/01/24 00:00:10". Without a date, "00/00/00" stays however many days pass.
    const QByteArray date = date_ ? date_->addDays(seconds / secondsPerDay)
                                        .toString(QStringLiteral("dd/MM/yy"))
                                        .toLatin1()
                                  : QByteArray("00/00/00");
    const QTime time = QTime(0, 0).addSecs(int(seconds % secondsPerDay));
    return date + ' ' + time.toString(QStringLiteral("hh:mm:ss")).toLatin1();
}

bool TimeStamp::set(const QByteArray &value) {
    static const QRegularExpression dateForm(QStringLiteral("^(\\d\\d)\\.(\\d\\d)\\.(\\d\\d)$"));
    static const QRegularExpression timeForm(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)$"));
    const QString text = QString::fromLatin1(value);
    const qint64 seconds = secondsSinceBase();
    if (const QRegularExpressionMatch date = dateForm.match(text); date.hasMatch()) {
        // The two-digit year is taken as 20yy. An impossible day such as 31.02.23 is refused with
        // nothing changed.
        const QDate day(2000 + date.captured(3).toInt(), date.captured(2).toInt(),
                        date.captured(1).toInt());
        if (!day.isValid())
            return false;
        date_ = day;
        // Setting the date keeps the current time of day and drops the whole days already elapsed.
        secondsAtBase_ = seconds % secondsPerDay;
    } else if (const QRegularExpressionMatch time = timeForm.match(text); time.hasMatch()) {
        const QTime clockTime(time.captured(1).toInt(), time.captured(2).toInt(),
                              time.captured(3).toInt());
        if (!clockTime.isValid())
            return false;
        // Setting the time first moves any whole elapsed days into the date, so those days are not
        // lost.
        if (date_)
            date_ = date_->addDays(seconds / secondsPerDay);
        secondsAtBase_ = QTime(0, 0).secsTo(clockTime);
    } else {
        return false;
    }
    // The base moves only after a successful set, so a refused value leaves the clock running as
    // before.
    base_ = clock_.now();
    return true;
}

} // namespace krx::tncsim
