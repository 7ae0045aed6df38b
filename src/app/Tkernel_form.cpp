/*
 * Main window of the program: it builds a menu bar and a toolbar for each of the two languages
 * from the command table, shows only the active language's pair, and sends every menu and toolbar
 * choice through runCommand to the engine, the automation or a child window. Startup runs in
 * steps: startUp builds the bars and the monitor and lists windows, then posts CM_CREATE_CHANNELS
 * (or CM_START_SETUP on a first run), and handleMessage makes the channel windows once the event
 * loop runs. channels_, menuActions_, toolBars_, menus_ and othersMenus_ are shared across
 * methods, the language arrays indexed by indexOf. Closing goes closeEvent, then the engine's
 * decision, then closeNow, which stores the window placements.
 */
#include "app/Tkernel_form.h"

#include "app/MessageWindows.h"
#include "app/ToolbarIcons.h"
#include "bbs/UnprotoCapture.h"
#include "core/Automation.h"
#include "core/CoreTexts.h"
#include "core/ui/TAboutBox.h"
#include "core/ui/TYhteys.h"
#include "core/ui/Tasetusfrm.h"
#include "core/ui/Tdebug_frm.h"
#include "foundation/Prompter.h"
#include "foundation/Shell.h"
#include "foundation/WindowMessageEvent.h"
#include "hostmode/HostModeControl.h"
#include "monitor/MonitorEngine.h"
#include "monitor/ui/TPohja.h"
#include "store/MessageStore.h"
#include "store/ui/ListOfListsView.h"
#include "store/ui/Tlista.h"
#include "terminal/QsoChannel.h"
#include "terminal/ui/TMDIChild.h"
#include "widgets/ToggleFont.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>

namespace krx {

namespace {

// Finnish comes first, matching indexOf: every two-slot array (menus_, toolBars_, menuActions_,
// othersMenus_) holds Finnish at 0 and English at 1.
constexpr Language languages[] = {Language::Finnish, Language::English};
constexpr int bufferPanelWidth = 100;
constexpr int hintPanelWidth = 250;
// A channel window with no stored placement moves by this much per channel number, so channel 3
// opens at (90, 90) and the windows cascade.
constexpr int channelWindowOffset = 30;
// Distance of the script chooser from the channel window's top left corner, used when that window
// is not minimised.
constexpr int chooserOffsetX = 50;
constexpr int chooserOffsetY = 150;

// Any language other than English takes the Finnish slot.
int indexOf(Language language) {
    return language == Language::English ? 1 : 0;
}

// Toolbar button object names are this prefix plus the command's buttonWord, so the same command's
// button has a different name in each toolbar.
QString buttonPrefix(Language language) {
    return language == Language::English ? QStringLiteral("e_") : QStringLiteral("n_");
}

// Hints read "short|long"; section 0 is the text before the first bar, so "Open|Opens the list"
// gives "Open", and a hint without a bar gives all of it.
QString shortHint(const BiText &hint, Language language) {
    return hint.in(language).section(QLatin1Char('|'), 0, 0);
}

// Section 1 onwards is everything after the first bar, so a hint without a bar gives an empty
// status tip.
QString longHint(const BiText &hint, Language language) {
    return hint.in(language).section(QLatin1Char('|'), 1);
}

} // namespace

// Only signal wiring happens here; the bars, the panels and the child windows come later in
// startUp, so handlers that reach optional windows check them first.
Tkernel_form::Tkernel_form(Engine &engine, QWidget *parent)
    : QMainWindow(parent), engine_(engine), mdiArea_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("kernel_form"));
    mdiArea_->setBackground(palette().brush(QPalette::Dark));
    // A window that closes hands the keys back to the one the user came from, never to the
    // first window made (the monitor, whose command pane would send them on the air).
    mdiArea_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdiArea_);
    connect(&engine_, &Engine::optionChanged, this, &Tkernel_form::showOptionChecked);
    connect(&engine_, &Engine::toggleFontChanged, this, &Tkernel_form::applyToggleFontToWindows);
    // lists_ exists only after createListsWindow, which a first run with setup never reaches.
    connect(&engine_, &Engine::purgeStarting, this, [this] {
        if (lists_)
            lists_->showDuringPurge();
    });
    connect(&engine_, &Engine::purgeFinished, this, [this] {
        if (lists_)
            lists_->endPurgeView();
    });
    connect(&engine_, &Engine::endOfRunReached, this, &QWidget::close);
    connect(&engine_, &Engine::commandEnabledChanged, this, &Tkernel_form::showCommandEnabled);
    connect(&engine_.automation(), &Automation::chooserRequested, this,
            &Tkernel_form::openScriptChooser);
    HostModeControl &hostMode = engine_.hostMode();
    connect(&hostMode, &HostModeControl::monitorCaptionChanged, this,
            [this](const QString &caption) {
                if (monitor_)
                    monitor_->setWindowTitle(caption);
            });
    // The host mode's buffer report goes to the left status-bar panel made in buildStatusBar.
    connect(&hostMode, &HostModeControl::bufferReport, this,
            [this](const QString &text) { bufferPanel_->setText(text); });
    // On the first poll, channel 1's window is brought out of the minimised or maximised state
    // into its normal frame.
    connect(&hostMode, &HostModeControl::firstPollSent, this, [this] {
        if (TMDIChild *first = channelWindow(1))
            first->subWindow()->showNormal();
    });
    // The toolbar's cut, copy and paste buttons follow the activated child's edit actions;
    // activation of no window or of a widget that is not an MdiChildWindow leaves them as they
    // were.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        if (auto *child = window ? qobject_cast<MdiChildWindow *>(window->widget()) : nullptr) {
            const auto edit = child->editActions();
            setEditState(edit.cut, edit.copy, edit.paste);
        }
    });
    // An application-wide filter sees the keys and mouse events of every widget, for the activity
    // note and the debug-window click; the destructor removes it again.
    qApp->installEventFilter(this);
}

