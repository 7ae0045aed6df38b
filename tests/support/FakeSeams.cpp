/*
 * Stands in for the user's dialogs and the sound output. Each prompter call first records what was
 * asked, then takes the next scripted reply from that call's own queue, or a default when the
 * queue is empty. The default for a message box is the answer of its Enter button, for input the
 * initial text, and for a file dialog no file. The sound player records every path and counts as
 * audible only the paths that name a readable file.
 */
#include "FakeSeams.h"

#include <QFileInfo>

namespace krx::test {

namespace {

// Pops the front of a script queue. An empty queue yields the fallback, so a test needs to script
// only the replies that differ from the defaults.
template <typename T> T takeFront(std::deque<T> &queue, const T &fallback) {
    if (queue.empty())
        return fallback;
    // The value is copied before pop_front destroys the front element.
    const T value = queue.front();
    queue.pop_front();
    return value;
}

// The answer of the button Enter presses.
MessageAnswer defaultAnswerOf(MessageButtons buttons) {
    // YesNoDefaultNo is the only case whose Enter answer is No. Ok and OkCancel leave the switch
    // and get Ok.
    switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Yes;
    case MessageButtons::YesNoDefaultNo:
        return MessageAnswer::No;
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        break;
    }
    return MessageAnswer::Ok;
}

} // namespace

MessageAnswer ScriptedPrompter::message(const QString &caption, const QString &text,
                                        MessageIcon icon, MessageButtons buttons) {
    // The box is recorded before whileOpen runs, so the callback already finds it in `shown`.
    shown.push_back({caption, text, icon, buttons});
    if (whileOpen) {
        // The copy matters because boxes opened from the callback push onto `shown`, which can
        // reallocate it and leave a reference to back() dangling.
        const Shown open = shown.back(); // boxes opened meanwhile add to `shown`
        whileOpen(open);
    }
    // The answer is taken only after whileOpen returns. A box opened from inside the callback
    // therefore uses up the scripted answers before this outer box does.
    return takeFront(answers_, defaultAnswerOf(buttons));
}

std::optional<QString> ScriptedPrompter::input(const QString &caption, const QString &prompt,
                                               const QString &initial) {
    inputCaptions << caption;
    inputPrompts << prompt;
    // When no input is scripted, the initial text comes back, as if the user accepted it.
    return takeFront(inputs_, std::optional<QString>(initial));
}

std::optional<QString> ScriptedPrompter::openFileName(const QString &caption,
                                                      const QString &directory,
                                                      const QString &filter) {
    fileDialogs.push_back({caption, directory, filter});
    // When no file is scripted, the result is empty, as if the dialog was cancelled.
    return takeFront(files_, std::optional<QString>());
}

std::optional<QString> ScriptedPrompter::saveFileName(const QString &caption,
                                                      const QString &directory,
                                                      const QString &filter, ExistingFile) {
    // Save dialogs share the open dialogs' record list and file queue. The ExistingFile choice is
    // not recorded.
    fileDialogs.push_back({caption, directory, filter});
    return takeFront(files_, std::optional<QString>());
}

bool RecordingSoundPlayer::play(const QString &path) {
    played << path;
    const QFileInfo file(path);
    // A folder, a missing path or an unreadable file is still added to `played`, but it is not
    // audible and the call returns false.
    if (!file.isFile() || !file.isReadable())
        return false;
    audible << path;
    return true;
}

} // namespace krx::test
