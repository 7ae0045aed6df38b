#include "FakeSeams.h"

#include <QFileInfo>

namespace krx::test {

namespace {

template <typename T> T takeFront(std::deque<T> &queue, const T &fallback) {
    if (queue.empty())
        return fallback;
    const T value = queue.front();
    queue.pop_front();
    return value;
}

// What Enter answers: the default button.
MessageAnswer firstAnswerOf(MessageButtons buttons) {
    if (buttons == MessageButtons::YesNoDefaultNo)
        return MessageAnswer::No;
    return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel
               ? MessageAnswer::Yes
               : MessageAnswer::Ok;
}

} // namespace

MessageAnswer ScriptedPrompter::message(const QString &caption, const QString &text,
                                        MessageIcon icon, MessageButtons buttons) {
    shown.push_back({caption, text, icon, buttons});
    if (whileOpen) {
        const Shown open = shown.back(); // boxes opened meanwhile add to `shown`
        whileOpen(open);
    }
    return takeFront(answers_, firstAnswerOf(buttons));
}

std::optional<QString> ScriptedPrompter::input(const QString &caption, const QString &prompt,
                                               const QString &initial) {
    inputCaptions << caption;
    inputPrompts << prompt;
    return takeFront(inputs_, std::optional<QString>(initial));
}

std::optional<QString> ScriptedPrompter::openFileName(const QString &, const QString &,
                                                      const QString &) {
    return takeFront(files_, std::optional<QString>());
}

std::optional<QString> ScriptedPrompter::saveFileName(const QString &, const QString &,
                                                      const QString &, ExistingFile) {
    return takeFront(files_, std::optional<QString>());
}

bool RecordingSoundPlayer::play(const QString &path) {
    played << path;
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return false;
    audible << path;
    return true;
}

} // namespace krx::test
