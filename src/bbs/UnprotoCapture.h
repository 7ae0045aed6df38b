#pragma once

#include "monitor/UnprotoHooks.h"

#include <QByteArray>
#include <functional>

namespace krx {

struct BiText;
class MessageStore;
class Prompter;
class SendOperations;
struct Settings;

// Follows the home BBS's unproto header broadcasts line by line: the next expected header is
// stored, the mailbox's answers to requests move the newest number, and a gap (headers missed)
// is closed by asking the mailbox by unproto or, when it is large, by the header listing. The
// user may also ask for a number of earlier headers.
class UnprotoCapture {
public:
    UnprotoCapture(MessageStore &store, SendOperations &send, const Settings &settings,
                   Prompter &prompter);

    // The request for the headers after `number`: "? ", the number in 8 hex digits and a check
    // value of 2 hex digits (the sum of its four bytes). The mailbox ignores one for 0.
    static QByteArray requestText(quint32 number);

    bool captureOn() const { return captureOn_; }
    // The mailbox has confirmed that the newest number is its newest message.
    bool inStep() const { return inStep_; }
    UnprotoVerdict ClassifyUnprotoLine(const QByteArray &line);
    // Asks the mailbox for the headers after the newest number. A request that cannot go out
    // (capture off, no box set) is told once a run: every frame with a gap comes here.
    void RequestMissingHeaders();
    // Asks the user how many earlier headers to ask the mailbox for.
    void RequestEarlierHeaders();
    // What the monitor is lent; `startHeaderListing` starts the listing as its timer does.
    UnprotoHooks hooks(std::function<void()> startHeaderListing);

private:
    UnprotoVerdict gapRule(qint32 number);
    UnprotoVerdict mailboxAnswer(const QByteArray &word, qint32 number, const QByteArray &rest);
    // Why no request can go out; nothing when one can.
    const BiText *requestProblem() const;
    void sendRequest(qint64 number, int port);

    MessageStore &store_;
    SendOperations &send_;
    const Settings &settings_;
    Prompter &prompter_;
    QByteArray ownCall_;
    bool captureOn_;
    int listing_;
    bool inStep_ = false;
    bool problemTold_ = false;
};

} // namespace krx
