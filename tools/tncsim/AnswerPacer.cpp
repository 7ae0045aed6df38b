/*
 * Paces the simulated TNC's answer to the host with a timer made by the given clock. answerReady
 * either passes the whole output at once when the delay is zero, or starts the timer unless it is
 * already running. Each timeout then takes one piece from the TNC until none is left.
 */
#include "tncsim/AnswerPacer.h"

#include "foundation/Clock.h"
#include "tncsim/Tnc.h"

namespace krx::tncsim {

namespace {

constexpr qsizetype restPieceBytes = 8;

} // namespace

AnswerPacer::AnswerPacer(Tnc &tnc, Clock &clock, int delayMs, Sink sink)
    : tnc_(tnc), delayMs_(delayMs), sink_(std::move(sink)), timer_(clock.createTimer()) {
    timer_->setInterval(delayMs_);
    timer_->onTimeout([this] { sendPiece(); });
}

AnswerPacer::~AnswerPacer() = default;

void AnswerPacer::answerReady() {
    if (delayMs_ == 0) {
        const QByteArray answer = tnc_.takeOutput();
        if (!answer.isEmpty())
            sink_(answer);
        return;
    }
    if (!timer_->isActive() && tnc_.hasOutput()) {
        piecesSent_ = 0;
        timer_->start();
    }
}

void AnswerPacer::sendPiece() {
    // Terminal text goes one byte a piece; otherwise the first two pieces, channel and code, are
    // one byte each and the rest up to eight bytes.
    const qsizetype size = tnc_.outputIsTerminalText() || piecesSent_ < 2 ? 1 : restPieceBytes;
    const QByteArray piece = tnc_.takeOutput(size);
    ++piecesSent_;
    if (!piece.isEmpty())
        sink_(piece);
    if (!tnc_.hasOutput()) {
        timer_->stop();
        piecesSent_ = 0;
    }
}

} // namespace krx::tncsim
