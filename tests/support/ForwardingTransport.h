#pragma once

#include "transport/Transport.h"

#include <memory>

namespace krx::test {

// A transport that hands everything on to another one, and its reports back; tests and
// benchmarks derive from it to watch or change what passes on the way.
class ForwardingTransport : public Transport {
public:
    explicit ForwardingTransport(std::unique_ptr<Transport> inner) : inner_(std::move(inner)) {
        connect(inner_.get(), &Transport::tulleet_merkit, this, &Transport::tulleet_merkit);
        connect(inner_.get(), &Transport::failed, this, &Transport::failed);
    }

    void SetActive(bool active) override { inner_->SetActive(active); }
    bool isActive() const override { return inner_->isActive(); }
    void SendFrame(const QByteArray &frame) override { inner_->SendFrame(frame); }
    QByteArray TakeResponse() override { return inner_->TakeResponse(); }
    void hostModeConfirmed() override { inner_->hostModeConfirmed(); }
    void pauseTicks() override { inner_->pauseTicks(); }

private:
    std::unique_ptr<Transport> inner_;
};

} // namespace krx::test
