/*
 * Builds the monitor window and keeps it in step with a MonitorEngine. A splitter holds the
 * command pane above the monitor view, which draws the engine's pane model, and a three-panel
 * status bar sits below. Menus are built for both Finnish and English, but only the engine's
 * active language gets the visible menu bar, the shortcuts and the context menu; check marks are
 * set in both sets. Typed lines, control characters, menu choices and the Scroll Lock key go to
 * the engine. The engine's scrollLockChanged, loggingChanged and statusTextChanged signals come
 * back to update the check marks and panels. The panes must be built before the menus and the
 * status bar, because those use the panes and the layout that buildPanes creates.
 */
#include "monitor/ui/TPohja.h"

#include "foundation/CodePage.h"
#include "monitor/MonitorEngine.h"
#include "monitor/MonitorTexts.h"
#include "widgets/TextPaneView.h"
#include "widgets/TypingPane.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace krx {

namespace {

namespace mt = monitortexts;

// The languages menus are built for; buildMenus stores English at menus_[1] and Finnish at
// menus_[0], whatever the order here.
constexpr Language languages[] = {Language::Finnish, Language::English};
// Minimum pixel widths of the status panels, indexed like panels_; panel 0 shows the engine's
// status and panel 1 the scroll-lock state.
constexpr int panelWidths[] = {200, 100, 50};

QString scrollLockText(bool on) {
    return QString::fromLatin1(on ? mt::scrollLockOn : mt::scrollLockOff);
}

} // namespace

// The signals are connected only after the three build steps, because the slots they reach use the
// menus and panels those steps create.
TPohja::TPohja(MonitorEngine &engine, QWidget *parent) : MdiChildWindow(parent), engine_(engine) {
    setObjectName(QStringLiteral("Pohja"));
    setWindowTitle(mt::initialCaption.in(engine_.language()));
    buildPanes();
    buildMenus();
    buildStatusBar();

    connect(&engine_.pane(), &TextPaneModel::scrollLockChanged, this, &TPohja::showScrollLock);
    connect(&engine_, &MonitorEngine::loggingChanged, this, &TPohja::showLogging);
    connect(&engine_, &MonitorEngine::statusTextChanged, this, &TPohja::showStatus);
    sizeCommandPane();
    // The command pane keeps no more lines than the pane model's scroll limit, the same rule
    // setScrollBack applies later.
    mon_kirj_->setMaximumBlockCount(engine_.pane().scrollLimit());
}

void TPohja::buildPanes() {
    const Language language = engine_.language();
    auto *commandBox = new QGroupBox(mt::commandBox.in(language));
    commandBox->setObjectName(QStringLiteral("Komento"));
    // Enter sends the line as unproto text whatever the link state.
    mon_kirj_ = new TypingPane({[this](const QByteArray &line) {
                                    engine_.sendUnprotoLine(line);
                                    return true;
                                },
                                [this](const QByteArray &line) { engine_.sendCommandLine(line); },
                                [this](char character) {
                                    engine_.sendControlCharacter(character);
                                    return true;
                                }},
                               commandBox);
    mon_kirj_->setObjectName(QStringLiteral("mon_kirj"));
    setFocusProxy(mon_kirj_); // brought to the front, the monitor takes commands at once
    auto *commandLayout = new QVBoxLayout(commandBox);
    commandLayout->setContentsMargins(2, 2, 2, 2);
    commandLayout->addWidget(mon_kirj_);

    auto *monitorBox = new QGroupBox(mt::monitorBox.in(language));
    monitorBox->setObjectName(QStringLiteral("Monitori_ruutu"));
    // The view draws the engine's pane model and colours each style through monitorColour.
    teksti_ = new TextPaneView(engine_.pane(), monitorColour, monitorBox);
    teksti_->setObjectName(QStringLiteral("teksti"));
    teksti_->setTypingPane(mon_kirj_);
    // With the custom policy, a right-click emits customContextMenuRequested, which buildMenus
    // connects to the active language's popup.
    teksti_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The Edit menu's cut, copy and paste go through this object, which is given both panes;
    // Select All and the popup's Copy act on the monitor view directly.
    edits_ = std::make_unique<PaneEdits>(*teksti_, *mon_kirj_);
    // Both panes are filtered, so a Scroll Lock key release in either of them reaches eventFilter.
    teksti_->installEventFilter(this);
    mon_kirj_->installEventFilter(this);
    auto *monitorLayout = new QVBoxLayout(monitorBox);
    monitorLayout->setContentsMargins(2, 2, 2, 2);
    monitorLayout->addWidget(teksti_);

    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    // Neither box can be dragged down to zero height.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(commandBox);
    splitter->addWidget(monitorBox);
    // On a resize, extra height goes to the monitor box at index 1, and the command box keeps its
    // size.
    splitter->setStretchFactor(1, 1);
    // Handle 1 is the one between the two boxes; QSplitter never shows handle 0.
    splitter->handle(1)->setToolTip(mt::splitterHint.in(language));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
}

