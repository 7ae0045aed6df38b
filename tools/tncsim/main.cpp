// krx-tncsim: the TNC simulator as a program, for the demo, end-to-end tests and benchmarks.

#include "foundation/SystemClock.h"
#include "tncsim/BridgeStation.h"
#include "tncsim/PtyServer.h"
#include "tncsim/StationCatalog.h"
#include "tncsim/Tnc.h"
#include "tncsim/TncServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace krx;
using namespace krx::tncsim;

namespace {

// SIGINT and SIGTERM end the event loop, so the program can report and exit cleanly.
class ExitSignals {
public:
    // Uses a socket pair as a self-pipe: the signal handler only writes one byte, and the notifier
    // on the other end quits the event loop from ordinary code. If the pair cannot be made, no
    // handlers are installed and both signals keep their default action.
    ExitSignals() {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pipe_) != 0)
            return;
        // End 0 is written and end 1 is read; both ends of a socket pair work in either direction.
        writeEnd_ = pipe_[0];
        notifier_ = std::make_unique<QSocketNotifier>(pipe_[1], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated,
                         [] { QCoreApplication::quit(); });
        struct sigaction action {};
        // The lambda captures nothing, so it converts to the plain function pointer that
        // sa_handler needs; for the same reason the handler reads the descriptor from a static
        // member.
        action.sa_handler = [](int) {
            const char byte = 1;
            // A failed write is ignored, since there is nothing further to do inside a handler.
            [[maybe_unused]] const auto written = ::write(writeEnd_, &byte, 1);
        };
        // No additional signals are blocked while the handler runs.
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
    }

private:
    // This is shared by every instance, so the handler writes to the pair of the latest one
    // constructed; it stays -1 until a pair exists.
    static inline int writeEnd_ = -1;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

// The defaults before parsing are TCP on port 7001, no pty, the catalog's demo stations and a 500
// ms connect delay.
struct Options {
    bool useTcp = true;
    quint16 tcpPort = 7001;
    bool usePty = false;
    // Any --station replaces this list entirely instead of adding to it.
    QByteArrayList stations = StationCatalog::demoSet();
    QByteArrayList bridges; // CALL=ADDRESS:PORT
    int connectDelay = 500;
    int linkDelay = 0;
    QList<qint64> framePauses;
    QByteArrayList rejected;
    MonitorStyle monitorStyle = MonitorStyle::Tnc;
    ServeOptions serve;
};

// Every bad argument or failed start-up ends the program with status 2 after one line on stderr.
[[noreturn]] void usageError(const QString &text) {
    std::fprintf(stderr, "krx-tncsim: %s\n", qPrintable(text));
    std::exit(2);
}

int numberOption(const QCommandLineParser &parser, const QString &name, int maximum) {
    bool isNumber = false;
    const int value = parser.value(name).toInt(&isNumber);
    // For example, --connect-delay 700000 or -5 ends the program here.
    if (!isNumber || value < 0 || value > maximum)
        usageError(QStringLiteral("--%1 takes a number from 0 to %2").arg(name).arg(maximum));
    return value;
}

// "MS[,MS...]": each a number of milliseconds up to ten minutes.
QList<qint64> pausesOption(const QCommandLineParser &parser, const QString &name) {
    QList<qint64> pauses;
    // An empty value splits into one empty word, which fails toInt and so is an error.
    for (const QString &word : parser.value(name).split(QLatin1Char(','))) {
        bool isNumber = false;
        const int value = word.toInt(&isNumber);
        if (!isNumber || value < 0 || value > 600000)
            usageError(QStringLiteral("--%1 takes milliseconds from 0 to 600000, separated by "
                                      "commas")
                           .arg(name));
        pauses << value;
    }
    return pauses;
}

