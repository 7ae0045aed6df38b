#include "hostmode/PollPacer.h"

#include <QByteArrayList>
#include <algorithm>

namespace krx {

namespace {

// A status answer starts with the link texts and the frames waiting to be fetched.
bool statusShowsSomethingWaiting(const QByteArray &text) {
    const QByteArrayList numbers = text.trimmed().split(' ');
    if (numbers.size() < 2)
        return true; // not a status as a TNC gives it: no reason to slow down
    bool ok = false;
    for (int i = 0; i < 2; ++i)
        if (numbers.at(i).toInt(&ok) != 0 || !ok)
            return true;
    return false;
}

} // namespace

void PollPacer::noteAnswer(const HostResponse &response) {
    switch (response.kind) {
    case ReplyKind::DataPoll:
        if (response.code != 0)
            noteActivity();
        return;
    case ReplyKind::StatusPoll:
        if (response.code != 1 || statusShowsSomethingWaiting(response.text))
            noteActivity();
        return;
    case ReplyKind::BufferQuery:
        pauseMs_ = !cycleQuiet_    ? 0
                   : pauseMs_ == 0 ? firstPauseMs
                                   : std::min(2 * pauseMs_, ceilingMs);
        cycleQuiet_ = true;
        return;
    case ReplyKind::InformationFrame:
    case ReplyKind::Command:
    case ReplyKind::ConnectionStatus:
        noteActivity();
        return;
    }
}

void PollPacer::noteActivity() {
    cycleQuiet_ = false;
    pauseMs_ = 0;
}

} // namespace krx
