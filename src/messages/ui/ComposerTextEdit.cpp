#include "messages/ui/ComposerTextEdit.h"

#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

namespace krx {

ComposerTextEdit::ComposerTextEdit(QWidget *parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(document(), &QTextDocument::contentsChange, this, &ComposerTextEdit::contentsChanged);
}

void ComposerTextEdit::showQuote(const QString &quote) {
    {
        const QScopedValueRollback<bool> own(adjusting_, true);
        setPlainText(quote.left(maxLength));
        colour(0, document()->characterCount() - 1, quotedColour());
    }
    replyMode_ = true;
    moveCursor(QTextCursor::Start);
    document()->setModified(false);
}

void ComposerTextEdit::replaceText(const QString &text) {
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
}

void ComposerTextEdit::appendText(const QString &text) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

void ComposerTextEdit::insertAtCaret(const QString &text) {
    QTextCursor cursor = textCursor();
    const int caret = cursor.position();
    cursor.insertText(text);
    cursor.setPosition(caret);
    setTextCursor(cursor);
}

void ComposerTextEdit::appendLine(const QString &text) {
    const QString current = toPlainText();
    appendText(current.isEmpty() || current.endsWith(QLatin1Char('\n')) ? text
                                                                        : QLatin1Char('\n') + text);
}

void ComposerTextEdit::colour(int from, int to, const QColor &colour) {
    if (to <= from)
        return;
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(colour);
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    cursor.mergeCharFormat(format);
}

void ComposerTextEdit::contentsChanged(int position, int /*removed*/, int added) {
    if (adjusting_ || added <= 0)
        return;
    const QScopedValueRollback<bool> own(adjusting_, true);
    const int length = document()->characterCount() - 1; // without the closing paragraph mark
    int end = std::min(position + added, length);
    const int excess = length - maxLength;
    if (excess > 0) {
        QTextCursor cursor(document());
        cursor.setPosition(std::max(position, end - excess));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        end = std::min(end, document()->characterCount() - 1);
    }
    if (replyMode_)
        colour(position, end, addedColour());
}

bool ComposerTextEdit::canInsertFromMimeData(const QMimeData *source) const {
    return source->hasFormat(QLatin1String(sevenPlusNameFormat)) || source->hasUrls() ||
           QTextEdit::canInsertFromMimeData(source);
}

void ComposerTextEdit::insertFromMimeData(const QMimeData *source) {
    if (source->hasFormat(QLatin1String(sevenPlusNameFormat))) {
        emit sevenPlusNameDropped(
            QString::fromUtf8(source->data(QLatin1String(sevenPlusNameFormat))));
        return;
    }
    if (source->hasUrls()) {
        const QList<QUrl> urls = source->urls();
        if (urls.constFirst().isLocalFile())
            emit fileDropped(urls.constFirst().toLocalFile());
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

} // namespace krx
