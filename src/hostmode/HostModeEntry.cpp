#include "hostmode/HostModeEntry.h"

#include "transport/Twa8ded.h"

#include <algorithm>

namespace krx {

namespace {

constexpr char hostModeConfirmation[] = "* JHOST1\r\n";
constexpr char cancelByte = 24;
constexpr char stepByte = 1;
constexpr int checkChannel = 1;

// The answer to a status query: channel, code 1, numbers and blanks, the zero byte.
bool isStatusAnswer(const QByteArray &bytes) {
    if (bytes.size() < 4 || bytes.front() != char(checkChannel) || bytes.at(1) != 1 ||
        bytes.back() != 0)
        return false;
    const QByteArray text = bytes.sliced(2, bytes.size() - 3);
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || (c >= '0' && c <= '9'); });
}

} // namespace

HostModeEntry::HostModeEntry(Clock &clock, Sender send)
    : send_(std::move(send)), timer_(clock.createTimer()) {
    timer_->onTimeout([this] { timedOut(); });
}

HostModeEntry::~HostModeEntry() = default;

void HostModeEntry::begin() {
    received_.clear();
    enter(Confirming, confirmationWaitMs);
    emit stageChanged(Stage::Asking);
    send_(Twa8ded::EnterHostModeFrame());
}

void HostModeEntry::stop() {
    timer_->stop();
    stage_ = Idle;
    received_.clear();
    failedChecks_ = 0;
}

void HostModeEntry::enter(InternalStage stage, int waitMs) {
    stage_ = stage;
    timer_->start(waitMs);
}

void HostModeEntry::bytesArrived(const QByteArray &bytes) {
    switch (stage_) {
    case Confirming:
        received_ += bytes.left(detectionBufferSize - received_.size());
        if (received_.toUpper().contains(hostModeConfirmation)) {
            stop();
            emit confirmed();
            return;
        }
        timer_->start(confirmationWaitMs);
        return;
    case Draining:
        timer_->start(drainQuietMs);
        return;
    case Stepping: // the last byte completed a frame: this is the boundary
        enter(Settling, answerQuietMs);
        return;
    case Settling:
        timer_->start(answerQuietMs);
        return;
    case Checking:
    case Leaving:
        received_ += bytes.left(detectionBufferSize - received_.size());
        timer_->start(answerQuietMs);
        return;
    case Idle:
    case Waiting:
        return;
    }
}

void HostModeEntry::timedOut() {
    switch (stage_) {
    case Confirming:
        findBoundary();
        return;
    case Draining:
        steps_ = 0;
        step();
        return;
    case Stepping:
        if (steps_ < maxSteps)
            step();
        else
            waitForTnc();
        return;
    case Settling:
        received_.clear();
        enter(Checking, answerWaitMs);
        send_(Twa8ded::StatusPollFrame(checkChannel));
        return;
    case Checking:
        checkAnswered();
        return;
    case Leaving:
        leaveAnswered();
        return;
    case Waiting:
        begin();
        return;
    case Idle:
        timer_->stop();
        return;
    }
}

// Whatever frame the TNC was inside is completed by the CAN bytes; their own frames are
// not answered, or answered and drained.
void HostModeEntry::findBoundary() {
    emit stageChanged(Stage::FindingBoundary);
    enter(Draining, drainQuietMs);
    send_(QByteArray(flushBytes, cancelByte));
}

// One byte at a time: the byte after which an answer comes ends a frame.
void HostModeEntry::step() {
    ++steps_;
    enter(Stepping, stepWaitMs);
    send_(QByteArray(1, stepByte));
}

// Only a TNC at a frame boundary answers the status query as such; an answer that came late
// to a step leaves the query inside a frame, where it starts no information frame either.
void HostModeEntry::checkAnswered() {
    if (!isStatusAnswer(received_)) {
        failedCheck();
        return;
    }
    received_.clear();
    emit stageChanged(Stage::Leaving);
    enter(Leaving, answerWaitMs);
    send_(Twa8ded::LeaveHostModeFrame());
}

void HostModeEntry::leaveAnswered() {
    if (received_.startsWith(QByteArray(2, '\0')))
        begin(); // in terminal mode now: asked as at any start
    else
        failedCheck();
}

void HostModeEntry::failedCheck() {
    if (++failedChecks_ >= failedChecksBeforeWaiting)
        waitForTnc();
    else
        begin();
}

void HostModeEntry::waitForTnc() {
    failedChecks_ = 0;
    enter(Waiting, retryMs);
    emit stageChanged(Stage::Waiting);
}

} // namespace krx
