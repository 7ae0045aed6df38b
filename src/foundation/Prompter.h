#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace krx {

enum class MessageIcon { None, Information, Warning, Error, Question };
// YesNoDefaultNo: Yes and No, with No as the button Enter presses.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };
// What becomes of a chosen file that exists: replaced (the dialog asks first) or appended to
// (nothing is lost, so nothing is asked).
enum class ExistingFile { Replace, Append };

// A question asked with Prompter::ask. Cancelling it, or destroying it, drops its answer:
// a procedure that has ended never hears the answer to its question.
class PendingQuestion {
public:
    PendingQuestion() = default;
    explicit PendingQuestion(std::shared_ptr<bool> cancelled) : cancelled_(std::move(cancelled)) {}
    PendingQuestion(PendingQuestion &&) = default;
    PendingQuestion &operator=(PendingQuestion &&other) noexcept;
    ~PendingQuestion() { cancel(); }

    bool isOpen() const { return cancelled_ && !*cancelled_; }
    void cancel();

private:
    std::shared_ptr<bool> cancelled_;
};

// Message boxes, input boxes and file dialogs; tests script the answers.
//
// The direct calls (message, input, the file dialogs) wait for the user, as a modal box does:
// only a window's own handlers use them. Nothing on the wire path (a transport's delivery,
// routing, a procedure's handler, an engine timer) waits for a person: it uses notify and ask,
// which show their box after the handler has returned, one box at a time, in order.
class Prompter {
public:
    Prompter();
    virtual ~Prompter();

    // An empty caption means the application title.
    virtual MessageAnswer message(const QString &caption, const QString &text, MessageIcon icon,
                                  MessageButtons buttons) = 0;
    // Returns the text entered, or nothing when the user cancels.
    virtual std::optional<QString> input(const QString &caption, const QString &prompt,
                                         const QString &initial) = 0;
    // Return the chosen path, or nothing when the user cancels.
    virtual std::optional<QString> openFileName(const QString &caption, const QString &directory,
                                                const QString &filter) = 0;
    virtual std::optional<QString> saveFileName(const QString &caption, const QString &directory,
                                                const QString &filter, ExistingFile existing) = 0;

    // A plain message with an OK button, as the program shows most of its notices.
    void show(const QString &text) {
        message(QString(), text, MessageIcon::None, MessageButtons::Ok);
    }

    // A notice from the wire path, with an OK button.
    void notify(const QString &caption, const QString &text, MessageIcon icon = MessageIcon::None);
    // A question from the wire path; `answered` gets the answer later unless the question
    // was cancelled first.
    [[nodiscard]] PendingQuestion ask(const QString &caption, const QString &text, MessageIcon icon,
                                      MessageButtons buttons,
                                      std::function<void(MessageAnswer)> answered);
    // An input box from the wire path; `answered` gets the text, or nothing when cancelled.
    [[nodiscard]] PendingQuestion
    askInput(const QString &caption, const QString &prompt, const QString &initial,
             std::function<void(const std::optional<QString> &)> answered);

private:
    void enqueue(std::function<void()> box);
    void showQueued();

    std::deque<std::function<void()>> queued_;
    bool showing_ = false;
    bool scheduled_ = false;
    // Receives the queued call that shows the boxes; it goes with the prompter.
    std::unique_ptr<QObject> context_;
};

} // namespace krx
