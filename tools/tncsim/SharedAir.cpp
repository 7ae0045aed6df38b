#include "tncsim/SharedAir.h"

#include "tncsim/Station.h"
#include "tncsim/Tnc.h"

#include <algorithm>

namespace krx::tncsim {

// One link between a channel of the calling TNC and a channel of the called one. Each TNC sees
// a station at its end: the calling TNC one with the called call, the called TNC one with the
// caller's call.
class SharedAir::Bridge {
public:
    Bridge(Tnc &caller, Tnc &called, const QByteArray &calledCall)
        : callerEnd_(*this, calledCall, &caller), calledTnc_(&called) {}

    Station &callerEnd() { return callerEnd_; }
    // Never linked (the connect was refused), or ended at both ends.
    bool isOver() const {
        return !linked_ || (!callerEnd_.connection && !(calledEnd_ && calledEnd_->connection));
    }
    bool involves(const Tnc &tnc) const { return callerEnd_.tnc == &tnc || calledTnc_ == &tnc; }
    // The TNC goes away: its side is forgotten without a word to it, and the other side hears
    // the end of the link.
    void drop(const Tnc &tnc) {
        End *gone = callerEnd_.tnc == &tnc ? &callerEnd_ : calledEnd_.get();
        calledTnc_ = calledTnc_ == &tnc ? nullptr : calledTnc_;
        if (!gone)
            return;
        gone->connection = nullptr;
        gone->tnc = nullptr;
        if (gone->other)
            gone->other->hangUp();
    }

private:
    struct End final : Station {
        End(Bridge &bridge, const QByteArray &call, Tnc *tnc)
            : Station(call), bridge(bridge), tnc(tnc) {}

        ConnectAnswer answerConnect(const QByteArray &fromCall) override {
            return bridge.answer(fromCall);
        }
        void connected(Connection &link) override {
            connection = &link;
            if (this == &bridge.callerEnd_)
                bridge.reachCalled();
        }
        void received(Connection &, const QByteArray &data) override {
            if (other && other->connection)
                other->connection->send(data);
        }
        void disconnected(Connection &) override {
            connection = nullptr;
            if (other)
                other->hangUp();
        }
        void connectFailed(const QByteArray &, ConnectAnswer) override {
            bridge.callerEnd_.hangUp();
        }
        void hangUp() {
            if (Connection *link = std::exchange(connection, nullptr))
                link->disconnect();
        }

        Bridge &bridge;
        Tnc *tnc;
        End *other = nullptr;
        Connection *connection = nullptr;
    };

    ConnectAnswer answer(const QByteArray &callerCall) {
        callerCall_ = callerCall;
        return calledTnc_ && calledTnc_->hasFreeChannel() ? ConnectAnswer::Accept
                                                          : ConnectAnswer::Busy;
    }

    // The calling channel's link is up: the called TNC hears the caller.
    void reachCalled() {
        linked_ = true;
        calledEnd_ = std::make_unique<End>(*this, callerCall_, calledTnc_);
        calledEnd_->other = &callerEnd_;
        callerEnd_.other = calledEnd_.get();
        calledTnc_->radio().connect(*calledEnd_, callerEnd_.call());
    }

    End callerEnd_;
    Tnc *calledTnc_;
    std::unique_ptr<End> calledEnd_;
    QByteArray callerCall_;
    bool linked_ = false;
};

SharedAir::SharedAir() = default;

SharedAir::~SharedAir() = default;

void SharedAir::join(Tnc &tnc) {
    tncs_.push_back(&tnc);
}

void SharedAir::leave(Tnc &tnc) {
    std::erase(tncs_, &tnc);
    for (const auto &bridge : bridges_)
        if (bridge->involves(tnc))
            bridge->drop(tnc);
}

Station *SharedAir::reach(Tnc &asking, const QByteArray &call) {
    // A bridge is made just before its link comes up or is refused: the older ones that are
    // not linked now never will be.
    std::erase_if(bridges_, [](const auto &bridge) { return bridge->isOver(); });
    const auto called = std::find_if(tncs_.begin(), tncs_.end(), [&](const Tnc *tnc) {
        return tnc != &asking && tnc->hasOwnCall(call);
    });
    if (called == tncs_.end())
        return nullptr;
    bridges_.push_back(std::make_unique<Bridge>(asking, **called, call));
    return &bridges_.back()->callerEnd();
}

} // namespace krx::tncsim
