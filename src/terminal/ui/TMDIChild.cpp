/*
 * The window of one QSO channel. A vertical splitter holds the TX typing pane above the RX pane,
 * with the menu bar above it and a status bar of panels below. A transfer meter and a script list
 * float over the window as overlays. Signals from the QsoChannel engine keep the title, the
 * panels, the meter, the script list and the scroll lock mark up to date. An optional
 * FileTransfers object enables the transfer menus and drives their check marks.
 */
#include "terminal/ui/TMDIChild.h"

#include "foundation/CodePage.h"
#include "terminal/ChannelColours.h"
#include "terminal/FileTransfers.h"
#include "terminal/LinkStatusReport.h"
#include "terminal/QsoChannel.h"
#include "terminal/TerminalTexts.h"
#include "terminal/ui/ChannelMenus.h"
#include "terminal/ui/ChannelWindowTexts.h"
#include "widgets/TextPaneView.h"
#include "widgets/TypingPane.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <functional>

namespace krx {

namespace {

namespace t = channelwindowtexts;
using E = ChannelMenuEntry;

// The meter's size is fixed, and placeMeter centres the meter in the RX box using this size.
constexpr int meterWidth = 320;
constexpr int meterHeight = 96;
// The script list has a fixed place in window coordinates and a fixed height; showScript sets its
// width from the widest step.
constexpr int scriptListLeft = 450;
constexpr int scriptListTop = 60;
constexpr int scriptListHeight = 70;

} // namespace

TMDIChild::TMDIChild(QsoChannel &engine, Language language, FileTransfers *files, QWidget *parent)
    : MdiChildWindow(parent), engine_(engine), files_(files),
      menus_(std::make_unique<ChannelMenus>(language, this)) {
    setObjectName(QStringLiteral("QSO%1").arg(engine.channel()));
    setWindowTitle(QStringLiteral("(%1) DISCONNECTED ").arg(engine.channel()));
    // The build steps must run in this order. buildMeter puts the meter inside rxBox_, which
    // buildPanes creates. fontInUseChanged measures the panels that buildStatusBar makes. The
    // connect steps show the current state, so every widget must exist before they run.
    buildPanes(language);
    buildMeter(language);
    buildStatusBar();
    fontInUseChanged(); // sizes that follow the font

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // setMenuBar places the menus above the splitter, outside the layout's stretch.
    layout->setMenuBar(menus_->menuBar());
    layout->addWidget(splitter_, 1);
    layout->addWidget(statusBar_);

    connectMenus();
    connectFileTransfers();
    connectEngine();
    // Typing goes to the TX pane whenever the window gets the focus.
    setFocusProxy(kirjoitus_);
}

TMDIChild::~TMDIChild() = default;

int TMDIChild::channel() const {
    return engine_.channel();
}

QLabel *TMDIChild::statusPanel(int panel) const {
    return statusPanels_[panel];
}

void TMDIChild::buildPanes(Language language) {
    txBox_ = new QGroupBox(t::txCaption.in(language));
    txBox_->setObjectName(QStringLiteral("TX"));
    // Enter sends nothing while the channel is disconnected: the line break stays local.
    kirjoitus_ =
        new TypingPane({[this](const QByteArray &line) { return engine_.typeEnter(line); },
                        [this](const QByteArray &line) { engine_.typeCommand(line); },
                        [this](char character) { return engine_.typeControl(character); }});
    kirjoitus_->setObjectName(QStringLiteral("kirjoitus"));
    // Both panes go through eventFilter, which handles the Scroll Lock key and focus changes.
    kirjoitus_->installEventFilter(this);
    // After every edit, the TX pane is trimmed to the RX pane's scroll limit.
    connect(kirjoitus_, &QPlainTextEdit::textChanged, this, &TMDIChild::keepTxLinesWithinLimit);
    auto *txLayout = new QVBoxLayout(txBox_);
    txLayout->setContentsMargins(2, 2, 2, 2);
    txLayout->addWidget(kirjoitus_);

    rxBox_ = new QGroupBox(t::rxCaption.in(language));
    rxBox_->setObjectName(QStringLiteral("RX"));
    memo_ = new TextPaneView(engine_.rx(), channelColour);
    memo_->setObjectName(QStringLiteral("memo"));
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setTypingPane(kirjoitus_);
    memo_->installEventFilter(this);
    // PaneEdits works on both panes, and the Cut, Copy and Paste handlers go through it.
    edits_ = std::make_unique<PaneEdits>(*memo_, *kirjoitus_);
    // A right click on the RX pane shows the shared pop-up from ChannelMenus at the click point,
    // mapped to screen coordinates.
    memo_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memo_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { menus_->popup()->popup(memo_->mapToGlobal(at)); });
    auto *rxLayout = new QVBoxLayout(rxBox_);
    rxLayout->setContentsMargins(2, 2, 2, 2);
    rxLayout->addWidget(memo_);

