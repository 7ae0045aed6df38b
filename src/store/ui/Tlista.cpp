/*
 * Drives the lists window. A stacked set of pages switches between the list of lists, a centred
 * "reading" label and the header grid, while the message store makes every change and signals
 * back. Opening a list either re-centres the grid, when that list is already loaded, or starts the
 * ListReader, whose listRead signal fills the header model. Leaving the grid hands the seen
 * position to the store. Store signals for written headers go to the reader while a read runs and
 * to the model otherwise, keyed by loadedList_. Status-summary refreshes are merged through a
 * posted CM_REFRESH_LIST_STATUS window message.
 */
#include "store/ui/Tlista.h"

#include "foundation/Prompter.h"
#include "foundation/WindowMessageEvent.h"
#include "store/ListFile.h"
#include "store/ListReader.h"
#include "store/MessageStore.h"
#include "store/StoreReporter.h"
#include "store/ui/HeaderGrid.h"
#include "store/ui/HeaderTableModel.h"
#include "store/ui/ListOfListsView.h"
#include "store/ui/ListsWindowTexts.h"
#include "store/ui/NewMessageNotice.h"
#include "store/ui/RuleLists.h"
#include "store/ui/SevenPlusFilesList.h"
#include "store/ui/TetsiDlg.h"
#include "store/ui/Tominaisuus.h"
#include "store/ui/Tstatus_vaihto.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace krx {

namespace {

namespace t = listswindowtexts;

// Opening width in characters, handed to setOpeningSize.
constexpr int widthInCharacters = 96;
// Point size of the label shown while a list is being read.
constexpr int readingLabelPointSize = 18;

} // namespace

// menus_, reader_ and notice_ are parented to this window and built in the initialiser list, so
// they exist before buildViews and the connect calls use them; toggles_ is only a pointer and may
// be null.
Tlista::Tlista(MessageStore &store, Prompter &prompter, const Setup &setup, QWidget *parent)
    : MdiChildWindow(parent), store_(store), prompter_(prompter), language_(setup.language),
      toggles_(setup.toggles), menus_(new ListsMenus(setup.language, this)),
      reader_(new ListReader(this)), notice_(new NewMessageNotice(setup.language, this)) {
    setObjectName(QStringLiteral("lista"));
    setWindowTitle(t::caption.in(language_));
    // The views must exist before connectStore and connectViews connect to them.
    buildViews(setup);
    connectStore();
    connectViews();
    setOpeningSize({widthInCharacters, {4, 5}, {4, 5}});
}

void Tlista::buildViews(const Setup &setup) {
    listOfLists_ = new ListOfListsView(language_);
    lista_lbl_ = new QLabel(t::readingList.in(language_));
    lista_lbl_->setObjectName(QStringLiteral("lista_lbl"));
    lista_lbl_->setAlignment(Qt::AlignCenter);
    QFont large = lista_lbl_->font();
    large.setPointSize(readingLabelPointSize);
    lista_lbl_->setFont(large);
    // The model is parented to the window; the views get their parents from the stacked widget and
    // the layout below.
    headers_ = new HeaderTableModel(setup.grid, language_, this);
    ll_ = new HeaderGrid(*headers_);

    // Page order is list of lists, reading label, grid; pages are always chosen by widget with
    // setCurrentWidget, never by index.
    pages_ = new QStackedWidget;
    pages_->addWidget(listOfLists_);
    pages_->addWidget(lista_lbl_);
    pages_->addWidget(ll_);
    // The rule lists sit below the pages and start hidden until setRulesShown(true).
    rules_ = new RuleLists(store_);
    rules_->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the pages all spare height; the rule lists keep their own size.
    layout->addWidget(pages_, 1);
    layout->addWidget(rules_);
}

void Tlista::setRulesShown(bool shown) {
    // Refreshing before showing makes the lists match the store when they appear; hiding does not
    // refresh.
    if (shown)
        rules_->refresh();
    rules_->setVisible(shown);
}

bool Tlista::rulesShown() const {
    // isHidden rather than isVisible, so the answer does not depend on whether the window itself
    // is shown or minimised.
    return !rules_->isHidden();
}

