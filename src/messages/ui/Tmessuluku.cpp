/*
 * Shows one fetched message, either as text in a read-only pane or, for HTML, in a page view, and
 * turns keys and popup commands into closing with back, kill or reply. OpenMessage records the
 * files and title, then queues load. Load finds the files again, reads the text and the HTML,
 * chooses between text and page, sets the caption and places the caret below the routing lines or
 * on a pending search. A ShowFound that arrives before loading is kept in pendingSearch_ until
 * load uses it. Every close goes through closeWith, which records action_, and closeEvent reports
 * that action only when the close is accepted.
 */
#include "messages/ui/Tmessuluku.h"

#include "foundation/CodePage.h"
#include "foundation/Prompter.h"
#include "messages/ReaderText.h"
#include "messages/ui/LocalPageView.h"
#include "messages/ui/ReaderTexts.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace krx {

namespace t = readertexts;

Tmessuluku::Tmessuluku(ReaderSetup setup, int listIndex, int recordIndex, QWidget *parent)
    : MdiChildWindow(parent), setup_(std::move(setup)), listIndex_(listIndex),
      recordIndex_(recordIndex), memo_(new QPlainTextEdit(this)) {
    // Qt deletes the window once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setClosingAllowed(true);
    setWindowTitle(t::initialCaption.in(setup_.language));
    memo_->setObjectName(QStringLiteral("memo"));
    memo_->setReadOnly(true);
    // Read-only, yet the caret is shown and moves with the keys.
    memo_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The filter lets handleKey see the pane's keys before the pane itself handles them.
    memo_->installEventFilter(this);
    // Focusing the window focuses the pane; showPage later moves the proxy to the page view.
    setFocusProxy(memo_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo_);
    buildMenus();
    setBaseFontFace(QStringLiteral("Courier New"));
}

void Tmessuluku::buildMenus() {
    const Language language = setup_.language;
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(language == Language::English ? QStringLiteral("MainMenu2")
                                                         : QStringLiteral("MainMenu1"));
    layout()->setMenuBar(menuBar);
    // Copy and select-all act on whichever view is showing, so one popup serves both views.
    const auto copy = [this] {
        if (pageShown_)
            pageView_->copy();
        else
            memo_->copy();
    };
    const auto selectAll = [this] {
        if (pageShown_)
            pageView_->selectAll();
        else
            memo_->selectAll();
    };
    QMenu *edit = menuBar->addMenu(t::editMenu.in(language));
    // Each action goes into the Edit menu and onto the window, with a widget-with-children
    // context, so its key works only while focus is inside this reader.
    const auto addShortcut = [this, edit](const BiText &caption, QKeySequence::StandardKey key,
                                          const std::function<void()> &run) {
        QAction *action = edit->addAction(caption.in(setup_.language), this, run);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    };
    addShortcut(t::copy, QKeySequence::Copy, copy);
    addShortcut(t::selectAll, QKeySequence::SelectAll, selectAll);

    auto *popup = new QMenu(this);
    popup->setObjectName(language == Language::English ? QStringLiteral("PopupMenu2")
                                                       : QStringLiteral("PopupMenu1"));
    const auto add = [this, popup](const BiText &caption, const std::function<void()> &run) {
        return popup->addAction(caption.in(setup_.language), this, run);
    };
    // Back, reply and kill all close through closeWith, so the closed signal carries the choice.
    add(t::back, [this] {
        closeWith(ReaderClosing::Back);
    })->setStatusTip(t::backHint.in(language));
    add(t::reply, [this] { closeWith(ReaderClosing::Reply); });
    add(t::kill, [this] { closeWith(ReaderClosing::Kill); });
    add(t::popupCopy, copy);
    add(t::popupSelectAll, selectAll);
    add(t::print, [this] { print(); });
    add(t::saveAs, [this] { saveAs(); });
    add(t::convert7to8, [this] { replaceText(readertext::sevenBitToEightBit(text_)); });
    // In the text view, the caret and scroll are placed below the routing again after the font
    // changes, and the main window is told the new toggle state.
    toggleFont_ = add(t::toggleFont, [this] {
        toggleFont();
        if (!pageShown_)
            placeCaretBelowRouting();
        emit fontToggled(isToggled());
    });
    toggleFont_->setCheckable(true);
    toggleFont_->setChecked(isToggled());
    // Queued, so the reload, which hides and reshows the views, runs after the menu action has
    // finished.
    showHtml_ = add(t::showHtml, [this] {
        QMetaObject::invokeMethod(
            this, [this] { load(true); }, Qt::QueuedConnection);
    });
    showHtml_->setObjectName(QStringLiteral("showHtml"));
    // Hidden until load meets an HTML file that it may not show as a page.
    showHtml_->setVisible(false);
    showHtml_->setEnabled(false);
    popup_ = popup;
    usePopupIn(memo_);
}

