#pragma once

#include "widgets/MdiChildWindow.h"
#include "widgets/PaneEdits.h"

#include <array>
#include <memory>

class QLabel;
class QMenu;
class QMenuBar;

namespace krx {

class TypingPane;
class MonitorEngine;
class TextPaneView;

// The monitor window: the command pane over the monitor pane, which shows the engine's
// monitor text in colour, and a status bar. Everything it does is the engine's; the window
// draws and forwards the user's keys and menu choices.
class TPohja : public MdiChildWindow {
    Q_OBJECT
public:
    explicit TPohja(MonitorEngine &engine, QWidget *parent = nullptr);

    // The scroll-back length in lines, for both panes.
    void setScrollBack(int lines);

    TextPaneView *monitorPane() const { return teksti_; }
    TypingPane *commandPane() const { return mon_kirj_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void fontInUseChanged() override;

private slots:
    void leikkaa1Click();
    void Kopioi1Click();
    void Liit1Click();
    void Valitsekaikki1Click();
    void Monitorilogiin1Click();
    void kopioi2Click();
    void valitseekaikki1Click();
    void Scrollloc2Click();
    void Vaihdafont1Click();

private:
    // One language's menus with the entries that carry a check mark.
    struct Menus {
        QMenuBar *mainMenu = nullptr;
        QMenu *popupMenu = nullptr;
        QAction *log = nullptr;
        QAction *scrollLock = nullptr;
        QAction *toggleFont = nullptr;
    };

    void buildPanes();
    void buildMenus();
    void buildStatusBar();
    void showScrollLock(bool on);
    void showLogging(bool on);
    void showStatus(const QByteArray &text);
    void sizeCommandPane();

    MonitorEngine &engine_;
    TypingPane *mon_kirj_ = nullptr;
    TextPaneView *teksti_ = nullptr;
    std::unique_ptr<PaneEdits> edits_;
    std::array<QLabel *, 3> panels_{};
    std::array<Menus, 2> menus_{}; // Finnish, English
};

} // namespace krx
