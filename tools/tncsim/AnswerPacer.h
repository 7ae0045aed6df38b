#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

namespace krx {
class Clock;
class Timer;
} // namespace krx

namespace krx::tncsim {

class Tnc;

// Hands the TNC's answers to the host as a real TNC sends them over a line: each piece a delay
// after the one before, the first a delay after the request; in terminal mode one character a
// piece, in host mode the channel byte, then the code byte, then the rest in short pieces.
// The answer stays the TNC's until its last piece is out, so a request that arrives meanwhile
// is seen as one that did not wait. With no delay an answer goes out whole at once.
class AnswerPacer {
public:
    using Sink = std::function<void(const QByteArray &bytes)>;

    AnswerPacer(Tnc &tnc, Clock &clock, int delayMs, Sink sink);
    ~AnswerPacer();

    // The host's bytes have gone into the TNC: start handing out what it answered.
    void answerReady();

private:
    void sendPiece();

    Tnc &tnc_;
    int delayMs_;
    Sink sink_;
    std::unique_ptr<Timer> timer_;
    int piecesSent_ = 0;
};

} // namespace krx::tncsim
