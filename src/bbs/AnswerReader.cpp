#include "bbs/AnswerReader.h"

#include "bbs/BufferedLines.h"
#include "foundation/Clock.h"
#include "hostmode/SendOperations.h"
#include "terminal/QsoChannel.h"

namespace krx {

QByteArray promptShape(const QByteArray &line) {
    QByteArray shape;
    bool inDigits = false;
    for (const char c : line.trimmed().toUpper()) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit)
            shape += c;
        else if (!inDigits)
            shape += '#';
        inDigits = digit;
    }
    return shape;
}

AnswerReader::AnswerReader(QsoChannel &channel, PromptRule rule, Handlers handlers)
    : channel_(channel), rule_(rule), handlers_(std::move(handlers)),
      quiet_(channel.context().run.services.clock.createTimer()) {
    quiet_->onTimeout([this] { quiet(); });
}

AnswerReader::~AnswerReader() = default;

void AnswerReader::receive(const QByteArray &data) {
    QByteArray bytes = data;
    // A CR LF split between two records is one line end, not an LF starting the next line.
    if (std::exchange(lineEndAtRecordEnd_, bytes.endsWith('\r')) && bytes.startsWith('\n'))
        bytes.remove(0, 1);
    if (bytes.isEmpty())
        return; // nothing new: the silence goes on
    quiet_->start(channel_.send().answerQuietMs(channel_.channel()));
    if (held_) {
        // More came: the line was text that only looked like the prompt.
        const QByteArray line = *std::exchange(held_, std::nullopt);
        if (!handlers_.line(line))
            return;
    }
    buffer_ += bytes;
    takeLines();
}

void AnswerReader::takeLines() {
    while (const std::optional<QByteArray> line = takeLine(buffer_)) {
        // Every line passes the prompt test, which also answers a login challenge.
        const bool prompt = channel_.IsPrompt(*line);
        last_ = *line;
        if (buffer_.isEmpty() && endsAnswer(*line, prompt)) {
            if (rule_ == PromptRule::Guarded) {
                held_ = *line;
                return;
            }
            quiet_->stop();
            handlers_.prompt(*line);
            return;
        }
        if (!handlers_.line(*line))
            return;
    }
    answerPagingQuestion();
}

bool AnswerReader::endsAnswer(const QByteArray &line, bool prompt) const {
    if (!prompt)
        return false;
    return rule_ == PromptRule::AtOnce || promptShape_.isEmpty() ||
           promptShape(line) == promptShape_;
}

void AnswerReader::answerPagingQuestion() {
    // Only when it ends what came: a message line with these words has its line end after them.
    if (buffer_ != listingPagingQuestion && buffer_ != pagingQuestion)
        return;
    buffer_.clear();
    channel_.send().SendText(channel_.channel(), "\r");
}

void AnswerReader::quiet() {
    quiet_->stop();
    if (held_) {
        const QByteArray prompt = *std::exchange(held_, std::nullopt);
        promptShape_ = promptShape(prompt);
        handlers_.prompt(prompt);
        return;
    }
    handlers_.waiting(buffer_.isEmpty() ? last_ : buffer_);
}

void AnswerReader::commandSent() {
    quiet_->stop();
    buffer_.clear();
    held_.reset();
    last_.clear();
}

void AnswerReader::stop() {
    commandSent();
    promptShape_.clear();
    lineEndAtRecordEnd_ = false;
}

} // namespace krx