void Tlista::connectStore() {
    MessageStore &store = store_;
    connect(&store, &MessageStore::listLineChanged, this, [this](int listIndex) {
        listOfLists_->setLine(listIndex, store_.catalog().line(listIndex));
    });
    // The totals line updates at once, but the status summary is only posted, so a burst of
    // counter changes rebuilds it once.
    connect(&store, &MessageStore::totalsChanged, this, [this] {
        listOfLists_->setTotals(store_.catalog().totalsLine());
        postStatusSummary();
    });
    connect(&store, &MessageStore::newMessagesChanged, notice_, &NewMessageNotice::showCount);
    // Changed and appended headers both go through headerWritten, which routes them to the reader
    // or the model.
    connect(&store, &MessageStore::headerChanged, this, &Tlista::headerWritten);
    connect(&store, &MessageStore::headerAppended, this, &Tlista::headerWritten);
    connect(&store, &MessageStore::listReplaced, this, &Tlista::listReplaced);
    connect(&store, &MessageStore::captionNotice, this, &QWidget::setWindowTitle);
    // The wait cursor set here is restored at purgeFinished; override cursors stack, so the two
    // must stay paired. repaint paints at once instead of waiting for the event loop.
    connect(&store, &MessageStore::purgeStarted, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        showListOfLists();
        listOfLists_->setNotice(t::purgeNotice.in(language_));
        repaint();
    });
    // Each list being purged is selected in the list of lists, and repainted at once, so progress
    // shows.
    connect(&store, &MessageStore::purgingList, this, [this](int listIndex) {
        listOfLists_->selectList(listIndex);
        repaint();
    });
    connect(&store, &MessageStore::purgeFinished, this, [this] {
        listOfLists_->setNotice(QString());
        QApplication::restoreOverrideCursor();
    });
}

void Tlista::connectViews() {
    connect(listOfLists_, &ListOfListsView::openRequested, this, &Tlista::openList);
    // The requester is optional; without one the request is dropped.
    connect(listOfLists_, &ListOfListsView::earlierHeadersRequested, this, [this] {
        if (earlierHeadersRequester_)
            earlierHeadersRequester_();
    });
    connect(listOfLists_, &ListOfListsView::minimiseRequested, this,
            &MdiChildWindow::showMinimizedInArea);
    // The popup menu is the context object, so the connection goes away with the menu.
    connect(listOfLists_, &ListOfListsView::popupRequested, menus_->listPopup(),
            [this](const QPoint &at) { menus_->listPopup()->popup(at); });
    connect(ll_, &HeaderGrid::openRequested, this, &Tlista::openHeader);
    connect(ll_, &HeaderGrid::propertiesRequested, this, &Tlista::showProperties);
    connect(ll_, &HeaderGrid::backRequested, this, &Tlista::backToListOfLists);
    connect(ll_, &HeaderGrid::letterTyped, this, &Tlista::letterTyped);
    connect(ll_, &HeaderGrid::popupRequested, menus_->gridPopup(),
            [this](const QPoint &at) { menus_->gridPopup()->popup(at); });
    connect(menus_, &ListsMenus::gridCommand, this, &Tlista::runGridCommand);
    connect(menus_, &ListsMenus::listCommand, this, &Tlista::runListCommand);
    connect(menus_, &ListsMenus::moveRequested, this, &Tlista::moveCurrentHeader);
    connect(reader_, &ListReader::listRead, this, &Tlista::showReadList);
    connect(notice_, &NewMessageNotice::raiseRequested, this, &Tlista::raiseFromNotice);
    connect(this, &MdiChildWindow::activated, listOfLists_, &ListOfListsView::reselectFirst);
}

void Tlista::showSevenPlusFiles(SevenPlusCollection &collection, Shell &shell) {
    // Wraps the list widget that the list-of-lists view provides for 7plus files.
    sevenPlusFiles_ = new SevenPlusFilesList(*listOfLists_->sevenPlusFiles(), collection, shell,
                                             prompter_, language_);
}

void Tlista::setReaderOpener(ReaderOpener opener) {
    // The opener is copied here for openHeader before the original is moved into the store.
    readerOpener_ = opener;
    store_.setReaderOpener(std::move(opener));
}

TetsiDlg *Tlista::searchWindow() const {
    return searchWindow_;
}

bool Tlista::isReading() const {
    return reader_->isReading();
}

bool Tlista::showsGrid() const {
    // While a list is being read the reading label is current, so this is false until the grid
    // page is set.
    return pages_->currentWidget() == ll_;
}

// Only WindowMessageEvent is handled here; every such event is consumed, even one with an unknown
// message, so none reaches the base class.
bool Tlista::event(QEvent *event) {
    if (event->type() != WindowMessageEvent::eventType())
        return MdiChildWindow::event(event);
    switch (static_cast<WindowMessageEvent *>(event)->message()) {
    case CM_LOAD_LISTS:
        loadLists();
        break;
    case CM_REFRESH_LIST_STATUS:
        // Clearing the flag first lets the next counter change post a new refresh.
        summaryPosted_ = false;
        emit statusSummaryChanged(store_.catalog().statusSummary());
        break;
    default:
        break;
    }
    return true;
}

