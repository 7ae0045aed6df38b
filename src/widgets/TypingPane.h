#pragma once

#include <QByteArray>
#include <QPlainTextEdit>
#include <functional>

namespace krx {

// Where the user types what goes out (the TX pane, the monitor's command pane). Enter hands
// the line holding the caret on, Ctrl+Enter hands it on as a command, and the other control
// characters 1 to 27 go out at once; Ctrl+M, Ctrl+J, Ctrl+H and Ctrl+[ act as Enter,
// Ctrl+Enter, Backspace and Escape. Backspace on an empty line does nothing. After a line
// is handed on the caret goes to the next line; text after it is never split.
class TypingPane : public QPlainTextEdit {
    Q_OBJECT
public:
    // What the window does with the typing; each returns whether it took the key (a key not
    // taken acts as in any editor).
    struct Actions {
        std::function<bool(const QByteArray &line)> enter;
        std::function<void(const QByteArray &line)> command;
        std::function<bool(char character)> control;
    };

    explicit TypingPane(Actions actions, QWidget *parent = nullptr);

    // The character a key gives as the typing rules see it, or 0: Enter is CR, Ctrl+Enter LF,
    // Ctrl with a letter the control character of that letter.
    static char typedControlOf(const QKeyEvent &event);
    // Cut, copy, paste and select all, which belong to the window's menu.
    static bool isEditShortcut(const QKeyEvent &event);

    // The line holding the caret, in the ANSI code page.
    QByteArray currentLine() const;

    // A few lines high, as its window sets the minimum: the pane below takes the rest.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool takeKey(const QKeyEvent &event);
    void finishTypedLine();

    Actions actions_;
};

} // namespace krx