Options parseOptions(const QCoreApplication &app, const StationCatalog &catalog) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A strict WA8DED host-mode TNC with simulated stations behind it.\n"
        "Prints the TCP address and the pty path it serves, each on a line of its own,\n"
        "\"host mode on\" and \"host mode off\" as the host switches the TNC, and\n"
        "\"violations: N\" when it ends."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("tcp"),
         QStringLiteral("Serve on 127.0.0.1:PORT (default 7001; 0 picks one)."),
         QStringLiteral("PORT")},
        {QStringLiteral("pty"),
         QStringLiteral("Serve on a pseudo-terminal (no TCP unless --tcp).")},
        {QStringLiteral("station"),
         QStringLiteral("Add a station KIND:CALL[:ARG]; kinds: %1. Replaces the demo set (%2).")
             .arg(QString::fromLatin1(catalog.kinds().join(", ")),
                  QString::fromLatin1(StationCatalog::demoSet().join(' '))),
         QStringLiteral("KIND:CALL[:ARG]")},
        {QStringLiteral("bridge"),
         QStringLiteral("Put the BBS on the telnet port ADDRESS:PORT behind CALL: a connect to "
                        "CALL logs in there as the caller (password \"password\"); replaces "
                        "a station of that call."),
         QStringLiteral("CALL=ADDRESS:PORT")},
        {QStringLiteral("connect-delay"),
         QStringLiteral("Milliseconds before a station answers a connect (default 500)."),
         QStringLiteral("MS"), QStringLiteral("500")},
        {QStringLiteral("link-delay"),
         QStringLiteral("Milliseconds a frame takes to reach the station (default 0)."),
         QStringLiteral("MS"), QStringLiteral("0")},
        {QStringLiteral("frame-pause"),
         QStringLiteral("What the stations say comes as over a slow radio link: a frame per "
                        "line, each the next of these pauses after the one before (the list "
                        "taken in turn)."),
         QStringLiteral("MS[,MS...]")},
        {QStringLiteral("reject"),
         QStringLiteral("Answer this TNC command with code 2 \"INVALID PARAMETER\"."),
         QStringLiteral("COMMAND")},
        {QStringLiteral("answer-delay"),
         QStringLiteral("Milliseconds before each piece of an answer, sent in pieces as a real "
                        "TNC sends it (default 0: each answer whole at once)."),
         QStringLiteral("MS"), QStringLiteral("0")},
        {QStringLiteral("keep-tnc"),
         QStringLiteral("One TNC for every TCP connection, its state kept across reconnects.")},
        {QStringLiteral("start"),
         QStringLiteral("How the TNC starts: terminal (default), host (in host mode, as after a "
                        "host that did not leave it) or mid-frame (in host mode inside a frame)."),
         QStringLiteral("MODE"), QStringLiteral("terminal")},
        {QStringLiteral("monitor-style"),
         QStringLiteral(
             "How monitor headers are written: tnc (default, \"fm QQ2BBS to FBB ctl UI "
             "pid F0\") or agwpe (\"1:Fm QQ2BBS To FBB <UI pid=F0 Len=48 >[hh:mm:ss]\")."),
         QStringLiteral("STYLE"), QStringLiteral("tnc")},
    });
    // process() handles --help itself and exits on an unknown option.
    parser.process(app);

    Options options;
    options.usePty = parser.isSet(QStringLiteral("pty"));
    // TCP stays on unless --pty is given alone; --pty together with --tcp serves both.
    options.useTcp = parser.isSet(QStringLiteral("tcp")) || !options.usePty;
    if (parser.isSet(QStringLiteral("tcp")))
        options.tcpPort = quint16(numberOption(parser, QStringLiteral("tcp"), 65535));
    if (parser.isSet(QStringLiteral("station"))) {
        options.stations.clear();
        for (const QString &station : parser.values(QStringLiteral("station")))
            options.stations << station.toLatin1();
    }
    for (const QString &bridge : parser.values(QStringLiteral("bridge")))
        options.bridges << bridge.toLatin1();
    // These are read even when the option is not given, because the option's default ("500", "0")
    // supplies the value.
    options.connectDelay = numberOption(parser, QStringLiteral("connect-delay"), 600000);
    options.linkDelay = numberOption(parser, QStringLiteral("link-delay"), 600000);
    if (parser.isSet(QStringLiteral("frame-pause")))
        options.framePauses = pausesOption(parser, QStringLiteral("frame-pause"));
    for (const QString &command : parser.values(QStringLiteral("reject")))
        options.rejected << command.toLatin1();
    // The answer delay is capped at one minute, below the ten minutes allowed for the other
    // delays.
    options.serve.answerDelayMs = numberOption(parser, QStringLiteral("answer-delay"), 60000);
    options.serve.keepTnc = parser.isSet(QStringLiteral("keep-tnc"));
    const QString start = parser.value(QStringLiteral("start"));
    if (start == QStringLiteral("host"))
        options.serve.start = ServeOptions::Start::HostModeAtFrameBoundary;
    else if (start == QStringLiteral("mid-frame"))
        options.serve.start = ServeOptions::Start::HostModeMidFrame;
    else if (start != QStringLiteral("terminal"))
        usageError(QStringLiteral("--start takes terminal, host or mid-frame"));
    const QString style = parser.value(QStringLiteral("monitor-style"));
    if (style == QStringLiteral("agwpe"))
        options.monitorStyle = MonitorStyle::Agwpe;
    else if (style != QStringLiteral("tnc"))
        usageError(QStringLiteral("--monitor-style takes tnc or agwpe"));

    // Every description is checked once here, so a session never meets a bad one.
    for (const QByteArray &station : options.stations) {
        QString error;
        // The created station is discarded at once; the call only validates the description.
        if (!catalog.create(station, &error))
            usageError(error);
    }
    for (const QByteArray &bridge : options.bridges) {
        QString error;
        if (!BridgeStation::create(bridge, &error))
            usageError(error);
    }
    return options;
}

