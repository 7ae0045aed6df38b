/*
 * Holds the composer's plain text to at most maxLength characters. Once a quote is shown, it
 * colours new text with addedColour while the quote keeps quotedColour. Every inserting path
 * (replaceText, appendText, insertAtCaret, dropped text) goes through insert, which cuts the text
 * to the room left. keyPressEvent refuses printable keys at the limit, and keepWithinLength, run
 * on each contentsChange, removes whatever still pushes past it. Dropped 7plus names and local
 * files are not inserted but passed on as signals.
 */
#include "messages/ui/ComposerTextEdit.h"

#include "foundation/DragFormats.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QUrl>

namespace krx {

ComposerTextEdit::ComposerTextEdit(QWidget *parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // contentsChange also fires for the removal keepWithinLength makes itself, which is why it
    // checks adjusting_.
    connect(document(), &QTextDocument::contentsChange, this, &ComposerTextEdit::keepWithinLength);
}

// Weight, italic and underline are set explicitly, so merging this format clears them as well as
// setting the colour.
QTextCharFormat ComposerTextEdit::plainFormat(const QColor &colour) {
    QTextCharFormat format;
    format.setForeground(colour);
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    return format;
}

void ComposerTextEdit::showQuote(const QString &quote) {
    // The quote is cut before it is shown, so a long quote cannot break the limit. Clearing the
    // modified flag afterwards keeps the quote from counting as a change.
    setPlainText(quote.left(maxLength));
    colour(0, length(), quotedColour());
    replyMode_ = true;
    moveCursor(QTextCursor::Start);
    document()->setModified(false);
}

void ComposerTextEdit::insert(QTextCursor &cursor, const QString &text) {
    // A selection is replaced, so its characters count as free room. With 99990 characters and 5
    // selected, the room is 100000 - 99990 + 5 = 15, and a 20-character text is cut to its first
    // 15.
    const int room = maxLength - length() + (cursor.selectionEnd() - cursor.selectionStart());
    const QString fitting = text.left(std::max(room, 0));
    if (!replyMode_) {
        cursor.insertText(fitting);
        return;
    }
    // The caret's format is merged with the black one, so text inserted inside the grey quote is
    // black but keeps any other attributes.
    QTextCharFormat format = cursor.charFormat();
    format.merge(plainFormat(addedColour()));
    cursor.insertText(fitting, format);
}

void ComposerTextEdit::replaceText(const QString &text) {
    QTextCursor cursor(document());
    // With the whole document selected, the room in insert is the full maxLength.
    cursor.select(QTextCursor::Document);
    insert(cursor, text);
}

void ComposerTextEdit::appendText(const QString &text) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    insert(cursor, text);
}

void ComposerTextEdit::insertAtCaret(const QString &text) {
    QTextCursor cursor = textCursor();
    // insertText leaves the cursor after the new text; going back to the remembered position
    // leaves the caret before it.
    const int caret = cursor.position();
    insert(cursor, text);
    cursor.setPosition(caret);
    setTextCursor(cursor);
}

QString ComposerTextEdit::messageText() const {
    // toRawText keeps characters such as the no-break space. Paragraph and line separators become
    // '\n'.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void ComposerTextEdit::appendLine(const QString &text) {
    const QString current = toPlainText();
    // A newline is put in front only when there is text that does not already end in one: "abc"
    // gets "\nsig", while an empty text gets "sig".
    appendText(current.isEmpty() || current.endsWith(QLatin1Char('\n')) ? text
                                                                        : QLatin1Char('\n') + text);
}

void ComposerTextEdit::colour(int from, int to, const QColor &colour) {
    // An empty or reversed range changes nothing.
    if (to <= from)
        return;
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(plainFormat(colour));
}

void ComposerTextEdit::keyPressEvent(QKeyEvent *event) {
    // Enter ('\r') and Backspace ('\b') fall below the blank, so they are never blocked here; an
    // Enter at the limit is trimmed again by keepWithinLength.
    const bool typesText = !event->text().isEmpty() && event->text().at(0) >= QLatin1Char(' ') &&
                           !(event->modifiers() & Qt::ControlModifier);
    // With a selection the typed character replaces it, so it is let through even at the limit.
    if (typesText && length() >= maxLength && !textCursor().hasSelection())
        return;
    // What is typed takes the caret's format: in reply mode that is black.
    if (typesText && replyMode_)
        mergeCurrentCharFormat(plainFormat(addedColour()));
    QTextEdit::keyPressEvent(event);
}

// A last guard for text that arrives another way (an input method): what does not fit is
// taken away just before the caret, where it arrived.
void ComposerTextEdit::keepWithinLength(int position, int /*removed*/, int added) {
    const int excess = length() - maxLength;
    if (adjusting_ || excess <= 0)
        return;
    // adjusting_ stays true until return, so the removal below does not run this method again.
    const QScopedValueRollback<bool> own(adjusting_, true);
    const int caret = textCursor().position();
    // The cut ends at the caret when the caret lies inside the added range, otherwise at the
    // range's end. For position 10, added 5, caret 13 and excess 2, characters 11 to 13 are
    // removed.
    const int end = caret > position && caret <= position + added ? caret : position + added;
    QTextCursor cursor(document());
    cursor.setPosition(std::max(0, std::min(end, length()) - excess));
    cursor.setPosition(std::min(end, length()), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

bool ComposerTextEdit::canInsertFromMimeData(const QMimeData *source) const {
    // The two extra formats make the widget accept such drops; they never reach the text.
    return source->hasFormat(QLatin1String(sevenPlusNameFormat)) || source->hasUrls() ||
           QTextEdit::canInsertFromMimeData(source);
}

void ComposerTextEdit::insertFromMimeData(const QMimeData *source) {
    // The 7plus name is checked first, and its bytes are read as UTF-8.
    if (source->hasFormat(QLatin1String(sevenPlusNameFormat))) {
        emit sevenPlusNameDropped(
            QString::fromUtf8(source->data(QLatin1String(sevenPlusNameFormat))));
        return;
    }
    if (source->hasUrls()) {
        const QList<QUrl> urls = source->urls();
        // Only the first URL counts, and only a local file is passed on; any other URL drop is
        // consumed with no effect.
        if (urls.constFirst().isLocalFile())
            emit fileDropped(urls.constFirst().toLocalFile());
        return;
    }
    // Dropped or pasted plain text goes through insert, so the limit and the reply colour apply,
    // and the caret ends after it.
    QTextCursor cursor = textCursor();
    insert(cursor, source->text());
    setTextCursor(cursor);
}

} // namespace krx