// The first loading at start: the store counts its lists and the views show them.
void Tlista::loadLists() {
    // The store is started only once; a later reload reuses it.
    if (!store_.isStarted())
        store_.Start();
    const ListCatalog &catalog = store_.catalog();
    QStringList lines;
    QByteArrayList names;
    for (int list = 0; list < catalog.count(); ++list) {
        lines << catalog.line(list);
        names << catalog.name(list);
    }
    listOfLists_->setLines(lines);
    listOfLists_->setColumnHeader(catalog.columnHeaderLine());
    listOfLists_->setTotals(catalog.totalsLine());
    menus_->setLists(names);
    listOfLists_->selectList(0);
    // A fresh load forgets the last search and marks no list as loaded, so the next openList reads
    // from file.
    kept_ = {};
    loadedList_ = -1;
    postStatusSummary();
}

// Many counter changes in a row rebuild the summary once.
void Tlista::postStatusSummary() {
    // summaryPosted_ stays true until the posted event is handled; for example three totalsChanged
    // signals before the event loop runs post one CM_REFRESH_LIST_STATUS.
    if (summaryPosted_)
        return;
    summaryPosted_ = true;
    WindowMessageEvent::post(this, CM_REFRESH_LIST_STATUS);
}

void Tlista::openList(int listIndex) {
    // Indices the catalogue does not contain are ignored.
    if (!store_.catalog().contains(listIndex))
        return;
    // The seen mark is taken before reading so that both showReadList and the re-centring below
    // use it.
    seenMark_ = store_.catalog().list(listIndex).seenMark;
    setWindowTitle(t::listCaptionStart.in(language_) +
                   QString::fromLatin1(store_.ListFileName(listIndex)) +
                   t::listCaptionEnd.in(language_));
    // A read in progress is restarted even for the same list, since the grid does not hold its
    // records yet.
    if (listIndex != loadedList_ || isReading()) {
        readList(listIndex);
        return;
    }
    // The list is in the grid already: back to the first header not older than the seen mark.
    const std::vector<HeaderRecord> &records = headers_->records();
    // Default when no record reaches the mark: the last row, or 0 for an empty list. With numbers
    // 10, 12, 15: mark 13 gives row 2, mark 20 gives row 2, mark 5 gives row 0.
    int row = std::max(int(records.size()) - 1, 0);
    for (int index = 0; index < int(records.size()); ++index)
        if (records[std::size_t(index)].number >= seenMark_) {
            row = index;
            break;
        }
    showGridAt(row);
}

void Tlista::readList(int listIndex) {
    // loadedList_ is set before the read ends so headerWritten and listReplaced already follow
    // this list; lastSeenRow_ waits for the read to give it.
    loadedList_ = listIndex;
    lastSeenRow_ = -1;
    pages_->setCurrentWidget(lista_lbl_);
    // The contents arrive later through listRead, connected to showReadList.
    reader_->read(store_.listFilePath(listIndex), store_.headersPerBlock());
}

void Tlista::showReadList() {
    ListContents contents = reader_->takeContents();
    // On error the list counts as not loaded and the list of lists comes back.
    if (contents.error) {
        StoreReporter(prompter_, language_).report(*contents.error);
        loadedList_ = -1;
        showListOfLists();
        return;
    }
    // With no seen header (-1) the grid opens at row 0.
    lastSeenRow_ = lastSeenIndex(contents.records, seenMark_);
    headers_->setRecords(std::move(contents.records), seenMark_);
    showGridAt(std::max(lastSeenRow_, 0));
}

void Tlista::showGridAt(int row) {
    pages_->setCurrentWidget(ll_);
    // The grid gets focus so keys act on it; listShown is emitted on every call, also when an
    // already loaded list is only re-centred.
    ll_->centreOn(row);
    ll_->setFocus();
    emit listShown();
}

void Tlista::backToListOfLists() {
    // The current row is read before leaving; the store decides from it and the previous seen row
    // whether the seen mark moves, and only a returned mark updates the window's and model's seen
    // state.
    const int index = currentRecord();
    if (const std::optional<qint32> mark =
            store_.LeaveList(loadedList_, headers_->records(), index, lastSeenRow_)) {
        seenMark_ = *mark;
        lastSeenRow_ = index;
        headers_->setSeenMark(*mark);
    }
    showListOfLists();
}