    splitter_ = new QSplitter(Qt::Vertical);
    splitter_->setObjectName(QStringLiteral("Splitter1"));
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(txBox_);
    splitter_->addWidget(rxBox_);
    // Only the RX pane stretches, so the TX pane keeps its height when the window grows.
    splitter_->setStretchFactor(1, 1);
    splitter_->handle(1)->setToolTip(t::splitterHint.in(language));
}

void TMDIChild::buildMeter(Language language) {
    // The meter is a child of rxBox_ but is not in its layout, so it floats over the RX pane.
    // showMeter and resizeEvent place it.
    tilaruutu_ = new QGroupBox(t::meterCaption.in(language), rxBox_);
    tilaruutu_->setObjectName(QStringLiteral("tilaruutu"));
    tilaruutu_->setAutoFillBackground(true);
    tilaruutu_->resize(meterWidth, meterHeight);
    koko_ = new QLabel(t::sizeCaption.in(language));
    koko_->setObjectName(QStringLiteral("koko"));
    cps_ = new QLabel(QStringLiteral("cps"));
    cps_->setObjectName(QStringLiteral("cps"));
    cps_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mittari_ = new QProgressBar;
    mittari_->setObjectName(QStringLiteral("mittari"));
    // showMeter replaces this range with the meter's maximum.
    mittari_->setRange(0, 100);
    auto *labels = new QHBoxLayout;
    labels->addWidget(koko_);
    labels->addWidget(cps_);
    auto *layout = new QVBoxLayout(tilaruutu_);
    layout->addLayout(labels);
    layout->addWidget(mittari_);
    tilaruutu_->hide();

    // The script list floats over the window at a fixed place. It takes no focus, so clicking it
    // never takes typing away from the TX pane.
    scriptList_ = new QListWidget(this);
    scriptList_->setObjectName(QStringLiteral("script_%1").arg(engine_.channel()));
    scriptList_->setStyleSheet(QStringLiteral("background: aqua"));
    scriptList_->setFocusPolicy(Qt::NoFocus);
    scriptList_->move(scriptListLeft, scriptListTop);
    scriptList_->hide();
}

void TMDIChild::buildStatusBar() {
    statusBar_ = new QStatusBar;
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(false);
    // Each panel starts with the engine's text and its designed width. Index 2 is the scroll lock
    // panel, which sizeStatusPanels measures with the scroll lock texts.
    for (int panel = 0; panel < QsoChannel::statusPanelCount; ++panel) {
        auto *label = new QLabel(engine_.statusPanelText(panel));
        label->setFixedWidth(statusPanelWidths[panel]);
        label->setFrameShape(QFrame::StyledPanel);
        statusBar_->addWidget(label);
        statusPanels_[panel] = label;
    }
    // A double click on the scroll lock panel toggles it.
    statusPanels_[2]->installEventFilter(this);
}

// The designed widths were for the original font: a panel grows when its texts need more.
void TMDIChild::sizeStatusPanels() {
    namespace tt = terminaltexts;
    QStringList linkStates;
    for (int state = 0; state < linkStateCount; ++state)
        linkStates << linkStateName(state);
    // The sample texts for each panel are: the status line with six zeros, every link state name,
    // and the three scroll lock texts. The widest text in each set decides that panel's width.
    const QStringList texts[QsoChannel::statusPanelCount] = {
        {QString::fromLatin1(tt::statusPrefix) + QStringLiteral("0 0 0 0 0 0")},
        linkStates,
        {QString::fromLatin1(tt::scrollLockAtStart), QString::fromLatin1(tt::scrollLockOn),
         QString::fromLatin1(tt::scrollLockOff)}};
    for (int index = 0; index < QsoChannel::statusPanelCount; ++index) {
        QLabel *panel = statusPanels_[index];
        int widest = 0;
        for (const QString &text : texts[index])
            widest = std::max(widest, panel->fontMetrics().horizontalAdvance(text));
        const int padding = 2 * (panel->frameWidth() + panel->margin()) + panel->indent() + 8;
        // The width never drops below the designed one, and it only grows when the widest text and
        // its padding need more room.
        panel->setFixedWidth(std::max(statusPanelWidths[index], widest + padding));
    }
}