// Both languages get a menu bar and a popup, so that check marks can be kept on each set, but only
// the active language's bar is placed in the layout and only its popup is opened.
void TPohja::buildMenus() {
    const Language active = engine_.language();
    for (const Language language : languages) {
        const bool english = language == Language::English;
        Menus &menus = menus_[english ? 1 : 0];
        const auto add = [&](QMenu *menu, const BiText &caption, void (TPohja::*handler)(),
                             const char *shortcut = nullptr) {
            QAction *action = menu->addAction(caption.in(language));
            connect(action, &QAction::triggered, this, handler);
            // Only the active set gets shortcuts: if both sets held Ctrl+C in the same context, Qt
            // would treat it as ambiguous and trigger neither.
            if (shortcut && language == active) {
                // Active while the focus is anywhere in this window, and only there.
                action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
                action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                // The action is added to the window itself, whose widget tree sets where the
                // WidgetWithChildrenShortcut context applies.
                addAction(action);
            }
            return action;
        };
        const auto addCheckable = [&](QMenu *menu, const BiText &caption,
                                      void (TPohja::*handler)()) {
            // Checkable entries are added without a shortcut.
            QAction *action = add(menu, caption, handler);
            action->setCheckable(true);
            return action;
        };

        menus.mainMenu = new QMenuBar(this);
        menus.mainMenu->setObjectName(english ? QStringLiteral("MainMenu2")
                                              : QStringLiteral("MainMenu1"));
        QMenu *edit = menus.mainMenu->addMenu(mt::editMenu.in(language));
        add(edit, mt::cut, &TPohja::leikkaa1Click, "Ctrl+X");
        add(edit, mt::copy, &TPohja::Kopioi1Click, "Ctrl+C");
        add(edit, mt::paste, &TPohja::Liit1Click, "Ctrl+V");
        add(edit, mt::selectAll, &TPohja::Valitsekaikki1Click, "Ctrl+A");
        QMenu *transfer = menus.mainMenu->addMenu(mt::transferMenu.in(language));
        // Kept so that showLogging can set its check mark.
        menus.log = addCheckable(transfer, mt::logToFile, &TPohja::Monitorilogiin1Click);

        menus.popupMenu = new QMenu(this);
        menus.popupMenu->setObjectName(english ? QStringLiteral("PopupMenu2")
                                               : QStringLiteral("PopupMenu1"));
        add(menus.popupMenu, mt::popupCopy, &TPohja::kopioi2Click);
        add(menus.popupMenu, mt::popupSelectAll, &TPohja::valitseekaikki1Click);
        menus.scrollLock = addCheckable(menus.popupMenu, mt::scrollLock, &TPohja::Scrollloc2Click);
        menus.toggleFont = addCheckable(menus.popupMenu, mt::toggleFont, &TPohja::Vaihdafont1Click);

        // The inactive bar is only hidden, never shown; its checkable actions are still updated by
        // the show methods.
        if (language == active)
            layout()->setMenuBar(menus.mainMenu);
        else
            menus.mainMenu->hide();
    }
    // The popup is chosen once, at construction, from the language active then.
    QMenu *popup = menus_[active == Language::English ? 1 : 0].popupMenu;
    connect(teksti_, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint &at) {
        // For a scroll area, the request position is in viewport coordinates, so it is mapped to
        // global coordinates through the viewport.
        popup->popup(teksti_->viewport()->mapToGlobal(at));
    });
}