void Tlista::showListOfLists() {
    pages_->setCurrentWidget(listOfLists_);
    listOfLists_->lists()->setFocus();
    setWindowTitle(t::caption.in(language_));
}

int Tlista::currentRecord() const {
    const int row = ll_->currentRow();
    // Rows without a record, as in an empty grid, give -1, which the commands on the current
    // header check before acting.
    return headers_->hasRecord(row) ? row : -1;
}

bool Tlista::inSearchMode() const {
    // searchWindow_ is a QPointer, so a dialog that freed itself on close reads as null here.
    return searchWindow_ && searchWindow_->isVisible();
}

// After a status change by key the cursor moves on, except while searching.
void Tlista::stepDown() {
    if (!inSearchMode())
        ll_->moveDown();
}

void Tlista::openHeader() {
    const int index = currentRecord();
    if (index < 0)
        return;
    const HeaderRecord record = headers_->record(index);
    // Fresh headers get marked for fetching and marked ones unmarked, moving down only when the
    // store reports the change. Fetched ones open the reader with the message's path; unfinished
    // and unsent ones continue in the composer. Other statuses, or a missing opener, do nothing.
    switch (record.status) {
    case status::fresh:
        if (store_.MarkToFetch(loadedList_, index))
            stepDown();
        break;
    case status::toFetch:
        if (store_.Unmark(loadedList_, index))
            stepDown();
        break;
    case status::sevenPlus:
    case status::unread:
    case status::read:
        if (readerOpener_)
            readerOpener_(
                {loadedList_, index, record, store_.messagePath(loadedList_, record.number), {}});
        break;
    case status::unfinished:
    case status::notSent:
        if (composerOpener_)
            composerOpener_({ComposerRequest::Mode::Continue, loadedList_, index, record});
        break;
    default:
        break;
    }
}

void Tlista::letterTyped(QChar letter) {
    // Only these upper-case letters act; any other letter is ignored here.
    switch (letter.unicode()) {
    case 'E':
        changeStatus();
        break;
    case 'H':
        search();
        break;
    case 'K':
        toggleKill();
        break;
    case 'R':
        reply();
        break;
    case 'S':
        menus_->movePopup()->popup(ll_->popupPlace());
        break;
    default:
        break;
    }
}

void Tlista::runGridCommand(GridCommand command) {
    switch (command) {
    case GridCommand::Return:
        backToListOfLists();
        break;
    case GridCommand::Open:
        openHeader();
        break;
    case GridCommand::Reply:
        reply();
        break;
    case GridCommand::Kill:
        toggleKill();
        break;
    case GridCommand::Search:
        search();
        break;
    case GridCommand::ChangeStatus:
        changeStatus();
        break;
    case GridCommand::Properties:
        showProperties();
        break;
    case GridCommand::ToggleFont:
        toggleFont();
        break;
    }
}

void Tlista::runListCommand(ListCommand command) {
    switch (command) {
    case ListCommand::ShowList:
        // openList ignores an index the catalogue does not contain.
        openList(listOfLists_->selectedList());
        break;
    case ListCommand::RepairList:
        store_.RepairList(listOfLists_->selectedList());
        break;
    case ListCommand::CloseWindow:
        showMinimizedInArea();
        break;
    case ListCommand::ToggleFont:
        toggleFont();
        break;
    }
}

void Tlista::toggleKill() {
    const int index = currentRecord();
    // The cursor moves down only when the store made the change.
    if (index >= 0 && store_.ToggleKill(loadedList_, index))
        stepDown();
}

void Tlista::reply() {
    const int index = currentRecord();
    if (index < 0 || !composerOpener_) // no composer to answer in: nothing is marked either
        return;
    store_.MarkRead(loadedList_, index); // a fetched message counts as read once answered
    composerOpener_({ComposerRequest::Mode::Reply, loadedList_, index, headers_->record(index)});
}