void TMDIChild::connectMenus() {
    // Connects the triggered signal of a table entry to a handler in this window.
    const auto onTriggered = [this](E entry, auto handler) {
        connect(menus_->action(entry), &QAction::triggered, this, handler);
    };
    onTriggered(E::Cut, [this] { Leikkaa1Click(); });
    onTriggered(E::Copy, [this] { Kopioi1Click(); });
    onTriggered(E::Paste, [this] { Liit1Click(); });
    // Select All in the menu bar selects the RX pane, just as the pop-up's entry does.
    onTriggered(E::SelectAll, [this] { memo_->selectAll(); });
    onTriggered(E::PopupCopy, [this] { memo_->copy(); });
    onTriggered(E::PopupSelectAll, [this] { memo_->selectAll(); });
    onTriggered(E::ToggleFont, [this] { toggleFont(); });
    onTriggered(E::ScrollLock, [this] { engine_.toggleScrollLock(); });
}

void TMDIChild::connectEngine() {
    connect(&engine_, &QsoChannel::captionChanged, this, &QWidget::setWindowTitle);
    connect(&engine_, &QsoChannel::scriptChanged, this, &TMDIChild::showScript);
    connect(&engine_, &QsoChannel::statusPanelChanged, this,
            [this](int panel, const QString &text) { statusPanels_[panel]->setText(text); });
    connect(&engine_, &QsoChannel::scrollLockChanged, this, &TMDIChild::showScrollLock);
    connect(&engine_.meter(), &TransferMeter::changed, this, &TMDIChild::showMeter);
    // The signals only report changes, so the current scroll lock state and the meter are shown
    // once here.
    showScrollLock(engine_.scrollLock());
    showMeter();
}

void TMDIChild::connectFileTransfers() {
    // Without FileTransfers, the transfer actions keep the disabled state the menu table gave
    // them.
    if (!files_)
        return;
    using V = AutobinVariant;
    const std::pair<E, std::function<void()>> clicks[] = {
        {E::AutobinRxFbb, [this] { files_->StartAutobinReceive(V::Mailbox); }},
        {E::AutobinRxKrx, [this] { files_->StartAutobinReceive(V::Krx); }},
        {E::AutobinRxT4, [this] { files_->StartAutobinReceive(V::T4); }},
        {E::AutobinTxFbb, [this] { files_->StartAutobinSend(V::Mailbox); }},
        {E::AutobinTxKrx, [this] { files_->StartAutobinSend(V::Krx); }},
        {E::AutobinTxT4, [this] { files_->StartAutobinSend(V::T4); }},
        {E::FileRx, [this] { files_->TiedostoRX1Click(); }},
        {E::FileTx, [this] { files_->TiedostoTX1Click(); }},
    };
    for (const auto &[entry, click] : clicks) {
        QAction *action = menus_->action(entry);
        action->setEnabled(true);
        // A click checks nothing by itself: the marks show what runs.
        connect(action, &QAction::triggered, this, [this, click] {
            // Qt toggles the check of a checkable action when it is triggered. Refreshing right
            // after the click sets every mark back to what FileTransfers reports.
            click();
            showFileTransfers();
        });
    }
    menus_->action(E::AutobinRx)->setEnabled(true);
    menus_->action(E::AutobinTx)->setEnabled(true);
    // Transfers can also start or end without a click, and this signal keeps the marks right in
    // those cases.
    connect(files_, &FileTransfers::changed, this, &TMDIChild::showFileTransfers);
    showFileTransfers();
}

void TMDIChild::showFileTransfers() {
    using V = AutobinVariant;
    using D = FileTransfers::Direction;
    // checkedEntry gives V::None when nothing runs in that direction.
    const V receiving = files_->checkedEntry(D::Receive);
    const V sending = files_->checkedEntry(D::Send);
    // A submenu is checked while any variant in its direction runs, and each variant entry is
    // checked only when it is the one running.
    const std::pair<E, bool> marks[] = {
        {E::AutobinRx, receiving != V::None},       {E::AutobinTx, sending != V::None},
        {E::AutobinRxFbb, receiving == V::Mailbox}, {E::AutobinRxKrx, receiving == V::Krx},
        {E::AutobinRxT4, receiving == V::T4},       {E::AutobinTxFbb, sending == V::Mailbox},
        {E::AutobinTxKrx, sending == V::Krx},       {E::AutobinTxT4, sending == V::T4},
        {E::FileRx, files_->rawReceiving()},        {E::FileTx, files_->rawSending()},
    };
    for (const auto &[entry, checked] : marks)
        menus_->action(entry)->setChecked(checked);
}

