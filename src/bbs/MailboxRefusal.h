#pragma once

#include <QByteArray>

namespace krx {

class QsoChannel;

// How a mailbox says no in the middle of a dialogue: an error line ("*** Error : [F<5213] is
// not a valid command.") or its prompt where the dialogue's answer should be. The line is
// taken trimmed, so the LF of a CR LF line end that came late does not hide it.
bool isErrorLine(const QByteArray &line);
// The channel's prompt test, or the short prompt FBB gives after a station identifier: a line
// ending in ">". A line of the forwarding protocol ("F>", "FS ...") is never a prompt.
bool isMailboxPrompt(QsoChannel &channel, const QByteArray &line);
// Either of the two: the mailbox is back at its prompt and has answered.
bool isRefusal(QsoChannel &channel, const QByteArray &line);

} // namespace krx
