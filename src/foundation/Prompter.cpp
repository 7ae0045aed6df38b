/*
 * Keeps the wire-path notices and questions as closures in a queue, shown one at a time by a call
 * posted to the event loop after the current handler returns. ask and askInput share a flag with
 * the PendingQuestion they return, so cancelling it skips the box or drops its answer.
 */
#include "foundation/Prompter.h"

#include <QObject>

namespace krx {

PendingQuestion &PendingQuestion::operator=(PendingQuestion &&other) noexcept {
    if (this != &other) {
        // The question held before is cancelled first, so its answer cannot reach a procedure that
        // replaced it.
        cancel();
        cancelled_ = std::move(other.cancelled_);
    }
    return *this;
}

void PendingQuestion::cancel() {
    if (cancelled_)
        *cancelled_ = true;
}

Prompter::Prompter() : context_(std::make_unique<QObject>()) {}

Prompter::~Prompter() = default;

void Prompter::notify(const QString &caption, const QString &text, MessageIcon icon) {
    enqueue([this, caption, text, icon] { message(caption, text, icon, MessageButtons::Ok); });
}

PendingQuestion Prompter::ask(const QString &caption, const QString &text, MessageIcon icon,
                              MessageButtons buttons, std::function<void(MessageAnswer)> answered) {
    auto cancelled = std::make_shared<bool>(false);
    enqueue([this, caption, text, icon, buttons, answered = std::move(answered), cancelled] {
        if (*cancelled)
            return;
        const MessageAnswer answer = message(caption, text, icon, buttons);
        // Checked again after the box: it runs the event loop, so the question may be cancelled
        // while open.
        if (!*cancelled)
            answered(answer);
    });
    return PendingQuestion(cancelled);
}

PendingQuestion Prompter::askInput(const QString &caption, const QString &prompt,
                                   const QString &initial,
                                   std::function<void(const std::optional<QString> &)> answered) {
    auto cancelled = std::make_shared<bool>(false);
    enqueue([this, caption, prompt, initial, answered = std::move(answered), cancelled] {
        if (*cancelled)
            return;
        const std::optional<QString> text = input(caption, prompt, initial);
        if (!*cancelled)
            answered(text);
    });
    return PendingQuestion(cancelled);
}

void Prompter::enqueue(std::function<void()> box) {
    queued_.push_back(std::move(box));
    // A posted call or a running loop will reach the new entry, so only the first box of a batch
    // posts a call.
    if (scheduled_ || showing_)
        return;
    scheduled_ = true;
    // Tied to context_, so Qt drops the posted call if the prompter is destroyed first.
    QMetaObject::invokeMethod(
        context_.get(), [this] { showQueued(); }, Qt::QueuedConnection);
}

// A box runs the event loop while it is open, so more notices may come meanwhile: they wait
// for the box before them.
void Prompter::showQueued() {
    scheduled_ = false;
    showing_ = true;
    while (!queued_.empty()) {
        const std::function<void()> box = std::move(queued_.front());
        // Taken off before it runs, so boxes enqueued while it is open are shown next by this
        // loop.
        queued_.pop_front();
        box();
    }
    showing_ = false;
}

} // namespace krx
