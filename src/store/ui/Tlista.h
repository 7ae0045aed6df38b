#pragma once

#include "foundation/Language.h"
#include "foundation/Settings.h"
#include "store/HeaderGridLayout.h"
#include "store/HeaderSearch.h"
#include "store/ui/ListsMenus.h"
#include "store/ui/MessageWindowHooks.h"
#include "widgets/MdiChildWindow.h"

#include <QPointer>

class QLabel;
class QStackedWidget;

namespace krx {

class HeaderGrid;
class HeaderTableModel;
class ListOfListsView;
class ListReader;
class SevenPlusCollection;
class SevenPlusFilesList;
class Shell;
class MessageStore;
class NewMessageNotice;
class RuleLists;
class Prompter;
class TetsiDlg;

// The lists window: the list of lists with their counters and, once a list is opened, the
// grid of its headers, from which headers are marked for fetching, killed, moved, searched,
// read and answered. It shows the message store; the store itself does every change.
class Tlista : public MdiChildWindow {
    Q_OBJECT
public:
    struct Setup {
        Language language = Language::Finnish;
        HeaderGridLayout grid; // [otsakelista]
        // "toggle on haku" and "toggle on omi": the search and properties windows open in the
        // toggle font. Owned by the caller; none: the lists window's font.
        const WindowToggles *toggles = nullptr;
    };

    Tlista(MessageStore &store, Prompter &prompter, const Setup &setup, QWidget *parent = nullptr);

    MessageStore &store() const { return store_; }
    // Opening a reader or the composer from a header; the messages part fills these.
    void setReaderOpener(ReaderOpener opener);
    void setComposerOpener(ComposerOpener opener) { composerOpener_ = std::move(opener); }
    // Asking the mailbox for earlier headers by unproto (the capture lives in the engine).
    void setEarlierHeadersRequester(std::function<void()> requester) {
        earlierHeadersRequester_ = std::move(requester);
    }

    // The 7plus list shows the collection's decoded files and opens them with the shell.
    void showSevenPlusFiles(SevenPlusCollection &collection, Shell &shell);
    SevenPlusFilesList *sevenPlusFiles() const { return sevenPlusFiles_; }

    ListOfListsView *listOfLists() const { return listOfLists_; }
    HeaderGrid *grid() const { return ll_; }
    HeaderTableModel *headers() const { return headers_; }
    QLabel *readingLabel() const { return lista_lbl_; }
    ListsMenus *menus() const { return menus_; }
    NewMessageNotice *newMessageNotice() const { return notice_; }
    TetsiDlg *searchWindow() const;
    // The list in the grid (also while it is read), -1 when none.
    int loadedList() const { return loadedList_; }
    bool isReading() const;
    bool showsGrid() const;

    // Opens a list in the grid, reading it unless it is there already.
    void openList(int listIndex);
    // Leaves the grid; the headers passed on the way down count as seen.
    void backToListOfLists();
    // The purge at the end of the run: the window comes up in normal state while the engine
    // purges, then goes back to the state it had.
    void showDuringPurge();
    void endPurgeView();
    // Finds the next header of the open list that matches, from the current row on.
    void SearchHeaders(const SearchCriteria &criteria);
    // The read and purge rules below the lists, for the debug window.
    void setRulesShown(bool shown);
    bool rulesShown() const;
    RuleLists *ruleLists() const { return rules_; }

signals:
    void statusSummaryChanged(const QString &summary);
    // A list that has been read is shown in the grid.
    void listShown();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void fontInUseChanged() override;

private:
    void buildViews(const Setup &setup);
    QWidget *frame();
    void connectStore();
    void connectViews();
    void loadLists();
    void postStatusSummary();
    void readList(int listIndex);
    void showReadList();
    void showGridAt(int row);
    void showListOfLists();
    int currentRecord() const;
    void stepDown();
    bool inSearchMode() const;

    void openHeader();
    void letterTyped(QChar letter);
    void runGridCommand(GridCommand command);
    void runListCommand(ListCommand command);
    void toggleKill();
    void reply();
    void search();
    void changeStatus();
    void showProperties();
    void moveCurrentHeader(int destination);
    // The lists window's font, or the toggle font when the dialog's flag is set.
    QFont dialogFont(bool WindowToggles::*flag) const;
    void headerWritten(int listIndex, int index, const HeaderRecord &record);
    void listReplaced(int listIndex);
    void raiseFromNotice();

    MessageStore &store_;
    Prompter &prompter_;
    Language language_;
    const WindowToggles *toggles_;
    QStackedWidget *pages_ = nullptr;
    ListOfListsView *listOfLists_ = nullptr;
    SevenPlusFilesList *sevenPlusFiles_ = nullptr;
    QLabel *lista_lbl_ = nullptr;
    HeaderTableModel *headers_ = nullptr;
    HeaderGrid *ll_ = nullptr;
    ListsMenus *menus_ = nullptr;
    ListReader *reader_ = nullptr;
    NewMessageNotice *notice_ = nullptr;
    RuleLists *rules_ = nullptr;
    QPointer<TetsiDlg> searchWindow_;
    ReaderOpener readerOpener_;
    ComposerOpener composerOpener_;
    std::function<void()> earlierHeadersRequester_;

    int loadedList_ = -1;
    qint32 seenMark_ = 0;
    int lastSeenRow_ = -1; // record index of the last header seen, -1 none
    SearchCriteria kept_;  // the last search's texts and direction
    bool summaryPosted_ = false;
    Qt::WindowStates stateBeforePurge_;
};

} // namespace krx
