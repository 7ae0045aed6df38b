#pragma once

#include "foundation/Language.h"

#include <QByteArray>
#include <QString>

namespace krx {

class QsoChannel;

// What the plain transfers show of one message: the meter caption while it moves and the
// notice (display code 9) once it has moved.
class TransferNotices {
public:
    explicit TransferNotices(QsoChannel &channel) : channel_(channel) {}

    // "Msg #" + number + `ending`, with the message's size as the meter's maximum.
    void openMeter(const QByteArray &number, const BiText &ending, int maximum);
    // "Message #" + number + `what` + the meter's position + " bytes, " + its speed + CR.
    void showDone(const QByteArray &number, const BiText &what);
    // The same notice opening with `start` instead of "Message #".
    void showDone(const BiText &start, const QByteArray &number, const BiText &what);
    // A notice that needs no answer, shown without the line waiting for it.
    void notify(const QString &text);
    // A notice that tells of something done, needing no answer, shown the same way.
    void inform(const QString &text);
    // A line the mailbox sent, as the user reads it in a notice: converted as received text
    // is, and cut to a readable length.
    QString quote(const QByteArray &line) const;
    // A message file that cannot be created or read: the user is told without the line
    // waiting for him.
    void fileError(const QString &path, const QString &error);
    // The BBS refused message `number` with `answer` (its own words, in the ANSI code page).
    void sendRefused(const QByteArray &number, const QByteArray &answer);

private:
    Language language() const;

    QsoChannel &channel_;
};

} // namespace krx