void setUp(Tnc &tnc, const Options &options, const StationCatalog &catalog) {
    // The error text is not read, because parseOptions has already created every description once
    // and stopped on any failure. The result of addStation is ignored.
    QString error;
    // Bridges first: a station of the same call is then refused.
    for (const QByteArray &bridge : options.bridges)
        tnc.addStation(BridgeStation::create(bridge, &error));
    for (const QByteArray &station : options.stations)
        tnc.addStation(catalog.create(station, &error));
    tnc.setConnectDelay(options.connectDelay);
    tnc.setLinkDelay(options.linkDelay);
    tnc.setStationFramePauses(options.framePauses);
    tnc.setMonitorStyle(options.monitorStyle);
    for (const QByteArray &command : options.rejected)
        tnc.rejectCommand(command);
}

void reportMode(bool hostMode) {
    // Flushed at once, so a program reading stdout through a pipe sees each mode change when it
    // happens.
    std::printf(hostMode ? "host mode on\n" : "host mode off\n");
    std::fflush(stdout);
}

void reportViolation(const QString &text) {
    std::fprintf(stderr, "violation: %s\n", qPrintable(text));
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("krx-tncsim"));
    const StationCatalog catalog = StationCatalog::standard();
    const Options options = parseOptions(app, catalog);
    // This is constructed after QCoreApplication because its QSocketNotifier needs the
    // application's event loop.
    ExitSignals exitSignals;
    SystemClock clock;

    // Every TCP session's TNC goes through the same setUp as the pty TNC, so both get the same
    // stations, delays and rejected commands.
    TncServer server(
        clock, [&](Tnc &tnc) { setUp(tnc, options, catalog); }, options.serve);
    QObject::connect(&server, &TncServer::violationSeen, &reportViolation);
    QObject::connect(&server, &TncServer::modeChanged, &reportMode);
    if (options.useTcp) {
        // Port 0 lets the system choose a port; the port actually bound is the one printed.
        if (!server.listen(options.tcpPort))
            usageError(QStringLiteral("cannot listen on 127.0.0.1:%1: %2")
                           .arg(options.tcpPort)
                           .arg(server.errorString()));
        std::printf("127.0.0.1:%u\n", unsigned(server.port()));
    }

    // The pty TNC is created outside the server and never joins the server's air, so it cannot
    // link with the TNCs of TCP sessions.
    std::unique_ptr<Tnc> ptyTnc;
    std::unique_ptr<PtyServer> pty;
    if (options.usePty) {
        ptyTnc = std::make_unique<Tnc>(clock);
        setUp(*ptyTnc, options, catalog);
        // The handlers are wired directly to the report functions, because the server's signals
        // cover only its own TNCs.
        ptyTnc->setModeHandler(&reportMode);
        ptyTnc->setViolationHandler(
            [](const Violation &violation) { reportViolation(violation.text); });
        if (options.serve.start != ServeOptions::Start::TerminalMode)
            ptyTnc->startInHostMode(options.serve.start == ServeOptions::Start::HostModeMidFrame);
        pty = std::make_unique<PtyServer>(*ptyTnc, clock, options.serve.answerDelayMs);
        if (!pty->open())
            usageError(QStringLiteral("cannot open a pseudo-terminal: %1").arg(pty->errorString()));
        std::printf("%s\n", qPrintable(pty->slavePath()));
    }
    // One flush covers both printed address lines before the event loop starts.
    std::fflush(stdout);

    app.exec();

    // Read after the event loop ends: the server's running count covers TCP sessions that have
    // already ended, and the pty TNC keeps its own list.
    const int violations = server.violationCount() + (ptyTnc ? ptyTnc->violationCount() : 0);
    std::printf("violations: %d\n", violations);
    // The exit status is 0 however many violations were seen; the printed count carries that
    // result.
    return 0;
}
