#pragma once

#include "tncsim/Station.h"

namespace krx::test {

// A link to one simulated station with the test as the other end: what the station sends is
// kept, and ending the link tells the station, as the simulator's link layer does.
class StationLink final : public tncsim::Connection {
public:
    StationLink(tncsim::Station &station, QByteArray callerCall)
        : station_(station), callerCall_(std::move(callerCall)) {
        station_.connected(*this);
    }
    ~StationLink() override { disconnect(); }
    StationLink(const StationLink &) = delete;
    StationLink &operator=(const StationLink &) = delete;

    QByteArray localCall() const override { return station_.call(); }
    QByteArray remoteCall() const override { return callerCall_; }
    bool isOpen() const override { return open_; }
    void send(const QByteArray &data) override { heard += data; }
    void disconnect() override {
        if (!open_)
            return;
        open_ = false;
        station_.disconnected(*this);
    }
    // The test's words to the station.
    void say(const QByteArray &data) { station_.received(*this, data); }

    QByteArray heard;

private:
    tncsim::Station &station_;
    QByteArray callerCall_;
    bool open_ = true;
};

} // namespace krx::test
