#pragma once

#include <QTextEdit>

namespace krx {

// The composer's text: plain text of at most `maxLength` characters. In reply mode the quoted
// text is grey and whatever is added to it (typed, pasted, inserted, dropped) is black. Files
// dropped on it and 7plus file names dragged from the lists window are handed to the owner.
class ComposerTextEdit : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int maxLength = 100000;

    explicit ComposerTextEdit(QWidget *parent = nullptr);

    bool isReplyMode() const { return replyMode_; }
    // The text as typed, lines separated by '\n'. Unlike toPlainText() it keeps every
    // character, the no-break space too.
    QString messageText() const;
    // Shows the quoted text grey with the caret at its start, and turns reply mode on.
    void showQuote(const QString &quote);
    // Replaces the whole text, as typing over all of it would.
    void replaceText(const QString &text);
    void appendText(const QString &text);
    // Inserts the text at the caret; the caret stays before it.
    void insertAtCaret(const QString &text);
    // Adds the text as a new line at the end.
    void appendLine(const QString &text);

    static QColor quotedColour() { return Qt::gray; }
    static QColor addedColour() { return Qt::black; }

signals:
    void fileDropped(const QString &path);
    void sevenPlusNameDropped(const QString &name);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int length() const { return document()->characterCount() - 1; }
    // Inserts at the cursor what fits of the text, black in reply mode.
    void insert(QTextCursor &cursor, const QString &text);
    void keepWithinLength(int position, int removed, int added);
    void colour(int from, int to, const QColor &colour);
    static QTextCharFormat plainFormat(const QColor &colour);

    bool replyMode_ = false;
    bool adjusting_ = false; // the change is our own: colouring or cutting to length
};

} // namespace krx
