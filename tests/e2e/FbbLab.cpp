/*
 * Runs a local LinFBB BBS for end-to-end tests through shell scripts in the shared peers folder:
 * start checks what the lab needs, deploys into a temporary folder and provisions it, and stop
 * runs the stop script only after a deploy succeeded. Each script goes through run, which returns
 * empty text on success or an error holding the tail of the script's output. The user-level
 * helpers connect through a BridgeStation to the telnet port as a StationLink, wait for the prompt
 * while answering paging prompts, send one command and say B to end the session. storedMessage
 * reads a message straight from the lab's mail tree.
 */
#include "FbbLab.h"

#include "StationLink.h"
#include "tncsim/BridgeStation.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>

namespace krx::test {

namespace {

constexpr int deployMs = 60000;
constexpr int provisionMs = 240000;
constexpr int stopMs = 30000;
constexpr int answerMs = 20000;
constexpr int addUserMs = 30000;
// Paging prompts answered while waiting for one prompt before giving up.
constexpr int pagingPromptsAnswered = 10;

QString peersFolder() {
    // When the variable is unset, this yields "/peers" and start reports no lab.
    return qEnvironmentVariable("KRX_SHARED_DIR") + QStringLiteral("/peers");
}

bool portIsFree(quint16 port) {
    // Listening succeeds only when nothing holds the port; the probe closes when it goes out of
    // scope.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

// Waits for the BBS prompt, answering its paging prompts ("... -->", no line end) with CR.
bool waitForPrompt(StationLink &link) {
    qsizetype answered = 0; // what the BBS said before the last page was answered
    // Eleven waits in all: ten paging prompts can be answered, and an eleventh returns false.
    for (int pages = 0; pages <= pagingPromptsAnswered; ++pages) {
        if (!QTest::qWaitFor(
                [&] {
                    // Only text beyond answered counts, so a paging prompt already answered is not
                    // taken again; a closed link ends the wait too.
                    return link.heard.size() > answered &&
                           (link.heard.endsWith(">\r") || link.heard.endsWith("->") ||
                            !link.isOpen());
                },
                answerMs))
            return false;
        // A prompt is success only while the link is open.
        if (!link.heard.endsWith("->"))
            return link.isOpen();
        answered = link.heard.size();
        link.say("\r");
    }
    return false;
}

} // namespace

FbbLab::~FbbLab() {
    // Stops the lab if the test did not.
    stop();
}

// Checks run in order and the first problem is returned as text; empty text means the lab is up.
QString FbbLab::start() {
    const QString peers = peersFolder();
    if (!QFileInfo::exists(peers + QStringLiteral("/deploy.sh")))
        return QStringLiteral("no LinFBB lab at %1 (KRX_SHARED_DIR)").arg(peers);
    if (!QFileInfo::exists(QStringLiteral("/usr/sbin/xfbbd")))
        return QStringLiteral(
            "LinFBB is not installed (Debian package fbb; ./dev test installs it)");
    for (const char *tool : {"python3", "xfbbC", "ss", "gcc"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("the LinFBB lab needs %1, which is not installed")
                .arg(QString::fromLatin1(tool));
    for (const quint16 port : {telnetPort, consolePort})
        if (!portIsFree(port))
            return QStringLiteral("127.0.0.1:%1 is taken (another LinFBB lab running?)").arg(port);
    if (!dir_.isValid())
        return QStringLiteral("no temporary folder for the lab");
    if (const QString failed = run(peers + QStringLiteral("/deploy.sh"), {dir_.path()}, deployMs);
        !failed.isEmpty())
        return failed;
    // Set before provisioning so a failed provision still gets its stop script.
    started_ = true;
    return run(dir_.filePath(QStringLiteral("fbb/provision.sh")), {}, provisionMs);
}

void FbbLab::stop() {
    // exchange clears the flag, so the stop script runs at most once per start, whether from a
    // test or the destructor.
    if (std::exchange(started_, false))
        run(dir_.filePath(QStringLiteral("fbb/stop.sh")), {}, stopMs);
}

QString FbbLab::run(const QString &script, const QStringList &arguments, int timeoutMs) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(script, arguments);
    // On timeout the process is killed and what it printed is still read.
    const bool finished = process.waitForFinished(timeoutMs);
    if (!finished)
        process.kill();
    // Only the last 600 characters are kept for the message.
    const QString output = QString::fromLocal8Bit(process.readAll()).right(600);
    if (!finished)
        return QStringLiteral("%1 did not finish in %2 s: %3")
            .arg(script)
            .arg(timeoutMs / 1000)
            .arg(output);
    // A crash or a nonzero exit code both count as failure.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(script, output);
    return {};
}

QString FbbLab::addUser(const QByteArray &call, const QStringList &flags) {
    // The script gets the call, a password and any extra flags.
    return run(dir_.filePath(QStringLiteral("fbb/adduser.sh")),
               QStringList{QString::fromLatin1(call), QStringLiteral("password")} + flags,
               addUserMs);
}

QString FbbLab::turnPagingOff(const QByteArray &call) {
    tncsim::BridgeStation bridge(bbsCall, QHostAddress::LocalHost, telnetPort);
    StationLink link(bridge, call);
    if (!waitForPrompt(link))
        return QStringLiteral("no prompt from the BBS: ") +
               QString::fromLatin1(link.heard.right(300));
    // OP toggles; a second one turns it off when the first turned it on.
    for (int tries = 0; tries < 2; ++tries) {
        link.heard.clear();
        link.say("OP\r");
        if (!waitForPrompt(link))
            return QStringLiteral("no answer to OP: ") + QString::fromLatin1(link.heard);
        if (link.heard.contains("OP: You will now have no paging.")) {
            link.say("B\r");
            if (!QTest::qWaitFor([&] { return !link.isOpen(); }, answerMs))
                return QStringLiteral("the BBS did not hang up after B");
            return {};
        }
    }
    return QStringLiteral("paging stays on: ") + QString::fromLatin1(link.heard);
}

QString FbbLab::pageEvery(const QByteArray &call, int lines) {
    QString error;
    // Asks for one less than the page length: 20 lines sends "OP 19" and expects "You will now
    // have 20 lines". Returns empty on success, otherwise the BBS's answer.
    const QByteArray said = answer(call, "OP " + QByteArray::number(lines - 1), &error);
    if (!error.isEmpty())
        return error;
    const QByteArray expected = "You will now have " + QByteArray::number(lines) + " lines";
    return said.contains(expected) ? QString() : QString::fromLatin1(said);
}

QByteArray FbbLab::answer(const QByteArray &call, const QByteArray &command, QString *error) {
    tncsim::BridgeStation bridge(bbsCall, QHostAddress::LocalHost, telnetPort);
    StationLink link(bridge, call);
    // error is written on each failure and must then point to a string.
    if (!waitForPrompt(link)) {
        *error =
            QStringLiteral("no prompt from the BBS: ") + QString::fromLatin1(link.heard.right(300));
        return {};
    }
    link.heard.clear();
    link.say(command + '\r');
    if (!waitForPrompt(link)) {
        *error = QStringLiteral("no prompt after %1: %2")
                     .arg(QString::fromLatin1(command), QString::fromLatin1(link.heard.right(300)));
        return {};
    }
    // Copied before B so the text returned ends at the prompt after the command.
    const QByteArray heard = link.heard;
    link.say("B\r");
    if (!QTest::qWaitFor([&] { return !link.isOpen(); }, answerMs))
        *error = QStringLiteral("the BBS did not hang up after B");
    return heard;
}

QByteArray FbbLab::storedMessage(qint32 number) const {
    // Path from the number: 1234 gives mail4/m_001234.mes, the last digit choosing the folder; a
    // file that cannot be opened gives empty bytes.
    QFile file(dir_.filePath(QStringLiteral("fbb/var/mail/mail%1/m_%2.mes")
                                 .arg(number % 10)
                                 .arg(number, 6, 10, QLatin1Char('0'))));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace krx::test