void Tlista::search() {
    // With no records, because nothing is loaded or the list is empty, a prompt shows instead of
    // the window.
    if (headers_->records().empty()) {
        prompter_.show(t::emptyListSearch.in(language_));
        return;
    }
    // With the window open, the command repeats the last search instead of opening a second
    // window, and nothing is searched when all four texts are empty; the mark flag comes from the
    // window at this moment, because kept_ never keeps it.
    if (inSearchMode()) {
        if (kept_.title.isEmpty() && kept_.from.isEmpty() && kept_.to.isEmpty() &&
            kept_.contains.isEmpty())
            return;
        SearchCriteria again = kept_;
        again.mark = searchWindow_->marksFound();
        SearchHeaders(again);
        return;
    }
    // The dialog opens with the last texts and direction from kept_; it frees itself on close,
    // which clears searchWindow_.
    searchWindow_ = new TetsiDlg(kept_, language_, prompter_, this);
    searchWindow_->setFont(dialogFont(&WindowToggles::search));
    connect(searchWindow_, &TetsiDlg::searchRequested, this, &Tlista::SearchHeaders);
    searchWindow_->show();
}

void Tlista::SearchHeaders(const SearchCriteria &criteria) {
    kept_ = criteria;
    // Clearing mark means a repeat from search() marks only when the window's checkbox is set at
    // that time.
    kept_.mark = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Searches the loaded list from the current record (-1 when none); a hit only moves the grid,
    // no hit leaves it as it was.
    const std::optional<SearchHit> hit =
        store_.SearchHeaders(loadedList_, headers_->records(), currentRecord(), criteria);
    QApplication::restoreOverrideCursor();
    if (hit)
        ll_->centreOn(hit->index);
}

void Tlista::changeStatus() {
    const int index = currentRecord();
    if (index < 0)
        return;
    (new Tstatus_vaihto(store_, loadedList_, index, headers_->record(index), language_, this))
        ->show();
}

void Tlista::showProperties() {
    const int index = currentRecord();
    if (index < 0)
        return;
    // The store's current reading of the header is used, not the model's copy; if that read gives
    // nothing, no window opens.
    if (const std::optional<HeaderRecord> record = store_.ReadHeader(loadedList_, index)) {
        auto *properties = new Tominaisuus(store_, loadedList_, index, *record, language_,
                                           prompter_, dialogFont(&WindowToggles::properties), this);
        properties->show();
    }
}

QFont Tlista::dialogFont(bool WindowToggles::*flag) const {
    // Null toggles or a cleared flag give the window's own font; for example
    // dialogFont(&WindowToggles::search) with toggles_->search set gives toggleFontChoice().
    return toggles_ && toggles_->*flag ? toggleFontChoice() : font();
}

void Tlista::moveCurrentHeader(int destination) {
    const int index = currentRecord();
    if (index >= 0)
        store_.MoveHeader(loadedList_, index, destination);
}

// The grid and a read in progress follow every header the store writes to their list.
void Tlista::headerWritten(int listIndex, int index, const HeaderRecord &record) {
    // Writes to other lists are ignored here; the list of lists follows them through
    // listLineChanged.
    if (listIndex != loadedList_)
        return;
    // While reading, the reader takes the write so the records it hands over include it; otherwise
    // the model's row is replaced.
    if (isReading())
        reader_->written(index, record);
    else
        headers_->putRecord(index, record);
}

// A list written anew (repair, purge) is read again when it is on view, else when next opened.
void Tlista::listReplaced(int listIndex) {
    if (listIndex != loadedList_)
        return;
    // On view means being read or shown in the grid; otherwise loadedList_ = -1 makes the next
    // openList read it from file.
    if (isReading() || showsGrid())
        readList(listIndex);
    else
        loadedList_ = -1;
}

QWidget *Tlista::frame() {
    // Inside an MDI area the subwindow carries the window state; on its own, the widget itself
    // does.
    return subWindow() ? static_cast<QWidget *>(subWindow()) : this;
}

void Tlista::showDuringPurge() {
    // Saved before showNormal so endPurgeView can put back a maximised or minimised state.
    stateBeforePurge_ = frame()->windowState();
    frame()->showNormal();
    bringToFront();
}

void Tlista::endPurgeView() {
    frame()->setWindowState(stateBeforePurge_);
}

void Tlista::raiseFromNotice() {
    // When the window sits inside another top-level window, that window is maximised, raised and
    // activated first.
    if (QWidget *main = window(); main != this) {
        main->showMaximized();
        main->raise();
        main->activateWindow();
    }
    bringToFront();
}

void Tlista::closeEvent(QCloseEvent *event) {
    MdiChildWindow::closeEvent(event);
    // The notice is removed only when the close is accepted; a refused close keeps it.
    if (event->isAccepted())
        notice_->remove();
}

void Tlista::fontInUseChanged() {
    // Keeps the menus' font-toggle state in step with the font in use.
    menus_->setFontToggled(isToggled());
}

} // namespace krx