void Tmessuluku::usePopupIn(QWidget *view) {
    // A custom menu policy replaces the view's own menu with popup_; both the pane and the page
    // view use it.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, popup_,
            [this, view](const QPoint &at) { popup_->popup(view->mapToGlobal(at)); });
}

// Located now so that load knows the base path; load locates the files again from it.
void Tmessuluku::OpenMessage(const QString &messagePath, const QString &title) {
    files_ = locateReaderFiles(messagePath);
    title_ = title;
    // Shown first, loaded after: the window appears at once even for a long message.
    QMetaObject::invokeMethod(
        this, [this] { load(false); }, Qt::QueuedConnection);
}

// Load can run again for show-HTML, so it first resets to the text view. Text and HTML files are
// read in that order. An HTML file that can be shown as a page replaces the pane. Otherwise its
// source replaces any text in the pane, and the show-HTML command appears when pages were not
// allowed. Example: with both files present and htmlAllowed returning false, the text is shown and
// is then replaced by the HTML source, and show-HTML is offered.
void Tmessuluku::load(bool pageWanted) {
    const Language language = setup_.language;
    showHtml_->setVisible(false);
    showHtml_->setEnabled(false);
    pageShown_ = false;
    if (pageView_)
        pageView_->hide();
    memo_->setEnabled(true);
    memo_->show();
    files_ = locateReaderFiles(files_.basePath());
    bool missing = true;
    if (files_.text) {
        missing = false;
        // A file that cannot be read leaves an empty pane; readFile has already warned.
        showText(readFile(*files_.text).value_or(QByteArray()));
    }
    // An empty htmlAllowed callback counts as not allowed.
    const bool pageAllowed = pageWanted || (setup_.htmlAllowed && setup_.htmlAllowed());
    if (files_.html) {
        missing = false;
        const std::optional<QByteArray> html = readFile(*files_.html);
        if (html && pageAllowed) {
            showPage(*html);
        } else {
            showText(html.value_or(QByteArray()));
            showHtml_->setVisible(!pageAllowed);
            showHtml_->setEnabled(!pageAllowed);
        }
    }
    if (missing)
        warn(t::missingBefore.in(language) + QDir::toNativeSeparators(files_.basePath()) +
             QLatin1String(".html") + t::missingAfter.in(language));
    setWindowTitle(t::captionPrefix.in(language) + files_.number + QLatin1String(": ") + title_);
    // Set before the caret is placed, so a later ShowFound acts at once.
    loaded_ = true;
    // The page view has no caret; a pending search stays stored and unused.
    if (pageShown_)
        return;
    // The exchange clears the search as it is used, so a reload does not repeat it.
    if (pendingSearch_)
        placeFound(*std::exchange(pendingSearch_, std::nullopt));
    else
        placeCaretBelowRouting();
}

// Warns with the path and returns nothing when the file cannot be opened.
std::optional<QByteArray> Tmessuluku::readFile(const QString &path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        return file.readAll();
    warn(t::reservedBefore.in(setup_.language) + QDir::toNativeSeparators(path) +
         t::reservedAfter.in(setup_.language));
    return std::nullopt;
}

// The raw bytes are kept in text_, because the conversions, the search, the caret placement and
// save-as all work on them rather than on the displayed string.
void Tmessuluku::showText(const QByteArray &text) {
    text_ = text;
    memo_->setPlainText(ansiToString(text));
    memo_->setFocus(Qt::OtherFocusReason);
}

// The page view is created with the first page and reused afterwards. It shares the popup and the
// key filter, and it takes the focus proxy while shown.
void Tmessuluku::showPage(const QByteArray &html) {
    if (!pageView_) {
        pageView_ = new LocalPageView(this);
        pageView_->setObjectName(QStringLiteral("pageView"));
        pageView_->installEventFilter(this);
        usePopupIn(pageView_);
        layout()->addWidget(pageView_);
    }
    pageView_->showPage(html, files_.folder);
    memo_->hide();
    memo_->setEnabled(false);
    pageView_->show();
    pageShown_ = true;
    setFocusProxy(pageView_);
    pageView_->setFocus(Qt::OtherFocusReason);
}

// Before loading, only the last request is kept; in the page view, a search does nothing.
void Tmessuluku::ShowFound(const QByteArray &text) {
    if (!loaded_) {
        pendingSearch_ = text;
        return;
    }
    if (!pageShown_)
        placeFound(text);
}

void Tmessuluku::placeCaretBelowRouting() {
    const readertext::RoutingPlacement placement = readertext::placeBelowRouting(text_);
    placeCaret(placement.caretLine, 0, placement.scrollLines);
}

void Tmessuluku::placeFound(const QByteArray &searched) {
    const readertext::FoundPlacement found = readertext::findInMessage(text_, searched);
    placeCaret(found.line, found.column, found.scrollLines);
}

