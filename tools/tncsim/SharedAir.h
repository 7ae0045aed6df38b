#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

namespace krx::tncsim {

class Station;
class Tnc;

// The air several simulated TNCs share, as stations on one frequency: a connect from a
// channel of one TNC to a call another TNC answers to links the two channels, so what one
// host sends on its channel the other host receives on its own, and the end of the link
// reaches both. A TNC that goes away ends its links.
class SharedAir {
public:
    SharedAir();
    ~SharedAir();
    SharedAir(const SharedAir &) = delete;
    SharedAir &operator=(const SharedAir &) = delete;

    void join(Tnc &tnc);
    void leave(Tnc &tnc);
    // The station that stands for another TNC answering to `call`, for one link from
    // `asking`; nothing when no other TNC answers to the call.
    Station *reach(Tnc &asking, const QByteArray &call);

private:
    class Bridge;

    std::vector<Tnc *> tncs_;
    std::vector<std::unique_ptr<Bridge>> bridges_;
};

} // namespace krx::tncsim
