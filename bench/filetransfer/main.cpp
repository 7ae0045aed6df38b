// Autobin's own ceiling: the time two copies of the program take to move one file of 1 MB
// (by default) from one to the other with "//BPUT" and "//BGET", through the simulator with no
// link delay, so that only the program and the host-mode exchange set the pace:
//   - in real time through krx-tncsim over loopback TCP, each copy on the socket transport;
//   - in simulated time, in-process (the pace the polling rhythm allows, and the CPU it costs).
// bench_filetransfer [SIZE_IN_KIB]

#include "FakeClock.h"
#include "FakeSeams.h"
#include "SimulatedTime.h"
#include "TempProgramDir.h"
#include "core/Engine.h"
#include "foundation/SystemClock.h"
#include "hostmode/HostModeControl.h"
#include "terminal/FileTransfers.h"
#include "terminal/QsoChannel.h"
#include "tncsim/InProcessTransport.h"
#include "tncsim/SharedAir.h"
#include "tncsim/Tnc.h"
#include "transport/socket/tporttisocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace krx;

namespace {

constexpr int paclen = 230;
constexpr int checkMs = 5; // how often a real-time wait looks at its condition

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QByteArray randomBytes(int size) {
    QRandomGenerator random(26);
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// One copy of the program on its own program directory.
class Program {
public:
    Program(Clock &clock, const QByteArray &call, Engine::TransportFactory factory) {
        home.write("KRX.INI",
                   "[portti asetus]\r\nEMU=6\r\n[krx asetus]\r\nkieli=1\r\noma kutsu=" + call +
                       "\r\nkanavien maara=4\r\npoissa aika=0\r\nlista aika=0\r\n"
                       "messu aika=0\r\nPACLEN=" +
                       QByteArray::number(paclen) + "\r\n");
        engine = std::make_unique<Engine>(ProgramDirectory(home.path()), QStringLiteral("krx"),
                                          Services{clock, prompter, sound, shell});
        engine->setTransportFactory(std::move(factory));
        engine->start();
        engine->createChannels(4);
        engine->startHostMode();
    }
    bool polling() {
        return !engine->hostMode().isInitialising() && engine->hostMode().lineWatchdog().isActive();
    }
    bool idle() { return engine->channel(1)->procedureState().Procedure == 0; }

    test::TempProgramDir home;
    test::ScriptedPrompter prompter;
    test::RecordingSoundPlayer sound;
    test::RecordingShell shell;
    std::unique_ptr<Engine> engine;
};

struct Run {
    bool done = false;
    double seconds = 0; // of the clock the programs run on
    double wallSeconds = 0;
    double cpuSeconds = 0;
};

// Lets the programs' time pass until the condition holds; false when it did not within the
// patience (milliseconds).
using Wait = std::function<bool(const std::function<bool()> &, qint64)>;

constexpr qint64 setUpMs = 10000;
constexpr qint64 transferMs = 3600 * 1000;

// A links to B, then moves the file one way: `put` with "//BPUT", otherwise with "//BGET".
Run transfer(Program &a, Program &b, const QByteArray &data, bool put, const Wait &wait,
             const std::function<double()> &now) {
    Run run;
    if (!wait([&] { return a.polling() && b.polling(); }, setUpMs))
        return run;
    a.engine->hostMode().SendCommand(1, "C QQ1BBB");
    if (!wait([&] { return a.engine->channel(1)->linkState() == LinkState::Connected; }, setUpMs))
        return run;
    wait([] { return false; }, 2000); // the greeting arrives
    if (put)
        a.home.write("file.bin", data);
    else
        b.home.write("pub/file.bin", data);
    a.prompter.fileNext(a.home.filePath("file.bin"));
    const double start = now();
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = cpuSeconds();
    if (put)
        a.engine->fileTransfers(1)->StartAutobinSend(AutobinVariant::Krx);
    else
        a.engine->fileTransfers(1)->StartAutobinReceive(AutobinVariant::Krx);
    const bool ended = wait([&] { return a.idle() && b.idle(); }, transferMs);
    run.seconds = now() - start;
    run.wallSeconds = wall.nsecsElapsed() / 1e9;
    run.cpuSeconds = cpuSeconds() - cpuBefore;
    QFile arrived(put ? b.home.filePath("pub/FILE.BIN") : a.home.filePath("file.bin"));
    run.done = ended && arrived.open(QIODevice::ReadOnly) && arrived.readAll() == data;
    return run;
}

void print(const char *what, const Run &run, int size) {
    if (!run.done) {
        std::printf("%-44s did not complete\n", what);
        return;
    }
    std::printf("%-44s %7.2f s  %8.0f bytes/s  (wall %.2f s, CPU %.2f s)\n", what, run.seconds,
                size / run.seconds, run.wallSeconds, run.cpuSeconds);
}

Run inProcess(const QByteArray &data, bool put) {
    test::FakeClock clock;
    tncsim::SharedAir air;
    tncsim::Tnc tncA(clock);
    tncsim::Tnc tncB(clock);
    tncA.joinAir(air);
    tncB.joinAir(air);
    const auto factory = [&clock](tncsim::Tnc &tnc) {
        return [&clock, &tnc](const Settings &) {
            return std::unique_ptr<Transport>(
                std::make_unique<tncsim::InProcessTransport>(tnc, clock));
        };
    };
    Program a(clock, "QQ1AAA", factory(tncA));
    Program b(clock, "QQ1BBB", factory(tncB));
    const auto wait = [&clock](const std::function<bool()> &done, qint64 patienceMs) {
        return test::runUntil(clock, done, patienceMs);
    };
    return transfer(a, b, data, put, wait, [&clock] { return clock.elapsed() / 1000.0; });
}

Run overTcp(quint16 port, const QByteArray &data, bool put) {
    SystemClock clock;
    const auto factory = [&clock, port](const Settings &settings) {
        auto socket = std::make_unique<tporttisocket>(clock);
        socket->setLanguage(settings.language);
        socket->setServerPort(port);
        return std::unique_ptr<Transport>(std::move(socket));
    };
    Program a(clock, "QQ1AAA", factory);
    Program b(clock, "QQ1BBB", factory);
    QElapsedTimer elapsed;
    elapsed.start();
    // The event loop sleeps between events, so the CPU time is the programs' own.
    const auto wait = [](const std::function<bool()> &done, qint64 patienceMs) {
        QElapsedTimer waited;
        waited.start();
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done() || waited.elapsed() >= patienceMs)
                loop.quit();
        });
        check.start(checkMs);
        if (!done())
            loop.exec();
        return done();
    };
    return transfer(a, b, data, put, wait, [&elapsed] { return elapsed.nsecsElapsed() / 1e9; });
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const int kib = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1024;
    const QByteArray data = randomBytes(kib * 1024);
    std::printf("autobin, %d KiB, PACLEN %d, 4 channels, no link delay\n", kib, paclen);

    QProcess simulator;
    simulator.start(QStringLiteral(KRX_TNCSIM_PROGRAM),
                    {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--station"),
                     QStringLiteral("echo:QQ7ECH"), QStringLiteral("--connect-delay"),
                     QStringLiteral("0")});
    quint16 port = 0;
    if (simulator.waitForStarted(5000) && simulator.waitForReadyRead(5000)) {
        const QByteArray address = simulator.readLine().trimmed();
        port = quint16(address.mid(address.lastIndexOf(':') + 1).toUInt());
    }
    if (port == 0) {
        std::printf("krx-tncsim did not start\n");
    } else {
        print("real time, krx-tncsim over TCP, //BPUT", overTcp(port, data, true), data.size());
        print("real time, krx-tncsim over TCP, //BGET", overTcp(port, data, false), data.size());
    }
    simulator.terminate();
    simulator.waitForFinished(3000);
    print("simulated time, in-process, //BPUT", inProcess(data, true), data.size());
    print("simulated time, in-process, //BGET", inProcess(data, false), data.size());
    return 0;
}