Tkernel_form::~Tkernel_form() {
    qApp->removeEventFilter(this);
}

// Order matters: the bars must exist before showCommandEnabled and setButtonVisible look up their
// buttons, and the monitor and lists before the posted channel creation places them.
void Tkernel_form::startUp() {
    const Engine::Start start = engine_.start();
    const Language language = engine_.language();
    setWindowTitle(coretexts::applicationTitle.in(language));
    buildMenus();
    buildToolBars();
    buildStatusBar();
    // Buttons of the automatic commands take their present state here, since later changes arrive
    // only through commandEnabledChanged.
    for (const Command command : automaticCommands)
        showCommandEnabled(command, engine_.commandEnabled(command));

    // A first run shows the setup over an empty main window.
    if (start == Engine::Start::StartSetup) {
        // Posted rather than called, so the setup runs from the event loop once startUp has
        // returned.
        postMessage(CM_START_SETUP);
        return;
    }
    monitor_ = new TPohja(engine_.monitor());
    monitor_->addTo(mdiArea_);
    connect(&engine_.monitor(), &MonitorEngine::linkConnectedChanged, this,
            [this](bool connected) { showLinkOnButton(QStringLiteral("monitori"), connected); });
    createListsWindow();
    // The channel count travels in wParam; handleMessage keeps only its low 16 bits.
    postMessage(CM_CREATE_CHANNELS, engine_.settings().channelCount);
}

// The message windows are made after lists_ because they give it the reader and composer openers;
// loading is posted to the lists window so it happens after it is in the area.
void Tkernel_form::createListsWindow() {
    lists_ = new Tlista(*engine_.store(), engine_.services().prompter,
                        {engine_.language(), HeaderGridLayout::load(engine_.mainSettingsFile()),
                         &engine_.windowToggles()});
    lists_->addTo(mdiArea_);
    lists_->setEarlierHeadersRequester(
        [this] { engine_.unprotoCapture()->RequestEarlierHeaders(); });
    lists_->showSevenPlusFiles(*engine_.sevenPlus(), engine_.services().shell);
    connect(lists_, &Tlista::statusSummaryChanged, this, [this](const QString &summary) {
        listStatusField_->setText(summary);
        // Room for one 'M' per character plus one: a 10-character summary with an 8-pixel 'M'
        // gives 88 pixels.
        listStatusField_->setFixedWidth(
            listStatusField_->fontMetrics().horizontalAdvance(QLatin1Char('M')) *
            int(summary.size() + 1));
    });
    createMessageWindows();
    WindowMessageEvent::post(lists_, CM_LOAD_LISTS);
}

// The address book is made once, hidden; composers and readers come and go.
void Tkernel_form::createMessageWindows() {
    // The placer gives each new message window its face (the system fixed-pitch family, or the
    // main window's family), puts it in the area, applies the toggle font before the toggle flag,
    // then sizes it from the viewport.
    messages_ = std::make_unique<MessageWindows>(
        engine_,
        [this](MdiChildWindow *window, MessageWindows::Face face, bool toggled) {
            window->setBaseFontFace(face == MessageWindows::Face::FixedPitch ? windowFontFace()
                                                                             : font().family());
            window->addTo(mdiArea_);
            giveToggleFont(window);
            window->setToggled(toggled);
            window->openInArea(mdiArea_->viewport()->size());
        },
        othersMenus_, this);
    lists_->setReaderOpener(
        [this](const ReaderRequest &request) { messages_->openReader(request); });
    lists_->setComposerOpener(
        [this](const ComposerRequest &request) { messages_->openComposer(request); });
}

