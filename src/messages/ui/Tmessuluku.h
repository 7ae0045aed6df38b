#pragma once

#include "foundation/Language.h"
#include "foundation/OemConversion.h"
#include "messages/ReaderFiles.h"
#include "widgets/MdiChildWindow.h"

#include <QByteArray>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QPrinter;

namespace krx {

class LocalPageView;
class Prompter;

// What the user chose when the reader closed.
enum class ReaderClosing { Back = 0, Kill = 1, Reply = 2 };

// The main window's state the reader asks for when it needs it.
struct ReaderSetup {
    Language language = Language::Finnish;
    Prompter *prompter = nullptr;
    std::function<bool()> htmlAllowed;         // "html sallittu": HTML messages as pages
    std::function<OemConversion()> conversion; // the automatic OEM conversion
};

// Shows one fetched message: its text (or an HTML message as a page), with the caret below
// the BBS routing lines. Closing it reports back, kill or reply exactly once.
class Tmessuluku : public MdiChildWindow {
    Q_OBJECT
public:
    Tmessuluku(ReaderSetup setup, int listIndex, int recordIndex, QWidget *parent = nullptr);

    // Loads `messagePath` (the message file, with or without its extension) once the
    // current event has finished.
    void OpenMessage(const QString &messagePath, const QString &title);
    // Puts the caret on the first occurrence of `text` (case ignored); before the message has
    // loaded, once it has.
    void ShowFound(const QByteArray &text);

    bool isPageShown() const { return pageShown_; }
    QPlainTextEdit *pane() const { return memo_; }
    LocalPageView *pageView() const { return pageView_; }
    // Prints the whole message, or the selected text only.
    void printTo(QPrinter &printer, bool selectionOnly) const;

signals:
    void closed(krx::ReaderClosing action, int listIndex, int recordIndex);
    // The toggle font was switched by the user: the main window keeps "toggle on read".
    void fontToggled(bool toggled);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void fontInUseChanged() override;

private:
    void buildMenus();
    // The window's popup menu instead of the view's own.
    void usePopupIn(QWidget *view);
    void load(bool pageWanted);
    void showText(const QByteArray &text);
    void showPage(const QByteArray &html);
    std::optional<QByteArray> readFile(const QString &path);
    void placeCaretBelowRouting();
    void placeFound(const QByteArray &searched);
    void placeCaret(int line, int column, int scrollLines);
    void replaceText(const QByteArray &text);
    void closeWith(ReaderClosing action);
    bool handleKey(const QKeyEvent &key);
    void print();
    void saveAs();
    void warn(const QString &text);

    ReaderSetup setup_;
    int listIndex_;
    int recordIndex_;
    ReaderFiles files_;
    QString title_;
    QByteArray text_; // the pane's text as Windows-1252 bytes
    std::optional<QByteArray> pendingSearch_;
    bool loaded_ = false;
    bool pageShown_ = false;
    ReaderClosing action_ = ReaderClosing::Back;
    QPlainTextEdit *memo_;
    LocalPageView *pageView_ = nullptr;
    QMenu *popup_ = nullptr;
    QAction *showHtml_ = nullptr;
    QAction *toggleFont_ = nullptr;
};

} // namespace krx
