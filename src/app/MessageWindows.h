#pragma once

#include "foundation/Language.h"
#include "messages/AddressBook.h"
#include "messages/ui/ComposerContext.h"
#include "messages/ui/Tmessuluku.h"
#include "store/HeaderSearch.h"
#include "store/ui/MessageWindowHooks.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QMenu;

namespace krx {

class Engine;
class MdiChildWindow;
class Tlahetys;
class Tosoitekirja;
class Tplus7;

// The message windows of the running program: composers (new, reply, continued), the 7plus
// sending window, readers and the address book, with the main window's "Others" entries of the
// open composers and readers.
class MessageWindows : public QObject {
    Q_OBJECT
public:
    // The face a new window starts with: the main window's, or a fixed-pitch one for text
    // laid out in columns.
    enum class Face { MainWindow, FixedPitch };
    // Puts a new window into the main window's area: font, toggle state and size.
    using WindowPlacer = std::function<void(MdiChildWindow *window, Face face, bool toggled)>;

    // `othersMenus` are the "muita" and "Others" menus, Finnish first.
    MessageWindows(Engine &engine, WindowPlacer placer, std::array<QMenu *, 2> othersMenus,
                   QWidget *dialogParent);
    ~MessageWindows() override;

    // None opens while the program is not configured: the first-run warning comes instead,
    // before anything is typed that could not be saved.
    void newMessage();
    void newSevenPlus();
    // A stored message has one composer: asked again, the open one comes to the front.
    void openComposer(const ComposerRequest &request);
    void openReader(const ReaderRequest &request);

    // The user ends the program: each composer asks its save question and closes, and a 7plus
    // window holding typed text asks whether it may go. False when the user chose to stay.
    bool closeForUserEnd();
    // The program ends without a person: every changed composer is saved as unfinished.
    void saveTypedMessages();

    Tosoitekirja *addressBookWindow() const { return addressBookWindow_.get(); }

private:
    ComposerContext composerContext();
    // False, after the first-run warning, when no message window may open.
    bool mayOpen();
    void warnNotConfigured();
    Tlahetys *createComposer();
    Tlahetys *composerOf(qint32 storedNumber) const;
    // "muita" and "Others" entries that bring the window to the front.
    void listWindow(MdiChildWindow *window, const BiText &label, int number);
    // The reader of `opened` has closed; the header is found where the list holds it now.
    void readerClosed(ReaderClosing action, int listIndex, int recordIndex,
                      const HeaderRecord &opened);

    Engine &engine_;
    WindowPlacer placer_;
    std::array<QMenu *, 2> othersMenus_;
    AddressBook addressBook_;
    std::unique_ptr<Tosoitekirja> addressBookWindow_;
    AddressPicker picker_;
    int composerCounter_ = 1;
    std::vector<QPointer<Tlahetys>> composers_;
    std::vector<QPointer<Tplus7>> sevenPlusWindows_;
};

} // namespace krx
