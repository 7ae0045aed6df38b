/*
 * Receives FBB forwarding. In line mode, FA and FB proposals are collected until F>, and the
 * answer callback decides each one by its BID. Once any are accepted, the bytes that follow are
 * compressed blocks, read with fbb::readFrames and fbb::unpack (lzhuf variant 0), one per accepted
 * proposal in order. FF ends our turn, and FQ answers the sender's FF. Each call returns the text
 * to send and whether to hang up.
 */
#include "tncsim/ForwardReceiver.h"

#include "sevenplus/FbbBlock.h"
#include "sevenplus/FbbFrames.h"

namespace krx::tncsim {

namespace {

// "FA P QQ1AB QQ2CD QQ3EF 12345_QQ1AB 1200" gives the BID "12345_QQ1AB"; a shorter line gives an
// empty BID.
constexpr int bidField = 5; // FA type from @bbs to BID size

} // namespace

ForwardReceiver::ForwardReceiver(std::function<char(const QByteArray &)> answer)
    : answer_(std::move(answer)) {}

QByteArray ForwardReceiver::bidOf(const QByteArray &proposal) {
    return proposal.split(' ').value(bidField).toUpper();
}

ForwardReceiver::Reply ForwardReceiver::received(const QByteArray &data) {
    Reply reply;
    // Accepted proposals still waiting mean block mode: every new byte belongs to a block.
    if (!accepted_.isEmpty()) {
        block_ += data;
        block(reply);
        return reply;
    }
    for (const QByteArray &text : lines_.add(data)) {
        line(text.trimmed(), reply);
        if (!accepted_.isEmpty()) {
            // The blocks follow the answer at once.
            block_ = lines_.takeRest();
            block(reply);
            return reply;
        }
    }
    return reply;
}

void ForwardReceiver::line(const QByteArray &line, Reply &reply) {
    // Any other line is ignored.
    if (line.startsWith("FA") || line.startsWith("FB")) {
        proposals_ << line;
    } else if (line.startsWith("F>")) {
        answerProposals(reply);
    } else if (line.startsWith("FF")) {
        reply.text += "FQ\r";
        reply.hangUp = true;
    }
}

void ForwardReceiver::answerProposals(Reply &reply) {
    QByteArray answers;
    for (const QByteArray &proposal : std::exchange(proposals_, {})) {
        const char answer = answer_(bidOf(proposal));
        answers += answer;
        // Only '+' and 'H' take the message; any other answer leaves it out of accepted_.
        if (answer == '+' || answer == 'H')
            accepted_ << proposal;
    }
    reply.text += "FS " + answers + '\r';
    if (accepted_.isEmpty())
        reply.text += "FF\r"; // nothing to receive: the turn is the mailbox's
}

void ForwardReceiver::block(Reply &reply) {
    while (!accepted_.isEmpty()) {
        const fbb::Frames frames = fbb::readFrames(block_);
        // Statuses from badSoh on are errors; an incomplete block just waits for more data.
        if (frames.status >= fbb::blockstatus::badSoh) {
            reply.text += "*** Protocol error: bad block\r";
            reply.hangUp = true;
            return;
        }
        if (frames.status != fbb::blockstatus::complete)
            return;
        const fbb::Unpacked unpacked =
            fbb::unpack(block_.left(frames.frameSize), lzhuf::Variant::v0);
        if (unpacked.status != fbb::blockstatus::complete) {
            reply.text += "*** Checksum error (Message could not be uncompressed.)\r";
            reply.hangUp = true;
            return;
        }
        // Each block goes with the oldest accepted proposal and is cut from the buffer, so one
        // call can finish several blocks.
        messages_.push_back({accepted_.takeFirst(), unpacked.title, unpacked.text});
        block_.remove(0, frames.frameSize);
    }
    // FF goes out only after every accepted message has arrived.
    reply.text += "FF\r";
}

} // namespace krx::tncsim
