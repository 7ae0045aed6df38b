#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace krx {

// Turns SIGTERM, SIGINT and SIGHUP (a shutdown, an interrupt, the end of the session) into a
// Qt signal on the main thread, so the program can end in order. A second one ends the process
// at once. One instance at a time.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    bool isWatching() const { return notifier_ != nullptr; }

signals:
    void terminationRequested();

private:
    void takeSignal();

    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace krx
