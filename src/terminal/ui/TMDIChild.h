#pragma once

#include "foundation/Language.h"
#include "widgets/MdiChildWindow.h"
#include "widgets/PaneEdits.h"

#include <memory>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QProgressBar;
class QSplitter;
class QStatusBar;

namespace krx {

class ChannelMenus;
class FileTransfers;
class QsoChannel;
class TextPaneView;
class TypingPane;

// A QSO channel window (channels 1 to 10): the TX pane where the user types, the RX pane
// showing the channel's received lines, the status bar and the transfer meter. It shows
// its engine's state and hands the user's typing to it.
class TMDIChild : public MdiChildWindow {
    Q_OBJECT
public:
    // The link-state panel (the second) is wider when the longest state name needs it.
    static constexpr int statusPanelWidths[] = {200, 150, 120};

    // The engine must outlive the window, and so must the channel's file transfers, whose
    // menu entries stay disabled without them.
    TMDIChild(QsoChannel &engine, Language language, FileTransfers *files = nullptr,
              QWidget *parent = nullptr);
    ~TMDIChild() override;

    int channel() const;
    QsoChannel &engine() const { return engine_; }

    EditActions editActions() const override;

    TypingPane *txPane() const { return kirjoitus_; }
    TextPaneView *rxPane() const { return memo_; }
    QLabel *statusPanel(int panel) const;
    // The steps of the running connect script still to come; hidden when none runs.
    QListWidget *scriptList() const { return scriptList_; }
    ChannelMenus &menus() const { return *menus_; }

signals:
    // Cut, copy and paste apply differently in the two panes.
    void editStateChanged(bool cut, bool copy, bool paste);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void fontInUseChanged() override;

private:
    void sizeStatusPanels();
    void buildPanes(Language language);
    void buildMeter(Language language);
    void buildStatusBar();
    void connectMenus();
    void connectFileTransfers();
    void showFileTransfers();
    void connectEngine();
    void keepTxLinesWithinLimit();
    void showScrollLock(bool on);
    void showMeter();
    void showScript();
    void placeMeter();
    void Leikkaa1Click();
    void Kopioi1Click();
    void Liit1Click();

    QsoChannel &engine_;
    FileTransfers *files_;
    std::unique_ptr<ChannelMenus> menus_;
    QGroupBox *txBox_ = nullptr;
    TypingPane *kirjoitus_ = nullptr;
    QSplitter *splitter_ = nullptr;
    QGroupBox *rxBox_ = nullptr;
    TextPaneView *memo_ = nullptr;
    std::unique_ptr<PaneEdits> edits_;
    QGroupBox *tilaruutu_ = nullptr;
    QListWidget *scriptList_ = nullptr;
    QLabel *koko_ = nullptr;
    QLabel *cps_ = nullptr;
    QProgressBar *mittari_ = nullptr;
    QStatusBar *statusBar_ = nullptr;
    QLabel *statusPanels_[3] = {};
};

} // namespace krx