// Updates are off, so the intermediate caret position is never painted. A line past the end puts
// the caret at the end. The column is clamped to length minus one, because a block's length counts
// its separator: a 10-character line has length 11, so column 40 gives position + 10, the line's
// end. The scroll is set after setTextCursor so that it overrides the scrolling that setTextCursor
// does.
void Tmessuluku::placeCaret(int line, int column, int scrollLines) {
    memo_->setUpdatesEnabled(false);
    QTextCursor cursor(memo_->document());
    const QTextBlock block = memo_->document()->findBlockByNumber(line);
    if (!block.isValid())
        cursor.movePosition(QTextCursor::End);
    else
        cursor.setPosition(block.position() + std::min(column, block.length() - 1));
    memo_->setTextCursor(cursor);
    memo_->verticalScrollBar()->setValue(scrollLines);
    memo_->setUpdatesEnabled(true);
}

void Tmessuluku::replaceText(const QByteArray &text) {
    showText(text);
    placeCaretBelowRouting();
}

// Inside an MDI area, the subwindow is closed so that its frame goes too; otherwise the widget
// closes itself.
void Tmessuluku::closeWith(ReaderClosing action) {
    action_ = action;
    (subWindow() ? static_cast<QWidget *>(subWindow()) : this)->close();
}

// The base class decides the close. Closed is emitted only when it is accepted, and a close that
// no command chose reports the default, Back.
void Tmessuluku::closeEvent(QCloseEvent *event) {
    MdiChildWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed(action_, listIndex_, recordIndex_);
}

bool Tmessuluku::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == memo_ || (pageView_ && watched == pageView_)) &&
        event->type() == QEvent::KeyPress && handleKey(*static_cast<QKeyEvent *>(event)))
        return true;
    return MdiChildWindow::eventFilter(watched, event);
}

// Escape or a plain Left means back; Shift+Left and Ctrl+Left go on to the pane for selecting and
// moving. Any Ctrl or Alt key passes through, so Ctrl+C still reaches the Copy action. K and r
// work in either case and in both views. The conversions on ä and ö work only in the text view.
// The key code is checked as well as the text, for layouts whose text differs.
bool Tmessuluku::handleKey(const QKeyEvent &key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (key.key() == Qt::Key_Escape ||
        (key.key() == Qt::Key_Left && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier)))) {
        closeWith(ReaderClosing::Back);
        return true;
    }
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString letter = key.text().toLower();
    if (letter == QLatin1String("k")) {
        closeWith(ReaderClosing::Kill);
        return true;
    }
    if (letter == QLatin1String("r")) {
        closeWith(ReaderClosing::Reply);
        return true;
    }
    if (pageShown_)
        return false;
    if (letter == QStringLiteral("ä") || key.key() == Qt::Key_Adiaeresis) {
        replaceText(readertext::sevenBitToEightBit(text_));
        return true;
    }
    if (letter == QStringLiteral("ö") || key.key() == Qt::Key_Odiaeresis) {
        const OemConversion conversion =
            setup_.conversion ? setup_.conversion() : OemConversion(OemCodePage::Ibm850, false);
        replaceText(readertext::convertCharacterSet(text_, conversion));
        return true;
    }
    return false;
}

void Tmessuluku::fontInUseChanged() {
    if (toggleFont_)
        toggleFont_->setChecked(isToggled());
}

// The selection is copied with U+2029 between paragraphs, which is turned into newlines so that
// the printed text keeps its lines; the pane's font is copied so the printout looks like the pane.
void Tmessuluku::printTo(QPrinter &printer, bool selectionOnly) const {
    if (!selectionOnly) {
        printer.setDocName(QString::fromLatin1(t::printedDocument));
        memo_->print(&printer);
        return;
    }
    QTextDocument selection;
    selection.setDefaultFont(memo_->font());
    selection.setPlainText(
        memo_->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
    selection.print(&printer);
}

void Tmessuluku::print() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // The selection choice is offered only when the pane has a selection.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, memo_->textCursor().hasSelection());
    if (dialog.exec() == QDialog::Accepted)
        printTo(printer, printer.printRange() == QPrinter::Selection);
}

// Saves the raw bytes of text_, not the displayed string. QSaveFile writes to a temporary file
// that commit puts in place, so a failure at any step warns and leaves the target as it was. A
// cancelled dialog does nothing.
void Tmessuluku::saveAs() {
    const std::optional<QString> path = setup_.prompter->saveFileName(
        QString(), QString(), t::saveFilter.in(setup_.language), ExistingFile::Replace);
    if (!path)
        return;
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text_) != text_.size() || !file.commit())
        warn(t::reservedBefore.in(setup_.language) + QDir::toNativeSeparators(*path) +
             t::reservedAfter.in(setup_.language));
}

void Tmessuluku::warn(const QString &text) {
    setup_.prompter->message(QString(), text, MessageIcon::Warning, MessageButtons::Ok);
}

} // namespace krx