MdiChildWindow::EditActions TMDIChild::editActions() const {
    // The values are cut, copy and paste. The RX pane is read-only, so while it has the focus only
    // copy is offered.
    if (memo_->hasFocus())
        return {false, true, false};
    return {true, true, true};
}

bool TMDIChild::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyRelease:
        if ((watched == kirjoitus_ || watched == memo_) &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_ScrollLock) {
            engine_.toggleScrollLock();
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (watched == kirjoitus_ || watched == memo_) {
            const EditActions edit = editActions();
            // The window that hosts this one learns the edit state each time either pane gets the
            // focus.
            emit editStateChanged(edit.cut, edit.copy, edit.paste);
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == statusPanels_[2]) {
            engine_.toggleScrollLock();
            return true;
        }
        break;
    default:
        break;
    }
    // Events not handled above go on to the base class.
    return MdiChildWindow::eventFilter(watched, event);
}

void TMDIChild::keepTxLinesWithinLimit() {
    // With 105 blocks and a limit of 100, excess is 5. The selection runs from the start of the
    // document to the start of block 5, so blocks 0 to 4 go. The textChanged this removal causes
    // finds no excess.
    const int excess = kirjoitus_->blockCount() - engine_.rx().scrollLimit();
    if (excess <= 0)
        return;
    QTextCursor cursor(kirjoitus_->document());
    cursor.setPosition(kirjoitus_->document()->findBlockByNumber(excess).position(),
                       QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void TMDIChild::showScrollLock(bool on) {
    menus_->action(E::ScrollLock)->setChecked(on);
}

void TMDIChild::showScript() {
    const QByteArrayList &steps = engine_.procedureState().scriptLines;
    // An empty script hides the list and leaves its old items in place until the next script is
    // shown.
    if (steps.isEmpty()) {
        scriptList_->hide();
        return;
    }
    scriptList_->clear();
    int widest = 0;
    for (const QByteArray &step : steps) {
        const QString text = ansiToString(step);
        scriptList_->addItem(text);
        widest = std::max(widest, scriptList_->fontMetrics().horizontalAdvance(text));
    }
    // 16 pixels are added to the widest step for the frame and margins, and the height stays
    // fixed.
    scriptList_->resize(widest + 16, scriptListHeight);
    scriptList_->show();
    scriptList_->raise();
}

void TMDIChild::showMeter() {
    const TransferMeter &meter = engine_.meter();
    if (!meter.isOpen()) {
        tilaruutu_->hide();
        return;
    }
    tilaruutu_->setTitle(meter.caption());
    // The range is set on every update because the meter may be opened again with another maximum.
    mittari_->setRange(0, meter.maximum());
    mittari_->setValue(meter.position());
    koko_->setText(meter.sizeText());
    cps_->setText(meter.speedText());
    placeMeter();
    tilaruutu_->show();
    // raise keeps the meter above the RX pane's contents.
    tilaruutu_->raise();
}

void TMDIChild::placeMeter() {
    // With an RX box of 600 by 400, the 320 by 96 meter goes to (140, 152).
    tilaruutu_->move((rxBox_->width() - tilaruutu_->width()) / 2,
                     (rxBox_->height() - tilaruutu_->height()) / 2);
}

void TMDIChild::resizeEvent(QResizeEvent *event) {
    MdiChildWindow::resizeEvent(event);
    // The meter is centred again after every resize.
    placeMeter();
}

void TMDIChild::fontInUseChanged() {
    // The check mark of Toggle font follows isToggled, so it is right after any change of font.
    menus_->action(E::ToggleFont)->setChecked(isToggled());
    sizeStatusPanels();
    // Room for two and a half lines of text in the TX pane.
    const int lineHeight = kirjoitus_->fontMetrics().height();
    // With a line height of 16, the minimum height is 32 + 8 + 1 = 41.
    kirjoitus_->setMinimumHeight(2 * lineHeight + lineHeight / 2 + 1);
}

// The Cut, Copy and Paste handlers pass their work to PaneEdits, which holds both panes.
void TMDIChild::Leikkaa1Click() {
    edits_->cut();
}

void TMDIChild::Kopioi1Click() {
    edits_->copy();
}

void TMDIChild::Liit1Click() {
    edits_->paste();
}

} // namespace krx
