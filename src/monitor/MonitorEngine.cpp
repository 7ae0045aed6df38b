/*
 * Takes channel 0's host-mode answers. ShowMonitorText puts text into the pane and the log,
 * CaptureMonitor follows the link state and monitored frames, and ShowMonitorStatus parses the
 * status answer. A monitored header sets headerFollows_ and nodesFollow_, which decide what the
 * following contents answer is used for: header lines go to the unproto hooks, and nodes
 * broadcasts are decoded into a table and kept out of the plain text. The first failed log write
 * closes the log and reports it. Lines the user types go to channel 0 through SendOperations.
 */
#include "monitor/MonitorEngine.h"

#include "foundation/OemConversion.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/Prompter.h"
#include "foundation/SoundPlayer.h"
#include "hostmode/SendOperations.h"
#include "monitor/MonitorHeader.h"
#include "monitor/MonitorTexts.h"
#include "monitor/NetRomNodesDecoder.h"
#include "transport/HostResponse.h"

namespace krx {

namespace {

// The link texts of channel 0, matched at the start of the text after its first blank.
struct LinkText {
    const char *start;
    LinkState state;
};
// The first text that starts the event wins; a link reset counts as connected.
constexpr LinkText linkTexts[] = {
    {"BUSY", LinkState::Busy},
    {"CONNECTED", LinkState::Connected},
    {"LINK RESET", LinkState::Connected},
    {"DISCONNECTED", LinkState::Disconnected},
    {"LINK FAILURE", LinkState::LinkFailure},
    {"CONNECT REQUEST", LinkState::ConnectRequest},
    {"FRAME REJECT", LinkState::FrameReject},
};

// For example "12" gives 12, while an empty or non-numeric text gives -1.
int numberOrMinusOne(const QByteArray &text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number : -1;
}

} // namespace

MonitorEngine::MonitorEngine(RunContext context, SendOperations &send)
    : context_(context), send_(send) {}

Language MonitorEngine::language() const {
    return context_.language();
}

void MonitorEngine::ShowMonitorText(const QByteArray &text, int code) {
    // Contents of a nodes broadcast are left out here because CaptureMonitor shows them as a
    // decoded table.
    if (text.isEmpty() || (code == textcodes::contents && nodesFollow_))
        return;
    const std::optional<int> style = styleOfCode(code);
    if (!style)
        return;
    // Own text is shown as it is, while received text is converted from OEM to ANSI; the log gets
    // the same text with line ends.
    const QByteArray shown = code == textcodes::ownText ? text : context_.oem.receivedToAnsi(text);
    pane_.append(shown, *style);
    logText(withLineEnds(shown));
}

void MonitorEngine::CaptureMonitor(const HostResponse &response) {
    switch (response.code) {
    case textcodes::linkStatus:
        followLinkStatus(response.text);
        break;
    case textcodes::headerWithContents:
        noteHeader(response.text);
        break;
    case textcodes::contents: {
        // Only the first length bytes of the text are the frame's contents.
        const QByteArray contents = response.text.left(response.length);
        if (headerFollows_)
            captureHeaderLines(contents);
        // nodesFollow_ stays set until the next header, unlike headerFollows_, which is cleared
        // after one contents answer.
        if (nodesFollow_)
            pane_.append(NetRomNodesDecoder::decode(contents), monitorstyles::nodesTable);
        break;
    }
    default:
        break;
    }
}

void MonitorEngine::followLinkStatus(const QByteArray &text) {
    // For "(0) CONNECTED to X" the event is "CONNECTED to X", which gives Connected.
    const qsizetype afterChannel = text.indexOf(' ');
    if (afterChannel < 0)
        return; // not "(0) " and an event word
    const QByteArray event = text.mid(afterChannel + 1);
    for (const LinkText &linkText : linkTexts) {
        if (!event.startsWith(linkText.start))
            continue;
        const bool wasConnected = linkState_ == LinkState::Connected;
        linkState_ = linkText.state;
        // A signal goes out only when Connected is entered or left. For example, Busy to
        // Disconnected emits nothing, and Connected to LinkFailure emits false.
        if (wasConnected != (linkState_ == LinkState::Connected))
            emit linkConnectedChanged(!wasConnected);
        if (linkState_ == LinkState::ConnectRequest)
            context_.services.sound.play(
                context_.directory.resolve(QString::fromLatin1(connectSound)));
        return;
    }
}

void MonitorEngine::noteHeader(const QByteArray &header) {
    const QByteArray bbs = context_.settings.homeBbs.toUpper();
    // Capture needs both the hook to exist and return true, and a mailbox broadcast from the home
    // BBS, whose call is compared in upper case.
    headerFollows_ = unproto_.captureOn && unproto_.captureOn() &&
                     MonitorHeader::isMailboxBroadcast(header, bbs);
    nodesFollow_ = MonitorHeader::isNodesBroadcast(header);
}

void MonitorEngine::captureHeaderLines(const QByteArray &contents) {
    // Cleared first, so only the one contents answer right after the header is captured.
    headerFollows_ = false;
    if (!unproto_.ClassifyUnprotoLine)
        return;
    qsizetype at = 0;
    // Lines end at CR, and an LF right after it is skipped. For "A\r\nB\rC" the lines are A and B,
    // and the C after the last CR is not classified.
    for (qsizetype cr = contents.indexOf('\r'); cr >= 0; cr = contents.indexOf('\r', at)) {
        const QByteArray line = contents.mid(at, cr - at);
        at = cr + 1;
        if (at < contents.size() && contents[at] == '\n')
            ++at;
        // A listing or a request ends the capture after starting it, and an unusable, refused or
        // in-step line ends it at once; the other verdicts go on to the next line.
        switch (unproto_.ClassifyUnprotoLine(line)) {
        case UnprotoVerdict::NeedsListing:
            if (unproto_.startHeaderListing)
                unproto_.startHeaderListing();
            return;
        case UnprotoVerdict::NeedsRequest:
            if (unproto_.RequestMissingHeaders)
                unproto_.RequestMissingHeaders();
            return;
        case UnprotoVerdict::Unusable:
        case UnprotoVerdict::Refused:
        case UnprotoVerdict::InStep:
            return;
        case UnprotoVerdict::NumberSkipped:
        case UnprotoVerdict::Stored:
        case UnprotoVerdict::Known:
        default:
            break;
        }
    }
}

int MonitorEngine::ShowMonitorStatus(const QByteArray &text) {
    emit statusTextChanged(monitortexts::statusPrefix + text);
    // For " 3  12 " the numbers are 3 and 12, so with the threshold at 3 the result is 12. A
    // missing number gives -1.
    const QList<QByteArray> numbers = text.simplified().split(' ');
    statusNumbers_ = {numberOrMinusOne(numbers.value(0)), numberOrMinusOne(numbers.value(1))};
    return statusNumbers_.monitorFrames > fastReadThreshold_ ? statusNumbers_.monitorFrames : 0;
}

void MonitorEngine::sendUnprotoLine(const QByteArray &line) {
    send_.SendText(0, line + '\r');
}

void MonitorEngine::sendCommandLine(const QByteArray &line) {
    if (!line.isEmpty())
        send_.SendCommand(0, line, ReplyKind::Command);
}

void MonitorEngine::sendControlCharacter(char character) {
    // Only characters 1 to 27 go out, as a single byte.
    if (character >= 1 && character <= 27)
        send_.SendText(0, QByteArray(1, character));
}

void MonitorEngine::toggleLog() {
    if (log_.isOpen()) {
        closeLog();
        return;
    }
    const std::optional<QString> path = context_.services.prompter.saveFileName(
        QString(), context_.directory.resolve(QString::fromLatin1(logFolder)), QString(),
        ExistingFile::Append);
    if (!path)
        return;
    // When opening fails, the error is shown and logging stays off.
    if (!log_.open(*path)) {
        context_.services.prompter.message(QString(), failureText(monitortexts::logOpenFailed),
                                           MessageIcon::Error, MessageButtons::Ok);
        return;
    }
    emit loggingChanged(true);
}

void MonitorEngine::closeLog() {
    if (!log_.isOpen())
        return;
    log_.close();
    emit loggingChanged(false);
}

void MonitorEngine::logText(const QByteArray &text) {
    if (!log_.isOpen() || log_.write(text))
        return;
    // Closed before the box shows, so that texts arriving meanwhile do not report again.
    const QString report = failureText(monitortexts::logWriteFailed);
    closeLog();
    context_.services.prompter.notify(QString(), report, MessageIcon::Error);
}

QString MonitorEngine::failureText(const BiText &text) const {
    // The text's first placeholder takes the log's path and the second its error string.
    return text.in(language()).arg(log_.path(), log_.errorString());
}

} // namespace krx