void Tkernel_form::postMessage(WindowMessage message, int wParam) {
    WindowMessageEvent::post(this, message, wParam);
}

// One menu bar per language from the command table; entries of MainMenu::None are toolbar-only and
// skipped. Shortcuts go only on the active language's bar, so no key sequence is held by two
// actions.
void Tkernel_form::buildMenus() {
    const Language active = engine_.language();
    for (const Language language : languages) {
        auto *bar = new QMenuBar(this);
        bar->setObjectName(language == Language::English ? QStringLiteral("MainMenu2")
                                                         : QStringLiteral("MainMenu1"));
        std::map<MainMenu, QMenu *> menus;
        for (const CommandEntry &entry : mainCommands()) {
            if (entry.menu == MainMenu::None)
                continue;
            // Each top menu is created at the first entry that names it, so menu order follows the
            // first appearance in mainCommands.
            QMenu *&menu = menus[entry.menu];
            if (!menu)
                menu = bar->addMenu(menuTitle(entry.menu).in(language));
            QAction *action = menu->addAction(entry.caption.in(language));
            action->setStatusTip(longHint(entry.hint, language));
            if (language == active && *entry.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
            if (entry.toggles) {
                action->setCheckable(true);
                action->setChecked(engine_.option(*entry.toggles));
            }
            // Channel items stay hidden and disabled until createChannelWindow reveals those of
            // the channels actually made.
            if (channelOfCommand(entry.command)) {
                action->setVisible(false);
                action->setEnabled(false);
            }
            const Command command = entry.command;
            connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
            menuActions_[indexOf(language)][command] = action;
            // The "Others" submenu follows the Lists entry in its menu; MessageWindows later adds
            // the entries of open composers and readers to it.
            if (command == Command::Lists)
                othersMenus_[indexOf(language)] =
                    menu->addMenu(language == Language::English ? QStringLiteral("Others")
                                                                : QStringLiteral("muita"));
        }
        // The Flexnet menu shows only for transport code 1; the Agwpe menu is always hidden.
        const int code = engine_.settings().transportCode;
        menus[MainMenu::Flexnet]->menuAction()->setVisible(code == 1);
        menus[MainMenu::Agwpe]->menuAction()->setVisible(false);
        // The connection menu's enabled states are worked out each time it opens, for that bar's
        // language.
        connect(menus[MainMenu::Connection], &QMenu::aboutToShow, this,
                [this, language] { updateConnectionMenu(language); });
        menus_[indexOf(language)] = bar;
        // The other language's bar is kept hidden, so its actions can still be found by menuAction
        // and kept checked by showOptionChecked.
        if (language == active)
            setMenuBar(bar);
        else
            bar->hide();
    }
}

// One toolbar per language from toolbarLayout, where an empty item stands for a separator; only
// the active one is visible.
void Tkernel_form::buildToolBars() {
    const Language active = engine_.language();
    for (const Language language : languages) {
        auto *bar = new QToolBar(this);
        bar->setObjectName(language == Language::English ? QStringLiteral("ToolBar2")
                                                         : QStringLiteral("ToolBar1"));
        bar->setMovable(false);
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setIconSize(QSize(24, 24));
        for (const std::optional<Command> &item : toolbarLayout()) {
            if (!item) {
                bar->addSeparator();
                continue;
            }
            const CommandEntry &entry = commandEntry(*item);
            QAction *action = bar->addAction(toolbarIcon(*item), shortHint(entry.hint, language));
            action->setToolTip(shortHint(entry.hint, language));
            action->setStatusTip(longHint(entry.hint, language));
            // Channel and monitor buttons are checkable so their pressed state can show whether
            // the link is up.
            const bool showsWindow = channelOfCommand(*item) || *item == Command::Monitor;
            action->setCheckable(showsWindow);
            const Command command = *item;
            connect(action, &QAction::triggered, this,
                    [this, command] { runCommand(command, true); });
            // toolButton finds buttons by these names, e.g. the prefix plus "c3" or "monitori".
            bar->widgetForAction(action)->setObjectName(buttonPrefix(language) +
                                                        QString::fromLatin1(entry.buttonWord));
        }
        // The expanding spacer pushes the list-status field, added after it, to the right end.
        auto *spacer = new QWidget(bar);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        bar->addWidget(spacer);
        toolBars_[indexOf(language)] = bar;
        addToolBar(bar);
        bar->setVisible(language == active);
    }
    // The list-status field stays at the right end of the visible toolbar.
    listStatusField_ = new QLineEdit(this);
    listStatusField_->setObjectName(QStringLiteral("listStatus"));
    listStatusField_->setReadOnly(true);
    // Starting width until the first status summary sets it from its length.
    listStatusField_->setFixedWidth(260);
    listStatusField_->setToolTip(coretexts::listStatusHint.in(active));
    listStatusField_->setStatusTip(coretexts::listStatusHint.in(active));
    // Only the active language's toolbar carries the field.
    toolBar(active)->addWidget(listStatusField_);
}

// Left panel: host-mode buffer report; right panel: status tips, which event() sends there.
void Tkernel_form::buildStatusBar() {
    bufferPanel_ = new QLabel(this);
    bufferPanel_->setObjectName(QStringLiteral("bufferPanel"));
    bufferPanel_->setFixedWidth(bufferPanelWidth);
    hintPanel_ = new QLabel(this);
    hintPanel_->setObjectName(QStringLiteral("hintPanel"));
    hintPanel_->setFixedWidth(hintPanelWidth);
    statusBar()->addWidget(bufferPanel_);
    statusBar()->addWidget(hintPanel_);
    statusBar()->setSizeGripEnabled(true);
}

// findChild searches each toolbar's children; since names carry the language prefix, a name finds
// that language's button, and null comes back when none has it.
QToolButton *Tkernel_form::toolButton(const QString &name) const {
    for (QToolBar *bar : toolBars_)
        if (auto *button = bar ? bar->findChild<QToolButton *>(name) : nullptr)
            return button;
    return nullptr;
}

// The enabled state is set on the button's action, so the button follows it.
void Tkernel_form::setButtonEnabled(const QString &name, bool enabled) {
    if (QToolButton *button = toolButton(name))
        button->defaultAction()->setEnabled(enabled);
}

void Tkernel_form::setButtonVisible(const QString &name, bool visible) {
    if (QToolButton *button = toolButton(name))
        button->defaultAction()->setVisible(visible);
}

// A click toggles a checkable button: the link decides again whether it stays pressed.
void Tkernel_form::showLinkOnButton(const QString &button, bool linkUp) {
    // Both languages' buttons are set, so the hidden toolbar is already right if the language
    // changes.
    for (const Language language : languages)
        setButtonPressed(buttonPrefix(language) + button, linkUp);
}

void Tkernel_form::setButtonPressed(const QString &name, bool pressed) {
    if (QToolButton *button = toolButton(name))
        button->defaultAction()->setChecked(pressed);
}

// The edit buttons of both toolbars, found by word.
void Tkernel_form::setEditState(bool cut, bool copy, bool paste) {
    const std::pair<const char *, bool> states[] = {
        {"leikkaa", cut}, {"kopioi", copy}, {"liita", paste}};
    for (const auto &[word, enabled] : states)
        for (const Language language : languages)
            setButtonEnabled(buttonPrefix(language) + QString::fromLatin1(word), enabled);
}

// Null when the command has no menu entry, as for toolbar-only commands.
QAction *Tkernel_form::menuAction(Language language, Command command) const {
    const auto &actions = menuActions_[indexOf(language)];
    const auto it = actions.find(command);
    return it == actions.end() ? nullptr : it->second;
}

QMenuBar *Tkernel_form::mainMenu(Language language) const {
    return menus_[indexOf(language)];
}

QToolBar *Tkernel_form::toolBar(Language language) const {
    return toolBars_[indexOf(language)];
}

// channels_ is indexed from 1; channel 0, out-of-range numbers and channels not yet created all
// give null.
TMDIChild *Tkernel_form::channelWindow(int channel) const {
    return channel >= 1 && channel <= maxChannels ? channels_[channel] : nullptr;
}

// Posted window messages are handled here; status tips go to the hint panel and are consumed, so
// QMainWindow does not show them in the status bar itself.
bool Tkernel_form::event(QEvent *event) {
    if (event->type() == WindowMessageEvent::eventType()) {
        const auto *message = static_cast<WindowMessageEvent *>(event);
        handleMessage(message->message(), message->wParam());
        return true;
    }
    if (event->type() == QEvent::StatusTip) {
        if (hintPanel_)
            hintPanel_->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

// A debug click is consumed on both the press and the context-menu event, but only the press opens
// the window. Activity counts only for key presses, mouse moves and presses on widgets, since the
// filter also sees non-widget objects.
bool Tkernel_form::eventFilter(QObject *watched, QEvent *event) {
    if (isDebugWindowClick(watched, event)) {
        if (event->type() == QEvent::MouseButtonPress)
            openDebugWindow();
        return true;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
        if (watched->isWidgetType())
            engine_.noteActivity();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tkernel_form::handleMessage(WindowMessage message, int wParam) {
    switch (message) {
    case CM_CREATE_CHANNELS:
        // Only the low 16 bits carry the count.
        createChannels(wParam & 0xffff);
        break;
    case CM_START_SETUP:
        startSetup();
        break;
    case CM_SELECT_CHANNEL:
        engine_.selectChannel(wParam & 0xffff);
        break;
    case CM_SETUP_DONE:
        // The setup run ends by closing the main window.
        close();
        break;
    case CM_RERUN_AUTOMATION:
        engine_.automation().RerunPending();
        break;
    default:
        break;
    }
}

// Channel windows, then the monitor and the lists are placed, then host mode starts when the
// program is configured.
void Tkernel_form::createChannels(int count) {
    const Settings &settings = engine_.settings();
    WindowToggles &toggles = engine_.windowToggles();
    // The child windows' sizes come from the client area: the main window takes its place first.
    if (const auto placement = engine_.restorePosition(windowkeys::mainWindow)) {
        setGeometry(placement->left, placement->top, placement->width, placement->height);
        if (placement->state == WindowPlacement::State::Maximised)
            showMaximized();
        else if (placement->state == WindowPlacement::State::Minimised)
            showMinimized();
    }
    // With an invalid count no channel windows come, only a warning; the monitor and lists are
    // still placed below.
    if (engine_.channelCountValid()) {
        engine_.createChannels(count);
        for (int channel = 1; channel <= count; ++channel)
            createChannelWindow(channel);
        // Buttons of channels above the count are hidden in both toolbars: a count of 4 hides c5
        // up to the last channel.
        for (int channel = count + 1; channel <= maxChannels; ++channel)
            for (const Language language : languages)
                setButtonVisible(buttonPrefix(language) + QStringLiteral("c%1").arg(channel),
                                 false);
        channelWindowsCreated_ = true;
    } else {
        engine_.services().prompter.message(QString(), engine_.wrongChannelCountText(),
                                            MessageIcon::Warning, MessageButtons::Ok);
    }

    monitor_->setScrollBack(settings.scrollBack);
    monitor_->setBaseFontFace(windowFontFace());
    placeAndToggle(monitor_, windowkeys::monitor, toggles.monitor);
    lists_->setBaseFontFace(windowFontFace());
    // A lists window with no stored placement starts minimised.
    if (!placeAndToggle(lists_, windowkeys::lists, toggles.lists))
        lists_->showMinimizedInArea();

    // Unconfigured, host mode is not started and the first-run warning shows instead.
    if (!engine_.notConfigured())
        engine_.startHostMode();
    else
        engine_.services().prompter.show(coretexts::firstRunWarning.in(engine_.language()));
}

// Makes the window of one channel, links the channel's link state to its button, and reveals its
// menu items.
void Tkernel_form::createChannelWindow(int channel) {
    QsoChannel &engine = *engine_.channel(channel);
    auto *window = new TMDIChild(engine, engine_.language(), engine_.fileTransfers(channel));
    connect(&engine, &QsoChannel::connectionButtonsDown, this, [this, channel](bool down) {
        showLinkOnButton(QStringLiteral("c%1").arg(channel), down);
    });
    connect(window, &TMDIChild::editStateChanged, this, &Tkernel_form::setEditState);
    window->addTo(mdiArea_);
    window->setBaseFontFace(windowFontFace());
    channels_[channel] = window;
    // Without a stored placement the window cascades by channel number and starts minimised.
    if (!placeAndToggle(window, windowkeys::channel(channel),
                        engine_.windowToggles().channel[channel])) {
        window->subWindow()->move(channel * channelWindowOffset, channel * channelWindowOffset);
        window->showMinimizedInArea();
    }
    // Reveals the items that buildMenus hid and disabled.
    for (const Language language : languages) {
        QAction *item = menuAction(language, channelCommand(channel));
        item->setVisible(true);
        item->setEnabled(true);
    }
    // Activation posts the channel selection so it runs after the activation handling has
    // returned.
    connect(window, &MdiChildWindow::activated, this,
            [this, channel] { postMessage(CM_SELECT_CHANNEL, channel); });
}

// Opens the script chooser for a channel near its window, with the keys, and passes the choice
// back to the automation.
void Tkernel_form::openScriptChooser(int channel, const QString &missingScript) {
    auto *chooser = new TYhteys(channel, engine_.scripts(), engine_.services().prompter,
                                engine_.language(), !engine_.notConfigured(), this);
    connect(chooser, &TYhteys::chosen, this, [this](int n, const std::optional<QString> &path) {
        engine_.automation().chooserClosed(n, path);
    });
    connect(chooser, &TYhteys::missingScriptSaved, this,
            [this] { postMessage(CM_RERUN_AUTOMATION); });
    connect(chooser, &TYhteys::notConfigured, this, [this] {
        engine_.services().prompter.show(coretexts::firstRunWarning.in(engine_.language()));
    });
    // Sized first, so width and height are final for the position and the clamps below.
    chooser->adjustSize();
    // Below the channel window's top left corner, or over the main window when the channel
    // window is minimised; always on the screen.
    const TMDIChild *window = channelWindow(channel);
    const QMdiSubWindow *frame = window ? window->subWindow() : nullptr;
    QPoint at = frame && !frame->isMinimized()
                    ? frame->mapToGlobal(QPoint(chooserOffsetX, chooserOffsetY))
                    : mapToGlobal(rect().center() - chooser->rect().center());
    // Clamped so the chooser stays on the screen: on a screen from 0 to 1919 with a 400-wide
    // chooser, x 1700 becomes 1519; std::max keeps the upper bound from falling below the left
    // edge when the chooser is wider than the screen.
    const QRect screen = this->screen()->availableGeometry();
    at.setX(std::clamp(at.x(), screen.left(),
                       std::max(screen.left(), screen.right() - chooser->width())));
    at.setY(std::clamp(at.y(), screen.top(),
                       std::max(screen.top(), screen.bottom() - chooser->height())));
    chooser->move(at);
    chooser->show();
    // The keys go to the chooser at once: the list, or the editor of a missing script.
    chooser->raise();
    chooser->activateWindow();
    // A missing script opens straight in the chooser's editor.
    if (!missingScript.isEmpty())
        chooser->editMissingScript(missingScript);
}

// True when a stored placement was applied; false when the window took a default size, so callers
// can minimise or move it.
bool Tkernel_form::placeAndToggle(MdiChildWindow *window, const QByteArray &positionKey,
                                  bool toggled) {
    // A window made after the toggle font was set gets it here, before its flag is applied.
    giveToggleFont(window);
    window->setToggled(toggled);
    if (const auto placement = engine_.restorePosition(positionKey)) {
        window->applyPlacement(*placement);
        return true;
    }
    // Sized in the font it now shows, a window of characters gets room for them.
    window->openInArea(mdiArea_->viewport()->size());
    return false;
}

void Tkernel_form::startSetup() {
    // The wizard speaks Finnish unless the system speaks another language.
    const Language language =
        QLocale().language() == QLocale::Finnish ? Language::Finnish : Language::English;
    // Its end is posted, so the wizard's own handler finishes before the main window closes.
    auto *wizard = new Tasetusfrm(engine_.directory(), engine_.programName(),
                                  engine_.services().prompter, language, this);
    connect(wizard, &Tasetusfrm::setupDone, this, [this] { postMessage(CM_SETUP_DONE); });
    showCentred(wizard);
}

// A dialog of its own in the middle of the screen, with the keys.
void Tkernel_form::showCentred(QWidget *dialog) {
    // Sized first so centring uses the final size.
    dialog->adjustSize();
    dialog->move(screen()->availableGeometry().center() - dialog->rect().center());
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void Tkernel_form::openAboutBox() {
    showCentred(new TAboutBox(engine_.language(), engine_.services().prompter, this));
}

// At most one debug window: an open one is brought to the front instead.
void Tkernel_form::openDebugWindow() {
    if (Tdebug_frm *open = findChild<Tdebug_frm *>()) {
        open->bringToFront();
        return;
    }
    Tdebug_frm::Hooks hooks;
    // The images come from the active toolbar; separators and the spacer have no icon and are
    // skipped.
    hooks.toolbarImages = [this] {
        QList<QIcon> images;
        for (QAction *action : toolBar(engine_.language())->actions())
            if (!action->icon().isNull())
                images << action->icon();
        return images;
    };
    // The list hooks are set only when the lists window exists; without it they stay empty.
    if (lists_) {
        hooks.repairSelectedList = [this] {
            engine_.store()->RepairList(lists_->listOfLists()->selectedList());
        };
        hooks.toggleRules = [this] { lists_->setRulesShown(!lists_->rulesShown()); };
        hooks.rulesShown = [this] { return lists_->rulesShown(); };
    }
    auto *window = new Tdebug_frm(engine_, hooks);
    window->addTo(mdiArea_);
    window->subWindow()->adjustSize();
    window->bringToFront();
}

// Shift+Ctrl and the right mouse button on a toolbar: the debug window, and no toolbar menu.
bool Tkernel_form::isDebugWindowClick(QObject *watched, QEvent *event) const {
    // The context-menu event is caught too, so the toolbar's own menu does not open on this click.
    const bool press = event->type() == QEvent::MouseButtonPress &&
                       static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
    if (!press && event->type() != QEvent::ContextMenu)
        return false;
    const auto modifiers = static_cast<QInputEvent *>(event)->modifiers();
    // Both Shift and Ctrl must be held; further modifiers do not stop it.
    if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) !=
        (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    // Walks up the parents, so a click on a button inside a toolbar counts as a click on the
    // toolbar.
    for (auto *widget = qobject_cast<QWidget *>(watched); widget; widget = widget->parentWidget())
        if (std::find(toolBars_.begin(), toolBars_.end(), widget) != toolBars_.end())
            return true;
    return false;
}

// Sets the connection menu items of one language as it opens.
void Tkernel_form::updateConnectionMenu(Language language) {
    // The menu items stay usable while their command runs: choosing one again offers to cancel.
    const bool configured = !engine_.notConfigured() && !engine_.firstRun();
    for (const Command command : automaticCommands)
        menuAction(language, command)->setEnabled(configured);
    const int active = engine_.activeChannel();
    // Needs a window for the active channel and a link that is not down; channel 0 has no window,
    // and the check short-circuits before channels() is read.
    menuAction(language, Command::SysCommand)
        ->setEnabled(channelWindow(active) &&
                     engine_.hostMode().channels()[active].linkState != LinkState::Disconnected);
    // The Connect to command needs a channel other than 0 to be active.
    menuAction(language, Command::ConnectTo)->setEnabled(active != 0);
}

// Only the toolbar buttons; the connection menu's items are set in updateConnectionMenu.
void Tkernel_form::showCommandEnabled(Command command, bool enabled) {
    for (const Language language : languages)
        setButtonEnabled(buttonPrefix(language) +
                             QString::fromLatin1(commandEntry(command).buttonWord),
                         enabled);
}

// An entry without an option never compares equal; each entry flipping this option gets its mark
// set in both menu bars.
void Tkernel_form::showOptionChecked(Option option, bool on) {
    for (const CommandEntry &entry : mainCommands())
        if (entry.toggles == option)
            for (const Language language : languages)
                menuAction(language, entry.command)->setChecked(on);
}

void Tkernel_form::applyToggleFontToWindows() {
    for (MdiChildWindow *window : childWindows())
        giveToggleFont(window);
}

// A chosen toggle font brings its stored BGR colour; otherwise the palette's text colour.
void Tkernel_form::giveToggleFont(MdiChildWindow *window) const {
    const ToggleFontSetting &entry = engine_.toggleFont();
    window->setToggleFont(toggleFontOf(entry, font()), entry.chosen
                                                           ? colorOfBgr(entry.colorBgr)
                                                           : palette().color(QPalette::Text));
}

// Channel windows in channel order, then the monitor, then the lists; message and debug windows
// are not included.
QList<MdiChildWindow *> Tkernel_form::childWindows() const {
    QList<MdiChildWindow *> windows;
    for (TMDIChild *channel : channels_)
        if (channel)
            windows << channel;
    if (monitor_)
        windows << monitor_;
    if (lists_)
        windows << lists_;
    return windows;
}

// Each live choice applies at once from the current setting; accepting writes the selected font
// built on the setting from before the dialog.
void Tkernel_form::chooseToggleFont() {
    const ToggleFontSetting before = engine_.toggleFont();
    QFontDialog dialog(toggleFontOf(before, font()), this);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // The dialog's live choice works as Apply: it changes the toggle font without writing it.
    connect(&dialog, &QFontDialog::currentFontChanged, this, [this](const QFont &chosen) {
        engine_.applyToggleFont(toggleFontSettingOf(chosen, engine_.toggleFont()));
    });
    if (dialog.exec() == QDialog::Accepted)
        engine_.chooseToggleFont(toggleFontSettingOf(dialog.selectedFont(), before));
}

QString Tkernel_form::windowFontFace() const {
    // The system's fixed-pitch family, used for windows of characters laid out in columns.
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

// The manual is the program's base name with ".html": a program file "prog" looks for "prog.html"
// beside itself first, then in the program folder.
void Tkernel_form::openManual() {
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString besideProgram =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + name + QStringLiteral(".html");
    const QString manual = QFileInfo::exists(besideProgram)
                               ? besideProgram
                               : engine_.directory().resolve(name + QStringLiteral(".html"));
    engine_.services().shell.open(manual);
}

// The slot is invoked by name on the focused widget of the active subwindow; with no active
// subwindow nothing happens.
void Tkernel_form::sendEditCommand(const char *slot) {
    QMdiSubWindow *active = mdiArea_->activeSubWindow();
    QWidget *target = active ? active->widget()->focusWidget() : nullptr;
    if (target)
        QMetaObject::invokeMethod(target, slot);
}

// Channel commands are handled first, then option toggles, then the rest by command; fromToolbar
// is true only for toolbar clicks.
void Tkernel_form::runCommand(Command command, bool fromToolbar) {
    if (const auto channel = channelOfCommand(command)) {
        if (TMDIChild *window = channelWindow(*channel))
            window->bringToFront();
        // The click toggled the button; the link state decides again whether it stays pressed.
        if (fromToolbar)
            showLinkOnButton(QStringLiteral("c%1").arg(*channel),
                             engine_.hostMode().channels()[*channel].linkState !=
                                 LinkState::Disconnected);
        return;
    }
    const CommandEntry &entry = commandEntry(command);
    if (entry.toggles) {
        // A check-mark command flips its option; the menu marks follow through optionChanged and
        // showOptionChecked.
        engine_.setOption(*entry.toggles, !engine_.option(*entry.toggles));
        return;
    }
    Automation &automation = engine_.automation();
    using Origin = Automation::Origin;
    switch (command) {
    case Command::Bbs:
        automation.Bbs();
        break;
    case Command::DxCluster:
        automation.DxCluster();
        break;
    case Command::ConnectTo:
        automation.ConnectTo();
        break;
    case Command::FetchHeaders:
        automation.FetchHeaders(Origin::User);
        break;
    case Command::FetchMessages:
        automation.FetchMessages(Origin::User);
        break;
    case Command::SendMessages:
        automation.SendMessages();
        break;
    case Command::Disconnect:
        automation.Disconnect();
        break;
    case Command::SysCommand:
        automation.SysCommand();
        break;
    case Command::DxSoundDelay:
        automation.DxSoundDelay();
        break;
    case Command::DxSpecialString:
        automation.DxSpecialString();
        break;
    case Command::Exit:
        // Queued, so the triggering action's handler has returned before the close event runs.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        break;
    case Command::SetFont:
        chooseToggleFont();
        break;
    case Command::Cascade:
        mdiArea_->cascadeSubWindows();
        break;
    case Command::Tile:
        mdiArea_->tileSubWindows();
        break;
    case Command::Monitor:
        if (!monitor_)
            break;
        monitor_->bringToFront();
        if (fromToolbar)
            showLinkOnButton(QStringLiteral("monitori"),
                             engine_.monitor().linkState() == LinkState::Connected);
        break;
    case Command::Lists:
        if (lists_)
            lists_->bringToFront();
        break;
    case Command::NewMessage:
        if (messages_)
            messages_->newMessage();
        break;
    case Command::New7plus:
        if (messages_)
            messages_->newSevenPlus();
        break;
    case Command::Contents:
        openManual();
        break;
    case Command::About:
        openAboutBox();
        break;
    case Command::Cut:
        sendEditCommand("cut");
        break;
    case Command::Copy:
        sendEditCommand("copy");
        break;
    case Command::Paste:
        sendEditCommand("paste");
        break;
    default:
        break; // the commands of the automatic procedures and the other windows
    }
}

// A close while closing_ is set goes through at once; otherwise the message windows ask first,
// then the engine decides.
void Tkernel_form::closeEvent(QCloseEvent *event) {
    if (closing_) {
        event->accept();
        return;
    }
    // The user ends the program: the message windows ask about what was typed in them first,
    // and a Cancel there keeps the program running. An end already under way asks no more.
    if (!engine_.closingRequested() && messages_ && !messages_->closeForUserEnd()) {
        event->ignore();
        return;
    }
    if (closing_) { // ended meanwhile, without a person (a signal while a question was open)
        event->accept();
        return;
    }
    // Waiting for host mode and staying both keep the window open for now.
    switch (engine_.decideClose()) {
    case Engine::CloseDecision::CloseNow:
        closeNow();
        event->accept();
        break;
    case Engine::CloseDecision::WaitForHostMode:
    case Engine::CloseDecision::Stay:
        event->ignore();
        break;
    }
}

// closing_ is set first, so any close that follows is accepted without asking again.
void Tkernel_form::closeNow() {
    closing_ = true;
    // Whatever is still typed in a composer is kept as unfinished: nobody is asked any more.
    if (messages_)
        messages_->saveTypedMessages();
    EndState state;
    for (int channel = 1; channel <= maxChannels; ++channel)
        if (TMDIChild *window = channels_[channel])
            state.channels.push_back({window->placement(), window->isToggled()});
    if (monitor_)
        state.monitor = {monitor_->placement(), monitor_->isToggled()};
    if (lists_)
        state.lists = {lists_->placement(), lists_->isToggled()};
    // A maximised or minimised window stores its normal geometry, so a later restore gets a usable
    // frame along with the state.
    const QRect frame = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    state.mainWindow = {isMinimized()   ? WindowPlacement::State::Minimised
                        : isMaximized() ? WindowPlacement::State::Maximised
                                        : WindowPlacement::State::Normal,
                        frame.left(), frame.top(), frame.width(), frame.height()};
    // The end state goes to the engine before the child windows may close, so their placements are
    // read while they are still open.
    engine_.finishRun(state);
    for (MdiChildWindow *window : childWindows())
        window->setClosingAllowed(true);
}

} // namespace krx