void TPohja::buildStatusBar() {
    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    // Panels are made in order, so their object names run StatusPanel1 to StatusPanel3.
    for (int index = 0; index < int(panels_.size()); ++index) {
        auto *panel = new QLabel(statusBar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(index + 1));
        panel->setMinimumWidth(panelWidths[index]); // wider when its text needs it
        statusBar->addWidget(panel);
        panels_[index] = panel;
    }
    // Starts out reading off; showScrollLock changes it when the engine's pane model emits
    // scrollLockChanged.
    panels_[1]->setText(scrollLockText(false));
    // Filtered so that a double-click on this panel toggles scroll lock.
    panels_[1]->installEventFilter(this);
    layout()->addWidget(statusBar);
}

// The limit is set on the pane model first and then read back, so the command pane gets the value
// the model actually kept.
void TPohja::setScrollBack(int lines) {
    engine_.pane().setScrollLimit(lines);
    mon_kirj_->setMaximumBlockCount(engine_.pane().scrollLimit());
}

// Both languages' menus are updated, so the check mark is right whichever set is shown.
void TPohja::showScrollLock(bool on) {
    for (const Menus &menus : menus_)
        menus.scrollLock->setChecked(on);
    panels_[1]->setText(scrollLockText(on));
}

void TPohja::showLogging(bool on) {
    for (const Menus &menus : menus_)
        menus.log->setChecked(on);
}

void TPohja::showStatus(const QByteArray &text) {
    panels_[0]->setText(ansiToString(text));
}

// Gives two and a half lines plus one pixel; for a 16-pixel line that is 2*16 + 8 + 1 = 41.
// MonitorCommandPane's sizeHint then asks for exactly this height.
void TPohja::sizeCommandPane() {
    const int lineHeight = QFontMetrics(mon_kirj_->font()).height();
    mon_kirj_->setMinimumHeight(2 * lineHeight + lineHeight / 2 + 1);
}

// Overrides the base window's hook: the check mark follows isToggled(), and the command pane's
// minimum height is recomputed for the new font's line height.
void TPohja::fontInUseChanged() {
    for (const Menus &menus : menus_)
        menus.toggleFont->setChecked(isToggled());
    sizeCommandPane();
}

// The engine's log is closed before the base class handles the close.
void TPohja::closeEvent(QCloseEvent *event) {
    engine_.closeLog();
    MdiChildWindow::closeEvent(event);
}

// Watches both panes and status panel 1. A Scroll Lock key release in any of them toggles the
// engine's scroll lock and is consumed, and so is a double-click, but only on panel 1. Every other
// event goes to the base filter.
bool TPohja::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_ScrollLock) {
            engine_.toggleScrollLock();
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == panels_[1]) {
            engine_.toggleScrollLock();
            return true;
        }
        break;
    default:
        break;
    }
    return MdiChildWindow::eventFilter(watched, event);
}

void TPohja::leikkaa1Click() {
    edits_->cut();
}

void TPohja::Kopioi1Click() {
    edits_->copy();
}

void TPohja::Liit1Click() {
    edits_->paste();
}

void TPohja::Valitsekaikki1Click() {
    teksti_->selectAll();
}

void TPohja::Monitorilogiin1Click() {
    engine_.toggleLog();
    // A cancelled dialog leaves the log off; the check mark follows the log, not the click.
    showLogging(engine_.isLogging());
}

// The popup's Copy takes text only from the monitor view, unlike the Edit menu's Copy, which goes
// through edits_.
void TPohja::kopioi2Click() {
    teksti_->copy();
}

void TPohja::valitseekaikki1Click() {
    teksti_->selectAll();
}

// The check mark is not set here; it comes back through the pane model's scrollLockChanged and
// showScrollLock.
void TPohja::Scrollloc2Click() {
    engine_.toggleScrollLock();
}

// The check mark is not set here but in fontInUseChanged.
void TPohja::Vaihdafont1Click() {
    toggleFont();
}

} // namespace krx
