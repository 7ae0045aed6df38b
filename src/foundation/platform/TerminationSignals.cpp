/*
 * Turns termination signals into a Qt signal: the handler writes the signal number as one byte
 * into a socket pair, and a QSocketNotifier on the read end lets takeSignal read it on the main
 * loop and emit terminationRequested.
 */
#include "foundation/platform/TerminationSignals.h"

#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace krx {

namespace {

constexpr std::array watchedSignals{SIGTERM, SIGINT, SIGHUP};

// The handler may only touch these: it writes one byte, the main loop does the rest.
int pipeEnds[2] = {-1, -1};
volatile std::sig_atomic_t signalSeen = 0;

void onSignal(int number) {
    // signalSeen is never cleared, so any later signal exits at once with status 128 plus its
    // number, through _exit, which a handler may call.
    if (signalSeen)
        _exit(128 + number); // the second one: the user does not want to wait
    signalSeen = 1;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
}

void setHandler(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : watchedSignals)
        sigaction(number, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent) {
    // Without the socket pair no handler is installed and isWatching stays false.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        return;
    signalSeen = 0;
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::takeSignal);
    setHandler(onSignal);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_)
        return;
    setHandler(SIG_DFL);
    notifier_.reset();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::takeSignal() {
    char byte = 0;
    if (::read(pipeEnds[0], &byte, 1) == 1)
        emit terminationRequested();
}

} // namespace krx
